/*
 * Gathers the key constants into one list per kind, finds integer keys by name, and words the log
 * line for a repaired value. The lists hold pointers to the static constants, so nothing here is
 * owned or freed.
 */
#include "level/SaveKeys.hpp"

#include "platform/core/Log.hpp"

#include <charconv>
#include <variant>
#include <vector>

namespace {

template <class Key, std::size_t N>
void append(std::vector<const Key*>& out, const std::array<Key, N>& keys) {
    // Iterating by reference matters: the address of a copy would dangle after each step.
    for (const Key& key : keys) {
        out.push_back(&key);
    }
}

const std::vector<const SavedInt*>& intKeys() {
    // Built once, on the first call; later calls share the same vector, so spans handed out by
    // Ints stay valid.
    static const std::vector<const SavedInt*> keys = [] {
        using K = SaveKeys;
        // Keys are listed by hand in the header's order; one left out here is missing from Ints
        // and FindInt.
        std::vector<const SavedInt*> out{
            &K::totalScore,         &K::totalDiamond,         &K::totalKey,
            &K::snakeLevel,         &K::goldForNextLevel,     &K::goldForLoader,
            &K::eatCount,           &K::goldForEat,           &K::Level,
            &K::lastplayedlevel,    &K::ismaxreached,         &K::levelshow,
            &K::leveldisplay,       &K::levelimage,           &K::LoadCount,
            &K::SelectedSnakeIndex, &K::LastSelectedMaterial, &K::UnlockIndexValue,
            &K::RewardIndexValue,   &K::RewardUnlocked1,      &K::RewardUnlocked2,
            &K::totalSkinUnlocked};
        append(out, K::rewardSkin);
        out.insert(out.end(), {&K::SelectedSnakeIndexAccess, &K::UnlockIndexValueAccess,
                               &K::totalAccessUnlocked});
        append(out, K::rewardAccessSkin);
        out.insert(out.end(), {&K::Check, &K::loadedTimes});
        return out;
    }();
    return keys;
}

constexpr const SavedFloat* kFloats[] = {
    &SaveKeys::snakeLength, &SaveKeys::snakeSize,           &SaveKeys::loadTime,
    &SaveKeys::loadCount,   &SaveKeys::settingsMusicVolume, &SaveKeys::settingsSoundVolume};
constexpr const SavedBool* kBools[] = {&SaveKeys::started, &SaveKeys::settingsFullscreen};
constexpr const SavedIntList* kIntLists[] = {&SaveKeys::normallevel, &SaveKeys::withoutgaintlevel};

// Long or odd text from a damaged file stays readable and on one line.
std::string quoted(const std::string& text) {
    constexpr std::size_t kShown = 40;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
    if (text.size() > kShown) {
        out += "...";
    }
    return out + "\"";
}

} // namespace

std::span<const SavedInt* const> SaveKeys::Ints() {
    return intKeys();
}

std::span<const SavedFloat* const> SaveKeys::Floats() {
    return kFloats;
}

std::span<const SavedBool* const> SaveKeys::Bools() {
    return kBools;
}

std::span<const SavedIntList* const> SaveKeys::IntLists() {
    return kIntLists;
}

const SavedInt* SaveKeys::FindInt(std::string_view name) {
    for (const SavedInt* key : intKeys()) {
        // The match is exact, case included: "LoadCount" is found, while "loadCount" is a float
        // key and gives null.
        if (key->name() == name) {
            return key;
        }
    }
    return nullptr;
}

void SaveKeys::ReportRepair(std::string_view key, std::string_view read, std::string_view why,
                            std::string_view used) {
    std::string line = "Saved progress: ";
    // Key "totalKey", read "7" and used "3" give "Saved progress: totalKey holds 7, ", then the
    // reason, then "; using 3".
    line.append(key).append(" holds ").append(read).append(", ").append(why);
    line.append("; using ").append(used);
    platform::Log::write(line);
}

std::string SaveKeys::Describe(const platform::SaveStore::Value& value) {
    if (const int* i = std::get_if<int>(&value)) {
        return std::to_string(*i);
    }
    if (const float* f = std::get_if<float>(&value)) {
        char buf[32];
        const auto result = std::to_chars(buf, buf + sizeof buf, *f);
        // to_chars writes no terminating null, so the string's end comes from result.ptr. It picks
        // the shortest text that reads back as the same float: 0.1f gives "0.1".
        return std::string(buf, result.ptr);
    }
    // Only text may be left by now, as std::get throws for any other alternative.
    return "the text " + quoted(std::get<std::string>(value));
}
