#pragma once

#include <optional>
#include <string_view>

namespace platform {

// The keys the game and its tools look at.
enum class KeyCode {
    None,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    W,
    A,
    S,
    D,
    P,
    R,
    M,
};

// Names as input files spell them: "space", "enter" (or "return"), "escape" (or "esc"),
// "backspace", "tab", "left", "right", "up", "down", and single letters "w", "a", "s", "d",
// "p", "r", "m". Case does not matter.
std::optional<KeyCode> keyCodeFromName(std::string_view name);
const char* keyCodeName(KeyCode key);

} // namespace platform
