/*
 * Makes LevelLoader known to the component registry under its own name.
 */
#include "screens/LevelLoader.hpp"

#include "platform/core/TypeRegistry.hpp"

COIL_REGISTER_COMPONENT(LevelLoader)
