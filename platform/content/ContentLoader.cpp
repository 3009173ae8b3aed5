/*
 * Turns build.json, scene files and templates into what the engine uses, reporting content faults
 * as failed statuses. The static loadBuildList() reads and checks the list without the cache;
 * scene and template calls go through the ContentCache that copies of the loader share. install()
 * joins the two: it loads the list, may compile one scene early, then gives the engine the names
 * and a callback that builds a scene by index.
 */
#include "platform/content/ContentLoader.hpp"

#include "platform/content/ContentCache.hpp"
#include "platform/content/JsonFile.hpp"
#include "platform/content/ValueParser.hpp"
#include "platform/core/Scene.hpp"

namespace platform {

namespace fs = std::filesystem;
using content::Json;
using content::JsonFile;
using content::ValueParser;

ContentLoader::ContentLoader(fs::path root)
    : cache_(std::make_shared<content::ContentCache>(std::move(root))) {}

const fs::path& ContentLoader::root() const {
    return cache_->root();
}

Result<BuildList> ContentLoader::loadBuildList(const fs::path& root) {
    const std::string file = "build.json";
    Result<Json> read = JsonFile::read(root, file);
    if (!read) {
        return read.status();
    }
    const Json& doc = read.value();
    FaultList faults;
    const Json* scenes = nullptr;
    // A document that is not an object leaves scenes null and so gets the format fault below,
    // along with any unknown keys found here.
    if (doc.is_object()) {
        for (const auto& item : doc.items()) {
            if (item.key() == "scenes") {
                scenes = &item.value();
            } else {
                faults.add(file, "", "unknown key " + ValueParser::describe(Json(item.key())));
            }
        }
    }
    if (!scenes || !scenes->is_array()) {
        faults.add(file, "", "build.json holds {\"scenes\": [\"scenes/Start.json\", ...]}");
        return faults.status();
    }
    if (scenes->empty()) {
        faults.add(file, "", "scenes: lists no scene; build index 0 is the start scene");
    }
    BuildList out;
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const Json& s = (*scenes)[i];
        std::string where = "scenes[" + std::to_string(i) + "]";
        // The type test must come first: get_ref throws when the value is not a string.
        if (!s.is_string() || !JsonFile::safeRelative(s.get_ref<const std::string&>())) {
            faults.add(file, where,
                       "a path to a scene file inside the content folder, not " +
                           ValueParser::describe(s));
            // Skipping an entry shifts the later indices, which is harmless because the list is
            // returned only when there is no fault at all.
            continue;
        }
        const std::string& path = s.get_ref<const std::string&>();
        std::error_code ec;
        // With ec the test does not throw; a path that cannot be examined counts as missing.
        if (!fs::is_regular_file(root / path, ec)) {
            faults.add(file, where, "no such file " + ValueParser::describe(s));
            continue;
        }
        out.files.push_back(path);
        out.names.push_back(fs::path(path).stem().string());
    }
    if (!faults.empty()) {
        return faults.status();
    }
    return out;
}

Result<BuildList> ContentLoader::loadBuildList() const {
    return loadBuildList(root());
}

SceneSource ContentLoader::sceneSource(BuildList list) const {
    // The callback owns a share of the cache and its own file list, so it does not depend on this
    // loader staying alive.
    return [cache = cache_, files = std::move(list.files)](int buildIndex, Scene& scene,
                                                           std::string& error) {
        if (buildIndex < 0 || buildIndex >= static_cast<int>(files.size())) {
            error = "Scene with build index " + std::to_string(buildIndex) +
                    " is not in the build list";
            return false;
        }
        const content::SceneEntry& entry =
            cache->scene(files[static_cast<std::size_t>(buildIndex)]);
        if (!entry.plan) {
            error = entry.faults.status().message();
            return false;
        }
        // Stays in scope until the return, so the whole plan is built inside one SceneBuild.
        SceneBuild build(scene);
        entry.plan->build(scene);
        return true;
    };
}

Status ContentLoader::install(Engine& engine, int ahead) const {
    Result<BuildList> list = loadBuildList();
    if (!list) {
        return list.status();
    }
    // The default of -1 and an index past the end both skip this. The result is ignored on
    // purpose: a bad scene does not fail install(), and its faults are reported when the callback
    // is asked for it.
    if (ahead >= 0 && ahead < static_cast<int>(list->files.size())) {
        cache_->scene(list->files[static_cast<std::size_t>(ahead)]);
    }
    // Copied before the call because the list is moved into sceneSource() in the same argument
    // list, and C++ does not fix which argument is evaluated first.
    std::vector<std::string> names = list->names;
    engine.setBuildList(std::move(names), sceneSource(std::move(list.value())));
    return Status::Ok();
}

const FaultList& ContentLoader::checkScene(const std::string& file) const {
    return cache_->scene(file).faults;
}

Status ContentLoader::buildScene(const std::string& file, Scene& scene) const {
    const content::SceneEntry& entry = cache_->scene(file);
    if (!entry.plan) {
        return entry.faults.status();
    }
    SceneBuild build(scene);
    entry.plan->build(scene);
    return Status::Ok();
}

Result<ObjectTemplate> ContentLoader::findTemplate(std::string_view name) const {
    content::TemplateEntry* entry = cache_->templateEntry(name);
    if (!entry) {
        return Status::Fail("templates/" + std::string(name) + ".json: no such file");
    }
    if (entry->state != content::TemplateEntry::State::Ready) {
        // An empty FaultList gives a success status, which cannot stand for a missing template, so
        // an entry that is not Ready but lists no fault gets a message of its own.
        return entry->faults.empty() ? Status::Fail(entry->file + ": cannot be used")
                                     : entry->faults.status();
    }
    return entry->handle;
}

const FaultList& ContentLoader::checkTemplate(std::string_view name) const {
    // Static because a reference is returned: the list for an unknown name has to outlive the
    // call. It is built once, on first use.
    static const FaultList kMissing = [] {
        FaultList f;
        f.addLine("templates: no such template");
        return f;
    }();
    content::TemplateEntry* entry = cache_->templateEntry(name);
    return entry ? entry->faults : kMissing;
}

std::vector<std::string> ContentLoader::templateNames() const {
    return cache_->templateNames();
}

void ContentLoader::clearCache() {
    cache_->clear();
}

} // namespace platform
