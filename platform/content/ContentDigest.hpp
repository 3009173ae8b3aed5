#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::content {

// A 128-bit digest of bytes, for telling whether what a cache kept still matches the files it
// came from: two different inputs give the same digest by accident about once in 2^128 tries.
// It is fast (16 bytes per step, about 10 GB/s) and not meant to stand up to someone who
// crafts a collision on purpose. The bytes may come in pieces; the digest depends on the whole
// sequence alone, not on where it was cut.
class ContentDigest {
public:
    struct Value {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        bool operator==(const Value&) const = default;
        // 32 hexadecimal digits.
        std::string hex() const;
    };

    ContentDigest& add(const void* data, std::size_t size);
    ContentDigest& add(std::string_view text) { return add(text.data(), text.size()); }
    // A number, by its bytes.
    template <class T> ContentDigest& value(const T& v) { return add(&v, sizeof v); }
    // Text that is followed by more: its length first, so that ("ab", "c") and ("a", "bc")
    // differ.
    ContentDigest& text(std::string_view text);
    Value finish() const;

    static Value of(std::string_view bytes) { return ContentDigest().add(bytes).finish(); }

private:
    void block(std::uint64_t w0, std::uint64_t w1);

    std::uint64_t a_ = 0x243f6a8885a308d3ull;
    std::uint64_t b_ = 0x13198a2e03707344ull;
    std::uint64_t length_ = 0;
    unsigned char tail_[16] = {};
    std::size_t tailSize_ = 0;
};

} // namespace platform::content
