#pragma once

#include "platform/navigation/NavMeshBaker.hpp"

#include <filesystem>
#include <vector>

namespace platform {

// Baked navigation meshes kept on disk between runs. A bake depends on its input alone (the
// triangles and the settings, whatever the number of threads), so a level whose ground has not
// changed gets back the very tiles it was baked into last time, without the voxel pipeline.
//
// A kept mesh is found by a digest of everything the bake reads and is checked whole when it
// is read: a file that is damaged, cut short or made from other input is baked afresh and
// written again. Files are written beside their final name and renamed into place, so a run
// that stops half way, or two runs at once, leave no half file. Failing to write is not an
// error: the mesh is simply baked again next time. Nothing is kept until a folder is set.
class NavMeshCache {
public:
    // $XDG_CACHE_HOME/coil-rush/navmesh, else $HOME/.cache/coil-rush/navmesh; empty when
    // neither is set.
    static std::filesystem::path DefaultFolder();
    // Where meshes are kept from now on; empty keeps none.
    static void setFolder(std::filesystem::path folder);
    static const std::filesystem::path& folder();

    // What NavMeshBaker::bake gives for this input.
    static NavMeshBaker::Result bake(const std::vector<glm::vec3>& vertices,
                                     const std::vector<int>& indices,
                                     const NavMeshBaker::Settings& settings);
};

} // namespace platform
