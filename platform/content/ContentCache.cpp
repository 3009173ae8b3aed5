/*
 * Turns the JSON of one content folder into scene plans on demand and keeps each outcome, failures
 * included, until clear(). Templates are first listed by name only; each is compiled when asked
 * for or when a checked file names it, going from Unread through Compiling to Ready or Failed.
 * Scenes are looked up in memory, then in PlanCache, and only then compiled. Faults travel upward,
 * so a file that names a faulty template is faulty too.
 */
#include "platform/content/ContentCache.hpp"

#include "platform/content/AssetLibrary.hpp"
#include "platform/content/ContentPrefetch.hpp"
#include "platform/content/JsonFile.hpp"
#include "platform/content/PlanCache.hpp"
#include "platform/content/PlanCompiler.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"

#include <algorithm>

namespace platform::content {

namespace fs = std::filesystem;

ContentCache::ContentCache(fs::path root) : root_(std::move(root)) {}

void ContentCache::scanTemplates() {
    if (scanned_) {
        return;
    }
    // Set before the folder is looked at, so a missing folder counts as scanned, and files added
    // later stay unseen until clear().
    scanned_ = true;
    std::error_code ec;
    fs::path folder = root_ / "templates";
    if (!fs::is_directory(folder, ec)) {
        return;
    }
    // Names come from the folder listing, never from paths built out of content text.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") {
            continue;
        }
        auto entry = std::make_shared<TemplateEntry>();
        entry->name = it->path().stem().string();
        entry->file = "templates/" + it->path().filename().string();
        // The entry owns the handle and the handle owns this builder, so a shared pointer here
        // would make the entry keep itself alive for ever.
        std::weak_ptr<TemplateEntry> weak = entry;
        entry->handle = ObjectTemplate(entry->name, [weak](Scene& scene) -> GameObject* {
            std::shared_ptr<TemplateEntry> e = weak.lock();
            if (!e || e->state != TemplateEntry::State::Ready || !e->plan) {
                return nullptr;
            }
            std::shared_ptr<const ScenePlan> plan = e->plan;
            SceneBuild build(scene);
            std::vector<GameObject*> roots = plan->build(scene);
            return roots.empty() ? nullptr : roots.front();
        });
        templates_[entry->name] = std::move(entry);
    }
}

TemplateEntry* ContentCache::findTemplate(std::string_view name) {
    scanTemplates();
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

TemplateEntry* ContentCache::templateEntry(std::string_view name) {
    TemplateEntry* entry = findTemplate(name);
    if (entry) {
        compile(*entry);
    }
    return entry;
}

std::vector<std::string> ContentCache::templateNames() {
    scanTemplates();
    std::vector<std::string> out;
    for (const auto& [name, entry] : templates_) {
        out.push_back(name);
    }
    return out;
}

void ContentCache::compile(TemplateEntry& entry) {
    // Returns for a Compiling entry too, which ends the recursion when templates lead back to one
    // another; callers must look at the state afterwards.
    if (entry.state != TemplateEntry::State::Unread) {
        return;
    }
    entry.state = TemplateEntry::State::Compiling;
    auto plan = std::make_shared<ScenePlan>();
    std::vector<NamedTemplate> named;
    std::string bytes;
    // Stamped before the read: a write landing in between leaves an old stamp beside new bytes,
    // while the reverse order could pair a new stamp with old bytes.
    entry.stamp = FileStamp::of(root_ / entry.file);
    Result<Json> doc = JsonFile::read(root_, entry.file, &bytes);
    entry.source = ContentDigest::of(bytes);
    if (doc) {
        PlanCompiler compiler(*this, entry.file, entry.faults);
        compiler.compileTemplate(doc.value(), entry.name, *plan);
        named = compiler.named();
    } else {
        entry.faults.append(doc.status());
    }
    // Exactly one root is required because the handle's builder returns a single object.
    if (!entry.faults.empty() || plan->roots.size() != 1) {
        entry.state = TemplateEntry::State::Failed;
        return;
    }
    // Ready before the templates it names are checked: they may name it back.
    entry.plan = std::move(plan);
    entry.state = TemplateEntry::State::Ready;
    // If A and B name each other, A is Ready here, B compiles and checks A, compile(A) returns at
    // once, and both stay Ready.
    checkNamed(entry.file, named, entry.faults);
    if (!entry.faults.empty()) {
        entry.state = TemplateEntry::State::Failed;
        // With the plan gone, the handle's builder returns null.
        entry.plan.reset();
    }
}

void ContentCache::checkNamed(const std::string& file, const std::vector<NamedTemplate>& named,
                              FaultList& faults) {
    for (const auto& n : named) {
        TemplateEntry* entry = findTemplate(n.name);
        if (!entry) {
            continue;
        }
        compile(*entry);
        // Only Failed counts against the naming file. The template's own faults are copied first,
        // then one for the field that named it.
        if (entry->state == TemplateEntry::State::Failed) {
            faults.append(entry->faults);
            faults.addField(file, n.where, n.label,
                            "the name of a template, not \"" + n.name + "\" (it has faults)");
        }
    }
}

// The reference stays valid until clear(), since the map holds entries by pointer. A scene with
// faults is kept as well, so it is not read again before then.
const SceneEntry& ContentCache::scene(const std::string& file) {
    if (auto it = scenes_.find(file); it != scenes_.end()) {
        return *it->second;
    }
    if (std::unique_ptr<SceneEntry> kept = PlanCache::restore(*this, file)) {
        const SceneEntry& out = *kept;
        scenes_[file] = std::move(kept);
        return out;
    }
    // The scene is compiled: the templates it places are read while it is.
    ContentPrefetch::readTemplates(root_);
    auto entry = std::make_unique<SceneEntry>();
    std::string bytes;
    Result<Json> doc = JsonFile::read(root_, file, &bytes);
    entry->source = ContentDigest::of(bytes);
    if (doc) {
        auto plan = std::make_shared<ScenePlan>();
        PlanCompiler compiler(*this, file, entry->faults);
        compiler.compileScene(doc.value(), *plan);
        // Runs before the plan is stored, so a fault in a named template leaves the scene without
        // a plan and out of PlanCache.
        checkNamed(file, compiler.named(), entry->faults);
        if (entry->faults.empty()) {
            entry->plan = std::move(plan);
        }
    } else {
        entry->faults.append(doc.status());
    }
    if (entry->plan) {
        PlanCache::keep(*this, file, *entry);
    }
    const SceneEntry& out = *entry;
    scenes_[file] = std::move(entry);
    return out;
}

std::vector<const TemplateEntry*> ContentCache::readyTemplates() const {
    std::vector<const TemplateEntry*> out;
    for (const auto& [name, entry] : templates_) {
        if (entry->state == TemplateEntry::State::Ready && entry->plan) {
            out.push_back(entry.get());
        }
    }
    return out;
}

Asset* ContentCache::asset(std::string_view kind, std::string_view name) {
    return AssetLibrary::instance().find(root_, kind, name);
}

// Ends every entry pointer and scene reference handed out; template builders still held elsewhere
// return null. Assets stay, as AssetLibrary owns them.
void ContentCache::clear() {
    templates_.clear();
    scenes_.clear();
    scanned_ = false;
}

} // namespace platform::content
