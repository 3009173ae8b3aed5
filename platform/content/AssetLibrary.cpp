/*
 * Reads the asset files of a content folder on first request and hands out plain pointers to
 * assets it goes on owning. Look-ups pass through folder(), which lists the files and gives each
 * to loadFile(); that picks the loader registered for the file's kind and keeps the assets made
 * without a fault. The public methods that touch the maps hold one recursive mutex, which the
 * private ones rely on. A kind must be registered before the folder is first read, since a file of
 * unknown kind is only reported and not tried again.
 */
#include "platform/content/AssetLibrary.hpp"

#include "platform/content/AssetEntry.hpp"
#include "platform/content/ContentRoot.hpp"
#include "platform/content/JsonFile.hpp"
#include "platform/content/ValueParser.hpp"

#include <algorithm>

namespace platform {

namespace fs = std::filesystem;
using content::Json;
using content::JsonFile;
using content::ValueParser;

namespace {

// Different spellings of one folder, such as "content" and "content/../content", give the same
// key. If resolving fails, the path as written is normalised instead.
std::string folderKey(const fs::path& root) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(root, ec);
    return (ec ? root : canonical).lexically_normal().string();
}

// Every .json file under content/assets, sorted, relative to the content folder.
std::vector<std::string> assetFiles(const fs::path& root) {
    std::vector<std::string> out;
    std::error_code ec;
    fs::path folder = root / "assets";
    if (!fs::is_directory(folder, ec)) {
        return out;
    }
    // Stepping with an error code ends the walk on a failure rather than throwing; the files found
    // so far are kept.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json") {
            out.push_back(it->path().lexically_relative(root).generic_string());
        }
    }
    // Directory order is unspecified, and the order of files decides which of two assets with the
    // same kind and name is kept, so it is made stable here.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// A function-local static is built on first use, so kinds can be registered from the initialisers
// of other source files, whatever order those run in.
AssetLibrary& AssetLibrary::instance() {
    static AssetLibrary library;
    return library;
}

// Registering a kind a second time replaces its loader.
bool AssetLibrary::registerKind(std::string kind, Loader loader) {
    AssetLibrary& self = instance();
    std::lock_guard<std::recursive_mutex> lock(self.mutex_);
    self.loaders_[std::move(kind)] = std::move(loader);
    return true;
}

bool AssetLibrary::hasKind(std::string_view kind) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return loaders_.find(kind) != loaders_.end();
}

std::vector<std::string> AssetLibrary::kinds() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [kind, loader] : loaders_) {
        out.push_back(kind);
    }
    return out;
}

Asset* AssetLibrary::get(std::string_view kind, std::string_view name) {
    return instance().find(ContentRoot::get(), kind, name);
}

// The returned reference outlives the lock: each Folder sits behind a unique_ptr, and none is
// removed or read again.
const std::vector<AssetLibrary::FileReport>& AssetLibrary::load(const fs::path& root) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return folder(root).files;
}

Asset* AssetLibrary::find(const fs::path& root, std::string_view kind, std::string_view name) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Folder& f = folder(root);
    auto it = f.assets.find(std::make_pair(std::string(kind), std::string(name)));
    return it == f.assets.end() ? nullptr : it->second.first.get();
}

std::size_t AssetLibrary::count(const fs::path& root) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return folder(root).assets.size();
}

// Looks in two steps: byPath_ by the path as written, then folders_ by the resolved one. Two
// spellings of a folder thus get two byPath_ entries but share one Folder, read once. The caller
// must hold the mutex.
AssetLibrary::Folder& AssetLibrary::folder(const fs::path& root) {
    // Every asset look-up comes here; resolving the path on disk each time would cost a
    // system call per path component, so a path once resolved is remembered as written.
    if (auto named = byPath_.find(root.native()); named != byPath_.end()) {
        return *named->second;
    }
    std::string key = folderKey(root);
    auto it = folders_.find(key);
    if (it != folders_.end()) {
        byPath_.emplace(root.native(), it->second.get());
        return *it->second;
    }
    auto made = std::make_unique<Folder>();
    Folder& f = *made;
    // The folder is entered in both maps before its files are read. A loader that looks up an
    // asset meanwhile re-enters through the recursive mutex and sees what has been loaded so far,
    // instead of starting the whole read again.
    folders_[key] = std::move(made);
    byPath_.emplace(root.native(), &f);
    for (const auto& file : assetFiles(root)) {
        loadFile(root, file, f);
    }
    return f;
}

// Adds one report for the file whatever happens. A bad file shape or unknown kind rejects the
// whole file, while a bad entry costs only itself.
void AssetLibrary::loadFile(const fs::path& root, const std::string& file, Folder& into) {
    FileReport report;
    report.file = file;
    FaultList& faults = report.faults;
    Result<Json> read = JsonFile::read(root, file);
    faults.append(read.status());
    if (read) {
        const Json& doc = read.value();
        const Json* kind = nullptr;
        const Json* assets = nullptr;
        bool shape = doc.is_object();
        if (shape) {
            for (const auto& item : doc.items()) {
                if (item.key() == "kind") {
                    kind = &item.value();
                } else if (item.key() == "assets") {
                    assets = &item.value();
                } else {
                    // An extra key is reported but does not keep the file's assets from loading.
                    faults.add(file, "", "unknown key \"" + item.key() + "\"");
                }
            }
        }
        if (!shape || !kind || !kind->is_string() || !assets || !assets->is_object()) {
            faults.add(file, "",
                       "an asset file holds {\"kind\": \"<kind>\", \"assets\": {\"<name>\": "
                       "{...}}}");
        } else if (auto loader = loaders_.find(kind->get_ref<const std::string&>());
                   loader == loaders_.end()) {
            faults.add(file, "", "unknown asset kind \"" + kind->get<std::string>() + "\"");
        } else {
            const std::string& kindName = loader->first;
            for (const auto& item : assets->items()) {
                const std::string& name = item.key();
                if (!item.value().is_object()) {
                    faults.add(file, name,
                               "an object was expected, not " +
                                   ValueParser::describe(item.value()));
                    continue;
                }
                auto slot = std::make_pair(kindName, name);
                // The first asset to load under a (kind, name) pair keeps it, so "assets/a.json"
                // wins over "assets/b.json". An entry dropped for its faults never takes the slot,
                // and the same name under another kind is no clash.
                if (auto dup = into.assets.find(slot); dup != into.assets.end()) {
                    faults.add(file, name,
                               "a " + kindName + " asset of this name is already in " +
                                   dup->second.second);
                    continue;
                }
                AssetEntry entry(kindName, name, item.value(), root / "assets", file, faults);
                std::unique_ptr<Asset> asset;
                try {
                    asset = loader->second(entry);
                } catch (const std::exception& e) {
                    entry.fault(std::string("could not be loaded: ") + e.what());
                    asset.reset();
                }
                // Tested before the null check, so a loader that recorded its own fault and
                // returned null does not get the general message as well. An asset made despite a
                // fault is dropped here.
                if (!entry.ok()) {
                    continue;
                }
                if (!asset) {
                    entry.fault("could not be loaded");
                    continue;
                }
                // The asset is filed under the kind and name in the file, so its own must agree
                // with them.
                if (asset->name() != name || kindName != asset->kind()) {
                    entry.fault("the loader made \"" + asset->name() + "\" of kind " +
                                asset->kind() + " instead");
                    continue;
                }
                // Counts only the assets kept: three entries with one faulty give 2.
                ++report.assets;
                into.assets.emplace(std::move(slot), std::make_pair(std::move(asset), file));
            }
        }
    }
    into.files.push_back(std::move(report));
}

} // namespace platform
