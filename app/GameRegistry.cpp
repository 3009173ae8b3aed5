// Links every game component into the executables: the game's component classes register
// themselves with the type registry from their own .cpp files, and this file gives the game
// library at least one object so that whole-archive linking has something to pull in.
namespace app {
int gameRegistryAnchor = 0;
} // namespace app
