/*
 * Translates between key names in text and KeyCode values through one table, searched from the top
 * by name in keyCodeFromName and by key in keyCodeName.
 */
#include "platform/input/KeyCode.hpp"

#include <array>
#include <cctype>
#include <string>

namespace platform {

namespace {

struct KeyName {
    const char* name;
    KeyCode key;
};

// Where two names share a key, the upper row is the one keyCodeName gives back: "enter" rather
// than "return". Names here must be lower case, since only the caller's text is converted.
constexpr std::array kNames{
    KeyName{"space", KeyCode::Space},
    KeyName{"enter", KeyCode::Return},
    KeyName{"return", KeyCode::Return},
    KeyName{"escape", KeyCode::Escape},
    KeyName{"esc", KeyCode::Escape},
    KeyName{"backspace", KeyCode::Backspace},
    KeyName{"tab", KeyCode::Tab},
    KeyName{"left", KeyCode::LeftArrow},
    KeyName{"right", KeyCode::RightArrow},
    KeyName{"up", KeyCode::UpArrow},
    KeyName{"down", KeyCode::DownArrow},
    KeyName{"w", KeyCode::W},
    KeyName{"a", KeyCode::A},
    KeyName{"s", KeyCode::S},
    KeyName{"d", KeyCode::D},
    KeyName{"p", KeyCode::P},
    KeyName{"r", KeyCode::R},
    KeyName{"m", KeyCode::M},
    KeyName{"pad_a", KeyCode::PadA},
    KeyName{"pad_b", KeyCode::PadB},
    KeyName{"pad_start", KeyCode::PadStart},
};

} // namespace

std::optional<KeyCode> keyCodeFromName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        // The inner cast matters: std::tolower is undefined for most negative values, which a
        // plain char can hold.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const auto& k : kNames) {
        if (lower == k.name) {
            return k.key;
        }
    }
    return std::nullopt;
}

const char* keyCodeName(KeyCode key) {
    for (const auto& k : kNames) {
        if (k.key == key) {
            return k.name;
        }
    }
    return "none";
}

} // namespace platform
