/*
 * Folds a byte stream into two 64-bit chains, 16 bytes per step. Whole blocks are read straight
 * from the caller's memory, and a remainder of up to 15 bytes waits in tail_ for the next add(),
 * which is why the way the input was cut has no effect. finish() pads and mixes a copy, so the
 * digest can be read and more bytes added afterwards.
 */
#include "platform/content/ContentDigest.hpp"

#include <algorithm>
#include <cstring>

namespace platform::content {

namespace {

constexpr std::uint64_t kLane0 = 0xa0761d6478bd642full;
constexpr std::uint64_t kLane1 = 0xe7037ed1a0b428dbull;
constexpr std::uint64_t kLane2 = 0x8ebc6af09c88c6e3ull;
constexpr std::uint64_t kLane3 = 0x589965cc75374cc3ull;
constexpr std::uint64_t kEnd0 = 0x1d8e4e27c47d124full;
constexpr std::uint64_t kEnd1 = 0xd6e8feb86659fd93ull;

__extension__ using Wide = unsigned __int128;

// The two halves of the 128-bit product folded together: every bit of either factor reaches
// most bits of the result.
std::uint64_t mum(std::uint64_t x, std::uint64_t y) {
    const Wide r = static_cast<Wide>(x) * y;
    return static_cast<std::uint64_t>(r) ^ static_cast<std::uint64_t>(r >> 64);
}

// Copies instead of casting because p may be unaligned. The word takes the machine's byte order,
// so digests differ between little-endian and big-endian machines.
std::uint64_t load(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

std::string ContentDigest::Value::hex() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(32, '0');
    std::uint64_t halves[2] = {a, b};
    for (int h = 0; h < 2; ++h) {
        std::uint64_t v = halves[h];
        // Fills each half from its right end, lowest digit first, so leading zeros stay: 0x1f puts
        // 'f' at index 15 and '1' at 14.
        for (int i = 15; i >= 0; --i, v >>= 4) {
            out[static_cast<std::size_t>(h * 16 + i)] = kDigits[v & 15u];
        }
    }
    return out;
}

// Two independent chains, so that the multiplications of one step overlap; each takes the whole
// block.
void ContentDigest::block(std::uint64_t w0, std::uint64_t w1) {
    a_ = mum(w0 ^ kLane0 ^ a_, w1 ^ kLane1);
    b_ = mum(w1 ^ kLane2 ^ b_, w0 ^ kLane3);
}

ContentDigest& ContentDigest::add(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    length_ += size;
    // Completes a kept remainder before anything else, to keep the block boundaries in place: with
    // 10 bytes kept and 20 arriving, 6 finish the block and 14 become the new tail.
    if (tailSize_ > 0) {
        const std::size_t take = std::min(size, sizeof tail_ - tailSize_);
        std::memcpy(tail_ + tailSize_, p, take);
        tailSize_ += take;
        p += take;
        size -= take;
        if (tailSize_ < sizeof tail_) {
            return *this;
        }
        block(load(tail_), load(tail_ + 8));
        tailSize_ = 0;
    }
    for (; size >= 16; p += 16, size -= 16) {
        block(load(p), load(p + 8));
    }
    std::memcpy(tail_, p, size);
    tailSize_ = size;
    return *this;
}

ContentDigest& ContentDigest::text(std::string_view text) {
    const std::uint64_t size = text.size();
    return value(size).add(text);
}

ContentDigest::Value ContentDigest::finish() const {
    ContentDigest last = *this;
    if (last.tailSize_ > 0) {
        // Zero padding alone would make "a" and "a" plus a zero byte equal; length_ in the final
        // mix separates them.
        unsigned char padded[16] = {};
        std::memcpy(padded, last.tail_, last.tailSize_);
        last.block(load(padded), load(padded + 8));
    }
    return Value{mum(last.a_ ^ length_ ^ kEnd0, last.b_ ^ kLane1),
                 mum(last.b_ ^ length_ ^ kEnd1, last.a_ ^ kLane3)};
}

} // namespace platform::content
