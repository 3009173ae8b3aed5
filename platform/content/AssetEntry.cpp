#include "platform/content/AssetEntry.hpp"

#include "platform/content/FaultList.hpp"
#include "platform/content/JsonFile.hpp"
#include "platform/content/ValueParser.hpp"
#include "platform/core/TypeInfo.hpp"

#include <algorithm>

namespace platform {

using content::Json;
using content::ValueParser;

AssetEntry::AssetEntry(std::string kind, std::string name, const Json& json,
                       std::filesystem::path assetFolder, std::string sourceFile, FaultList& faults)
    : kind_(std::move(kind)), name_(std::move(name)), json_(json), folder_(std::move(assetFolder)),
      sourceFile_(std::move(sourceFile)), faults_(faults) {}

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
    const Json* j = value(key);
    bool out = fallback;
    if (j && !ValueParser::boolean(*j, out)) {
        wrong(key, "a boolean", *j);
        return fallback;
    }
    return out;
}

int AssetEntry::integer(std::string_view key, int fallback) const {
    const Json* j = value(key);
    int out = fallback;
    if (j && !ValueParser::integer(*j, out)) {
        wrong(key, "an integer", *j);
        return fallback;
    }
    return out;
}

float AssetEntry::number(std::string_view key, float fallback) const {
    const Json* j = value(key);
    float out = fallback;
    if (j && !ValueParser::number(*j, out)) {
        wrong(key, "a number", *j);
        return fallback;
    }
    return out;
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
    return j->get<std::string>();
}

glm::vec2 AssetEntry::vec2(std::string_view key, glm::vec2 fallback) const {
    const Json* j = value(key);
    glm::vec4 v(fallback, 0.f, 0.f);
    if (j && !ValueParser::vector(*j, 2, v)) {
        wrong(key, ValueParser::vectorExpected(2), *j);
        return fallback;
    }
    return glm::vec2(v);
}

glm::vec3 AssetEntry::vec3(std::string_view key, glm::vec3 fallback) const {
    const Json* j = value(key);
    glm::vec4 v(fallback, 0.f);
    if (j && !ValueParser::vector(*j, 3, v)) {
        wrong(key, ValueParser::vectorExpected(3), *j);
        return fallback;
    }
    return glm::vec3(v);
}

Color AssetEntry::color(std::string_view key, Color fallback) const {
    const Json* j = value(key);
    Color out = fallback;
    if (j && !ValueParser::color(*j, out)) {
        wrong(key, fieldKindName(FieldKind::Color), *j);
        return fallback;
    }
    return out;
}

std::filesystem::path AssetEntry::binaryFile(std::string_view key) const {
    constexpr std::string_view kExpected = "a file inside the asset folder";
    const Json* j = value(key);
    if (!j) {
        fieldFault(key, std::string(kExpected) + " (missing)");
        return {};
    }
    if (!j->is_string() || !content::JsonFile::safeRelative(j->get_ref<const std::string&>())) {
        wrong(key, std::string(kExpected) + ", as a relative path", *j);
        return {};
    }
    std::filesystem::path path = folder_ / j->get<std::string>();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        fieldFault(key, std::string(kExpected) + ", not " + ValueParser::describe(*j) +
                            " (no such file)");
        return {};
    }
    return path;
}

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

void AssetEntry::fieldFault(std::string_view key, std::string_view expected) const {
    ok_ = false;
    faults_.addField(sourceFile_, name_, kind_ + "." + std::string(key), expected);
}

} // namespace platform
