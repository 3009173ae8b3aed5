#pragma once

#include "platform/content/FaultList.hpp"
#include "platform/core/Asset.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AssetEntry;

// The named assets of the content folder (content/assets/**/*.json), loaded once and kept for
// the life of the process, so fields may hold plain pointers to them. An asset file lists the
// assets of one kind:
//   {"kind": "clip", "assets": {"Eat": {"file": "sounds/eat.wav"}, "Win": {...}}}
// Each kind has a loader, registered at start-up from the facility that owns the kind:
//   COIL_REGISTER_ASSET_KIND("clip", loadClip);
// where `std::unique_ptr<platform::Asset> loadClip(const platform::AssetEntry& entry)` reads one
// entry (its JSON object and, through the entry, binary files next to it) and reports faults
// through the entry. Assets with faults are left out.
class AssetLibrary {
public:
    using Loader = std::function<std::unique_ptr<Asset>(const AssetEntry& entry)>;

    static AssetLibrary& instance();
    // Returns true, so that it can initialise a namespace-scope constant.
    static bool registerKind(std::string kind, Loader loader);
    bool hasKind(std::string_view kind) const;
    std::vector<std::string> kinds() const;

    // An asset of the game's content folder (ContentRoot), or null.
    static Asset* get(std::string_view kind, std::string_view name);
    template <class A> static A* get(std::string_view name) {
        return dynamic_cast<A*>(get(A::kKind, name));
    }

    // The asset files of one content folder, each with its faults; the folder is read the first
    // time it is asked for and never again.
    struct FileReport {
        std::string file; // relative to the content folder, e.g. "assets/sounds.json"
        std::size_t assets = 0;
        FaultList faults;
    };
    const std::vector<FileReport>& load(const std::filesystem::path& root);
    Asset* find(const std::filesystem::path& root, std::string_view kind, std::string_view name);
    std::size_t count(const std::filesystem::path& root);

private:
    struct Folder {
        std::vector<FileReport> files;
        // (kind, name) -> asset and the file it came from.
        std::map<std::pair<std::string, std::string>,
                 std::pair<std::unique_ptr<Asset>, std::string>, std::less<>>
            assets;
    };
    Folder& folder(const std::filesystem::path& root);
    void loadFile(const std::filesystem::path& root, const std::string& file, Folder& into);

    mutable std::recursive_mutex mutex_;
    std::map<std::string, Loader, std::less<>> loaders_;
    std::map<std::string, std::unique_ptr<Folder>> folders_; // by resolved path
    std::map<std::string, Folder*, std::less<>> byPath_;     // by the path as asked for
};

} // namespace platform

#ifndef COIL_CONCAT
#define COIL_CONCAT_INNER(a, b) a##b
#define COIL_CONCAT(a, b) COIL_CONCAT_INNER(a, b)
#endif
// Registers the loader of an asset kind; place once in the .cpp file that defines the kind.
#define COIL_REGISTER_ASSET_KIND(kind, loaderFunction)                                             \
    namespace {                                                                                    \
    [[maybe_unused]] const bool COIL_CONCAT(coilAssetKind_, __LINE__) =                            \
        ::platform::AssetLibrary::registerKind(kind, loaderFunction);                              \
    }
