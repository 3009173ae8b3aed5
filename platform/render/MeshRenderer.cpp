/*
 * Registers the primitive as a component whose reflected fields all come from Renderer.
 */
#include "platform/render/MeshRenderer.hpp"

#include "platform/core/TypeRegistry.hpp"

namespace platform {

COIL_REGISTER_COMPONENT(MeshRenderer)

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    t.inherit<Renderer>();
}

} // namespace platform
