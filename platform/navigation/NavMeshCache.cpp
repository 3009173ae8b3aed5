/*
 * Wraps the baker in a lookup on disk. A digest of the input names the file and is also stored
 * inside it; a file that decodes under that digest is returned, and anything else leads to a fresh
 * bake that is encoded and written. The encoder and decoder must walk the same fields in the same
 * order, since the format is raw memory with no field tags. The folder is a single setting shared
 * by the whole process, and while it is empty the disk is left alone.
 */
#include "platform/navigation/NavMeshCache.hpp"

#include "platform/core/CacheFolder.hpp"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

// The key covers only the input, so a change to the file layout, or to what the baker makes of the
// same input, needs different bytes here; otherwise old files still pass every check.
constexpr char kMagic[8] = {'C', 'O', 'I', 'L', 'N', 'A', 'V', '1'};

fs::path& configured() {
    static fs::path folder;
    return folder;
}

// Two independent 64-bit digests of the same bytes.
struct Digest {
    std::uint64_t a = 0xcbf29ce484222325ull; // FNV-1a
    std::uint64_t b = 0x9e3779b97f4a7c15ull;

    // Feeding bytes in several calls gives the same digest as feeding them joined in one. The + 1
    // lets a zero byte change `b` even when `b` is zero.
    void add(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            a = (a ^ p[i]) * 0x100000001b3ull;
            b = (b + p[i] + 1) * 0xff51afd7ed558ccdull;
            b ^= b >> 29;
        }
    }
    // Hashes the object's memory as it lies, so T must have no padding bytes.
    template <class T> void value(const T& v) { add(&v, sizeof v); }
};

// A new setting that affects the mesh must be added here, or a changed value would bring back a
// mesh baked with the old one.
Digest inputDigest(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices,
                   const NavMeshBaker::Settings& s) {
    Digest d;
    // The counts mark where each array ends. Without them, one vertex (12 bytes) could pass for
    // three indices with the same bytes.
    d.value(vertices.size());
    d.add(vertices.data(), vertices.size() * sizeof(glm::vec3));
    d.value(indices.size());
    d.add(indices.data(), indices.size() * sizeof(int));
    // Every setting but the number of threads, which does not change the result.
    for (float f : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb,
                    s.agentMaxSlope, s.minRegionArea, s.edgeMaxLength, s.edgeMaxError,
                    s.detailSampleDistance, s.detailSampleMaxError}) {
        d.value(f);
    }
    d.value(s.tileCells);
    d.value(s.maxCellsPerSide);
    return d;
}

class Writer {
public:
    template <class T> void value(const T& v) { bytes(&v, sizeof v); }
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const char*>(data);
        out.insert(out.end(), p, p + size);
    }
    std::string out;
};

class Reader {
public:
    explicit Reader(const std::string& in) : in_(in) {}
    template <class T> bool value(T& v) { return bytes(&v, sizeof v); }
    bool bytes(void* data, std::size_t size) {
        // `at_` never passes the end, so this subtraction cannot wrap, whereas `at_ + size` could
        // for a huge size.
        if (in_.size() - at_ < size) {
            return false;
        }
        std::memcpy(data, in_.data() + at_, size);
        at_ += size;
        return true;
    }
    std::size_t left() const { return in_.size() - at_; }

private:
    // Only a reference: the string must outlive the reader.
    const std::string& in_;
    std::size_t at_ = 0;
};

std::string encode(const Digest& key, const NavMeshBaker::Result& r) {
    Writer w;
    w.bytes(kMagic, sizeof kMagic);
    w.value(key.a);
    w.value(key.b);
    w.value(r.origin);
    w.value(r.tileSize);
    w.value(r.tilesX);
    w.value(r.tilesZ);
    w.value(r.polygons);
    w.value(r.maxTilePolygons);
    w.value(r.cellSize);
    w.value(static_cast<std::uint64_t>(r.tiles.size()));
    for (const NavMeshBaker::Tile& t : r.tiles) {
        w.value(t.x);
        w.value(t.z);
        w.value(t.polygons);
        w.value(static_cast<std::uint64_t>(t.data.size()));
        w.bytes(t.data.data(), t.data.size());
    }
    // Covers everything written so far, magic and key included, but not the 16 bytes it adds
    // itself.
    Digest whole;
    whole.add(w.out.data(), w.out.size());
    w.value(whole.a);
    w.value(whole.b);
    return w.out;
}

