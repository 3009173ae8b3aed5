#pragma once

#include "platform/content/Json.hpp"
#include "platform/core/Color.hpp"
#include "platform/core/Status.hpp"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

class FaultList;

// One entry of an asset file, as a loader sees it. The typed readers give the fallback when the
// key is absent, and record a fault ("file:Name: kind.key: what was expected") and give the
// fallback when its value is of the wrong kind. A loader returns null, or records a fault, for an
// asset it cannot make; either way the asset is left out.
class AssetEntry {
public:
    AssetEntry(std::string kind, std::string name, const content::Json& json,
               std::filesystem::path assetFolder, std::string sourceFile, FaultList& faults);

    const std::string& kind() const { return kind_; }
    const std::string& name() const { return name_; }
    // The entry's JSON object, for loaders that read structured data of their own.
    const content::Json& json() const { return json_; }
    // content/assets, where binary files are found.
    const std::filesystem::path& assetFolder() const { return folder_; }
    // The asset file, relative to the content folder ("assets/sounds.json").
    const std::string& sourceFile() const { return sourceFile_; }

    bool has(std::string_view key) const;
    bool boolean(std::string_view key, bool fallback) const;
    int integer(std::string_view key, int fallback) const;
    float number(std::string_view key, float fallback) const;
    std::string string(std::string_view key, std::string fallback = {}) const;
    glm::vec2 vec2(std::string_view key, glm::vec2 fallback) const;
    glm::vec3 vec3(std::string_view key, glm::vec3 fallback) const;
    Color color(std::string_view key, Color fallback) const;
    // A binary file named by `key`, relative to the asset folder; it must exist and stay inside
    // the folder. Empty (and a fault) otherwise, also when the key is absent.
    std::filesystem::path binaryFile(std::string_view key) const;
    // Records a fault for every key of the entry not in `keys`.
    void allowKeys(std::initializer_list<std::string_view> keys) const;

    // "file:Name: what".
    void fault(std::string_view what) const;
    // "file:Name: kind.key: expected".
    void fieldFault(std::string_view key, std::string_view expected) const;
    // No fault was recorded through this entry.
    bool ok() const { return ok_; }

private:
    const content::Json* value(std::string_view key) const;
    // The value of `key` as `parse` reads it; the fallback when absent or (with a fault) wrong.
    template <class T, class Parse> T read(std::string_view key, T fallback, Parse parse) const {
        const content::Json* j = value(key);
        if (!j) {
            return fallback;
        }
        Result<T> out = parse(*j);
        if (!out) {
            wrong(key, out.message(), *j);
            return fallback;
        }
        return std::move(out.value());
    }
    void wrong(std::string_view key, std::string_view expected, const content::Json& got) const;

    std::string kind_;
    std::string name_;
    const content::Json& json_;
    std::filesystem::path folder_;
    std::string sourceFile_;
    FaultList& faults_;
    mutable bool ok_ = true;
};

} // namespace platform
