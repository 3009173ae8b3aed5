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

bool ContentLoader::loadBuildList(const fs::path& root, BuildList& out, FaultList& faults) {
    const std::string file = "build.json";
    const std::size_t before = faults.size();
    out = BuildList();
    Json doc;
    if (!JsonFile::read(root, file, doc, faults)) {
        return false;
    }
    const Json* scenes = nullptr;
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
        return false;
    }
    if (scenes->empty()) {
        faults.add(file, "", "scenes: lists no scene; build index 0 is the start scene");
    }
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const Json& s = (*scenes)[i];
        std::string where = "scenes[" + std::to_string(i) + "]";
        if (!s.is_string() || !JsonFile::safeRelative(s.get_ref<const std::string&>())) {
            faults.add(file, where,
                       "a path to a scene file inside the content folder, not " +
                           ValueParser::describe(s));
            continue;
        }
        const std::string& path = s.get_ref<const std::string&>();
        std::error_code ec;
        if (!fs::is_regular_file(root / path, ec)) {
            faults.add(file, where, "no such file " + ValueParser::describe(s));
            continue;
        }
        out.files.push_back(path);
        out.names.push_back(fs::path(path).stem().string());
    }
    if (faults.size() != before) {
        out = BuildList();
        return false;
    }
    return true;
}

bool ContentLoader::loadBuildList(BuildList& out, FaultList& faults) const {
    return loadBuildList(root(), out, faults);
}

SceneSource ContentLoader::sceneSource(BuildList list) const {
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
            error = entry.faults.text();
            if (!error.empty() && error.back() == '\n') {
                error.pop_back();
            }
            return false;
        }
        SceneBuild build(scene);
        entry.plan->build(scene);
        return true;
    };
}

bool ContentLoader::install(Engine& engine, FaultList& faults) const {
    BuildList list;
    if (!loadBuildList(list, faults)) {
        return false;
    }
    std::vector<std::string> names = list.names;
    engine.setBuildList(std::move(names), sceneSource(std::move(list)));
    return true;
}

const FaultList& ContentLoader::checkScene(const std::string& file) const {
    return cache_->scene(file).faults;
}

bool ContentLoader::buildScene(const std::string& file, Scene& scene, FaultList& faults) const {
    const content::SceneEntry& entry = cache_->scene(file);
    if (!entry.plan) {
        faults.append(entry.faults);
        return false;
    }
    SceneBuild build(scene);
    entry.plan->build(scene);
    return true;
}

ObjectTemplate ContentLoader::findTemplate(std::string_view name, FaultList* faults) const {
    content::TemplateEntry* entry = cache_->templateEntry(name);
    if (!entry) {
        if (faults) {
            faults->add("templates/" + std::string(name) + ".json", "", "no such file");
        }
        return {};
    }
    if (entry->state != content::TemplateEntry::State::Ready) {
        if (faults) {
            faults->append(entry->faults);
        }
        return {};
    }
    return entry->handle;
}

const FaultList& ContentLoader::checkTemplate(std::string_view name) const {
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
