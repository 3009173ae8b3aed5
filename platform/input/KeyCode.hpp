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
    // A game pad's buttons that are no key of their own (its d-pad acts as the arrow keys and
    // its Back button as Escape).
    PadA,
    PadB,
    PadStart,
};

// Names as input files spell them: "space", "enter" (or "return"), "escape" (or "esc"),
// "backspace", "tab", "left", "right", "up", "down", single letters "w", "a", "s", "d",
// "p", "r", "m", and the game pad's "pad_a", "pad_b", "pad_start". Case does not matter.
std::optional<KeyCode> keyCodeFromName(std::string_view name);
const char* keyCodeName(KeyCode key);

} // namespace platform
