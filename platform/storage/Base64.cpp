/*
 * Converts bytes to Base64 text and back, using one alphabet in both directions: encode indexes
 * it, and decode uses a reverse table derived from it. Both work on groups of three bytes and four
 * characters, with special handling only for the final group.
 */
#include "platform/storage/Base64.hpp"

#include <array>

namespace platform {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::int8_t kInvalid = -1;

// Bytes outside the alphabet, '=' included, stay kInvalid. The cast to unsigned char keeps the
// index within 0 to 255 where char is signed.
constexpr std::array<std::int8_t, 256> makeReverse() {
    std::array<std::int8_t, 256> table{};
    table.fill(kInvalid);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    }
    return table;
}

constexpr std::array<std::int8_t, 256> kReverse = makeReverse();

} // namespace

std::string Base64::encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Bytes 1, 2, 3 make 0x010203, which splits into 0, 16, 8, 3 and gives "AQID".
        const std::uint32_t n =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One byte fills two characters, the second ending in four zero bits: 0xFF gives 63 and 48, so
    // "/w==".
    if (rest == 1) {
        const std::uint32_t n = std::uint32_t{bytes[i]} << 16;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t n =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

// Empty text decodes to an empty vector, not to nullopt.
std::optional<std::vector<std::uint8_t>> Base64::decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        // Text that is not empty has at least four characters here, so size() - 2 is in range.
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    }
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const std::size_t pad = last ? padding : 0;
        std::uint32_t n = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            // Padded places keep 0, so n always holds 24 bits and the shifts below suit every
            // group.
            std::int8_t v = 0;
            if (j < 4 - pad) {
                v = kReverse[static_cast<unsigned char>(text[i + j])];
                if (v == kInvalid) {
                    return std::nullopt; // also catches '=' anywhere but the end
                }
            }
            n = (n << 6) | static_cast<std::uint32_t>(v);
        }
        // Bits the padding hides must be zero, or two texts would decode to one block.
        if ((pad == 1 && (n & 0xFF) != 0) || (pad == 2 && (n & 0xFFFF) != 0)) {
            // For example "/x==" gives n = 0xFF1000, whose low 16 bits are not zero, while "/w=="
            // gives 0xFF0000 and passes.
            return std::nullopt;
        }
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (pad < 2) {
            out.push_back(static_cast<std::uint8_t>(n >> 8));
        }
        if (pad < 1) {
            out.push_back(static_cast<std::uint8_t>(n));
        }
    }
    return out;
}

} // namespace platform
