#pragma once

#include "platform/content/ContentDigest.hpp"
#include "platform/content/FaultList.hpp"
#include "platform/content/FileStamp.hpp"
#include "platform/content/ScenePlan.hpp"
#include "platform/core/ObjectTemplate.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Asset;
}

namespace platform::content {

struct TemplateEntry {
    enum class State { Unread, Compiling, Ready, Failed };
    std::string name;
    std::string file; // "templates/Snake.json"
    State state = State::Unread;
    std::shared_ptr<const ScenePlan> plan;
    FaultList faults;
    // The digest of the bytes the plan was compiled from, and what the system said of the file
    // just before they were read.
    ContentDigest::Value source;
    std::optional<FileStamp> stamp;
    // Shared by every field that names the template. Its builder holds the entry weakly, so
    // templates that name each other do not keep each other alive.
    ObjectTemplate handle;
};

struct SceneEntry {
    std::shared_ptr<const ScenePlan> plan; // null when the file has faults
    FaultList faults;
    ContentDigest::Value source;
};

// A template a Template field named, checked once the file that named it is compiled (a
// template may name itself, or a template that names it back).
struct NamedTemplate {
    std::string name;
    std::string where;
    std::string label;
};

// The compiled content of one content folder: templates by name, scenes by file, each parsed
// and checked once and kept. A scene without faults is also kept on disk with the templates it
// needs (PlanCache), when a folder for that is set, and taken from there while its files hold
// the same bytes.
class ContentCache {
public:
    explicit ContentCache(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    // The template of that name (templates/<name>.json), compiled on first use; null when no
    // such file exists. Its state says whether it is usable.
    TemplateEntry* templateEntry(std::string_view name);
    // The entry without compiling it (Unread until asked for); null when no such file exists.
    TemplateEntry* findTemplate(std::string_view name);
    void compile(TemplateEntry& entry);
    std::vector<std::string> templateNames();

    const SceneEntry& scene(const std::string& file);
    // The templates compiled so far without faults.
    std::vector<const TemplateEntry*> readyTemplates() const;

    Asset* asset(std::string_view kind, std::string_view name);

    // Checks the templates that a compiled file's Template fields named.
    void checkNamed(const std::string& file, const std::vector<NamedTemplate>& named,
                    FaultList& faults);

    void clear();

private:
    void scanTemplates();

    std::filesystem::path root_;
    bool scanned_ = false;
    std::map<std::string, std::shared_ptr<TemplateEntry>, std::less<>> templates_;
    std::map<std::string, std::unique_ptr<SceneEntry>, std::less<>> scenes_;
};

} // namespace platform::content
