#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Standard Base64 (RFC 4648 alphabet, '=' padding). Decoding is strict so that one block has
// exactly one text: no white space, no missing or misplaced padding, no stray bits in the last
// character. A saved value that fails any of these came from a damaged file, not from us.
class Base64 {
public:
    static std::string encode(std::span<const std::uint8_t> bytes);
    static std::optional<std::vector<std::uint8_t>> decode(std::string_view text);
};

} // namespace platform
