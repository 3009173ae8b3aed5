#pragma once

#include "platform/content/ContentRoot.hpp"
#include "platform/content/FaultList.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Status.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Scene;

namespace content {
class ContentCache;
}

// The scenes of content/build.json, by build index.
struct BuildList {
    std::vector<std::string> names; // scene names: the file stems ("Start", "Level1")
    std::vector<std::string> files; // relative to the content folder ("scenes/Start.json")
};

// Scenes and templates of one content folder (format: content/FORMAT.md). Every file is read,
// checked and compiled once and kept; a scene is built only when its file, the templates it
// uses and the assets it names have no fault at all. Copies share the same cache, and so does
// everything handed out (scene sources, templates), so those stay usable after the loader goes.
//
//   platform::ContentLoader content;               // the game's content folder
//   if (platform::Status s = content.install(engine); !s) { print s.message(); exit }
//   engine.loadNow(0);
//
// Calls that fail on content faults give every fault line in their message.
class ContentLoader {
public:
    explicit ContentLoader(std::filesystem::path root = ContentRoot::get());

    const std::filesystem::path& root() const;

    // Reads content/build.json: {"scenes": ["scenes/Start.json", ...]}.
    static Result<BuildList> loadBuildList(const std::filesystem::path& root);
    Result<BuildList> loadBuildList() const;
    // Builds the scene of a build index into the (building) scene the engine hands it; on a
    // fault, reports every fault line and builds nothing.
    SceneSource sceneSource(BuildList list) const;
    // Reads build.json and gives its scenes to the engine; with `ahead`, the scene of that build
    // index (when there is one) is also read and checked now, to be built when it loads (its
    // faults are told then, as they would be without).
    Status install(Engine& engine, int ahead = -1) const;

    // The faults of one scene file (relative to the content folder); empty when it is good.
    const FaultList& checkScene(const std::string& file) const;
    // Builds a scene file into `scene` (top level, file order); nothing when it has faults.
    // The objects are activated when the outermost build of `scene` ends.
    Status buildScene(const std::string& file, Scene& scene) const;

    // A template by name, compiled and checked; its faults when it is missing or bad.
    Result<ObjectTemplate> findTemplate(std::string_view name) const;
    const FaultList& checkTemplate(std::string_view name) const;
    std::vector<std::string> templateNames() const;

    // Forgets every compiled file (content changed on disk). Templates handed out before
    // then build nothing any more.
    void clearCache();

private:
    std::shared_ptr<content::ContentCache> cache_;
};

} // namespace platform