// On failure `r` may be partly filled, so the caller must discard it.
bool decode(const std::string& in, const Digest& key, NavMeshBaker::Result& r) {
    constexpr std::size_t kTail = 2 * sizeof(std::uint64_t);
    // At least 8 + 16 = 24 bytes, which keeps the `in.size() - kTail` below from wrapping.
    if (in.size() < sizeof kMagic + kTail || std::memcmp(in.data(), kMagic, sizeof kMagic) != 0) {
        return false;
    }
    Digest whole;
    whole.add(in.data(), in.size() - kTail);
    std::uint64_t tail[2];
    std::memcpy(tail, in.data() + in.size() - kTail, kTail);
    if (tail[0] != whole.a || tail[1] != whole.b) {
        return false;
    }
    const std::string body = in.substr(0, in.size() - kTail);
    Reader rd(body);
    char magic[sizeof kMagic];
    std::uint64_t a = 0, b = 0, count = 0;
    if (!rd.bytes(magic, sizeof magic) || !rd.value(a) || !rd.value(b) || a != key.a ||
        b != key.b) {
        return false;
    }
    if (!rd.value(r.origin) || !rd.value(r.tileSize) || !rd.value(r.tilesX) ||
        !rd.value(r.tilesZ) || !rd.value(r.polygons) || !rd.value(r.maxTilePolygons) ||
        !rd.value(r.cellSize) || !rd.value(count)) {
        return false;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        NavMeshBaker::Tile t;
        std::uint64_t size = 0;
        // The size is checked before the resize, so a wrong one cannot request a huge allocation,
        // and the read after it cannot fall short.
        if (!rd.value(t.x) || !rd.value(t.z) || !rd.value(t.polygons) || !rd.value(size) ||
            size > rd.left()) {
            return false;
        }
        t.data.resize(static_cast<std::size_t>(size));
        rd.bytes(t.data.data(), t.data.size());
        r.tiles.push_back(std::move(t));
    }
    return rd.left() == 0;
}

// Fills from the right and keeps leading zeros: 0x2f gives fourteen zeros, then "2f". File names
// thus have a fixed length.
std::string hex(std::uint64_t v) {
    static const char* digits = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) {
        s[static_cast<std::size_t>(i)] = digits[v & 15u];
    }
    return s;
}

} // namespace

fs::path NavMeshCache::DefaultFolder() {
    return cacheFolder("navmesh");
}

void NavMeshCache::setFolder(fs::path folder) {
    configured() = std::move(folder);
}

const fs::path& NavMeshCache::folder() {
    return configured();
}

NavMeshBaker::Result NavMeshCache::bake(const std::vector<glm::vec3>& vertices,
                                        const std::vector<int>& indices,
                                        const NavMeshBaker::Settings& settings) {
    const fs::path& dir = configured();
    if (dir.empty()) {
        return NavMeshBaker::bake(vertices, indices, settings);
    }
    const Digest key = inputDigest(vertices, indices, settings);
    const fs::path file = dir / (hex(key.a) + hex(key.b) + ".nav");
    {
        std::ifstream in(file, std::ios::binary);
        if (in) {
            const std::string bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
            NavMeshBaker::Result kept;
            if (!in.bad() && decode(bytes, key, kept)) {
                return kept;
            }
        }
    }
    NavMeshBaker::Result baked = NavMeshBaker::bake(vertices, indices, settings);
    std::error_code ec;
    fs::create_directories(dir, ec);
    // In the same folder as the final file, so the rename stays within one file system; the
    // process id keeps concurrent runs off each other's partial file.
    const fs::path partial = file.string() + "." + std::to_string(::getpid()) + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        const std::string bytes = encode(key, baked);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes, so the check below also catches errors that appear only then, such as a
        // full disk.
        out.close();
        if (!out) {
            fs::remove(partial, ec);
            return baked;
        }
    }
    fs::rename(partial, file, ec);
    if (ec) {
        fs::remove(partial, ec);
    }
    return baked;
}

} // namespace platform
