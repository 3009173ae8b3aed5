/*
 * Reads typed fields out of one JSON entry on behalf of an asset loader. Most readers hand a
 * ValueParser function to read(), which looks the key up through value(); a value of the wrong
 * kind passes through wrong() to fieldFault(). Each recorded fault goes to the FaultList given by
 * the caller and clears ok_, which is never set again, so the caller can tell afterwards whether
 * to keep the asset.
 */
#include "platform/content/AssetEntry.hpp"

#include "platform/content/FaultList.hpp"
#include "platform/content/JsonFile.hpp"
#include "platform/content/ValueParser.hpp"

#include <algorithm>

namespace platform {

using content::Json;
using content::ValueParser;

// The JSON and the fault list are held by reference and must outlive the entry; the strings and
// the folder are its own.
AssetEntry::AssetEntry(std::string kind, std::string name, const Json& json,
                       std::filesystem::path assetFolder, std::string sourceFile, FaultList& faults)
    : kind_(std::move(kind)), name_(std::move(name)), json_(json), folder_(std::move(assetFolder)),
      sourceFile_(std::move(sourceFile)), faults_(faults) {}

// Gives null when the entry is not an object or lacks the key. A key whose value is JSON null is
// still present, so has() is true for it.
const Json* AssetEntry::value(std::string_view key) const {
    if (!json_.is_object()) {
        return nullptr;
    }
    auto it = json_.find(key);
    return it == json_.end() ? nullptr : &*it;
}

bool AssetEntry::has(std::string_view key) const {
    return value(key) != nullptr;
}

void AssetEntry::wrong(std::string_view key, std::string_view expected, const Json& got) const {
    fieldFault(key, std::string(expected) + ", not " + ValueParser::describe(got));
}

bool AssetEntry::boolean(std::string_view key, bool fallback) const {
    return read(key, fallback, [](const Json& j) { return ValueParser::boolean(j); });
}

int AssetEntry::integer(std::string_view key, int fallback) const {
    return read(key, fallback, [](const Json& j) { return ValueParser::integer(j); });
}

float AssetEntry::number(std::string_view key, float fallback) const {
    return read(key, fallback, [](const Json& j) { return ValueParser::number(j); });
}

std::string AssetEntry::string(std::string_view key, std::string fallback) const {
    const Json* j = value(key);
    if (!j) {
        return fallback;
    }
    if (!j->is_string()) {
        wrong(key, "a string", *j);
        return fallback;
    }
    // An empty string in the file is a proper value and does not bring in the fallback.
    return j->get<std::string>();
}

glm::vec2 AssetEntry::vec2(std::string_view key, glm::vec2 fallback) const {
    // Vectors are read as a vec4 whatever their length, so the fallback is padded with zeros and
    // the result cut back: (1, 2) becomes (1, 2, 0, 0) and then (1, 2).
    return glm::vec2(read(key, glm::vec4(fallback, 0.f, 0.f),
                          [](const Json& j) { return ValueParser::vector(j, 2); }));
}

glm::vec3 AssetEntry::vec3(std::string_view key, glm::vec3 fallback) const {
    return glm::vec3(read(key, glm::vec4(fallback, 0.f),
                          [](const Json& j) { return ValueParser::vector(j, 3); }));
}

Color AssetEntry::color(std::string_view key, Color fallback) const {
    return read(key, fallback, [](const Json& j) { return ValueParser::color(j); });
}

std::filesystem::path AssetEntry::binaryFile(std::string_view key) const {
    constexpr std::string_view kExpected = "a file inside the asset folder";
    const Json* j = value(key);
    if (!j) {
        fieldFault(key, std::string(kExpected) + " (missing)");
        return {};
    }
    // The check comes before the join below, because joining an absolute path would replace the
    // asset folder altogether.
    if (!j->is_string() || !content::JsonFile::safeRelative(j->get_ref<const std::string&>())) {
        wrong(key, std::string(kExpected) + ", as a relative path", *j);
        return {};
    }
    std::filesystem::path path = folder_ / j->get<std::string>();
    // With an error code, a file system error counts as a missing file and becomes a fault instead
    // of an exception.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        fieldFault(key, std::string(kExpected) + ", not " + ValueParser::describe(*j) +
                            " (no such file)");
        return {};
    }
    return path;
}

// Catches misspelt optional keys, for which the typed readers would quietly give the fallback. An
// entry that is not an object passes without a fault.
void AssetEntry::allowKeys(std::initializer_list<std::string_view> keys) const {
    if (!json_.is_object()) {
        return;
    }
    for (const auto& item : json_.items()) {
        if (std::find(keys.begin(), keys.end(), item.key()) == keys.end()) {
            fieldFault(item.key(), "no such property");
        }
    }
}

void AssetEntry::fault(std::string_view what) const {
    ok_ = false;
    faults_.add(sourceFile_, name_, what);
}

// The field is reported with its kind in front: key "file" of a "clip" entry becomes "clip.file".
void AssetEntry::fieldFault(std::string_view key, std::string_view expected) const {
    ok_ = false;
    faults_.addField(sourceFile_, name_, kind_ + "." + std::string(key), expected);
}

} // namespace platform
