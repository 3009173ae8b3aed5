#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace platform::content {

class ContentCache;
struct SceneEntry;

// Compiled scenes kept on disk between runs, so that a run whose content has not changed builds
// its scene without parsing and checking the scene and template files again.
//
// A kept scene is a file holding its plan and the plans of every template it needs, found by a
// digest of the scene's name and bytes; only the one of its latest bytes is kept. It is used only
// when every file it was compiled from still holds the very bytes it held then (each file's digest
// is kept with it), when the same build of the program made it (the program's build id and every
// component type and field it knows), and when it reads back whole (a digest of the file ends it);
// the component types, fields, assets and templates it names are looked up again as the compiler
// would. Anything else, a damaged or cut-short file included, is a miss: the scene is compiled as
// without a cache, and kept again. Only a scene without faults is kept, so every fault is still
// found and told by the compiler.
//
// Files are written beside their final name and renamed into place, so a run that stops half
// way, or two runs at once, leave no half file. Failing to write is not an error. Nothing is
// kept until a folder is set.
class PlanCache {
public:
    // $XDG_CACHE_HOME/coil-rush/content, else $HOME/.cache/coil-rush/content; empty when
    // neither is set.
    static std::filesystem::path DefaultFolder();
    // Where scenes are kept from now on; empty keeps none.
    static void setFolder(std::filesystem::path folder);
    static const std::filesystem::path& folder();

    // The scene file `file` of `cache`'s content folder as it was kept, its templates put in
    // place in `cache` (those it has not compiled itself); null when there is no usable kept
    // scene, and then `cache` is as it was.
    static std::unique_ptr<SceneEntry> restore(ContentCache& cache, const std::string& file);
    // Keeps `scene` (compiled from `file` without faults) with the templates compiled so far.
    static void keep(const ContentCache& cache, const std::string& file, const SceneEntry& scene);
};

} // namespace platform::content
