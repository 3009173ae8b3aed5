/*
 * Remembers the width and height of pictures between runs in one binary file that ends in a digest
 * of its contents. setFile() names the file, the first find() reads it into one map, find() and
 * record() gather what this run has seen in a second, and save() merges the two and writes the
 * result. They share one State and hold its mutex while they work. A find() has to come before the
 * first save(), since nothing else brings the old file into the merge.
 */
#include "platform/render/ImageFileSizes.hpp"

#include "platform/core/CacheFolder.hpp"

#include "platform/content/ContentDigest.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <unistd.h>
#include <unordered_map>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'C', 'O', 'I', 'L', 'P', 'I', 'C', 'S'};
constexpr std::uint32_t kVersion = 1;
// The digest's parts a and b, which write() puts last; this must equal their two sizes together.
constexpr std::size_t kDigestBytes = 16;

using content::FileStamp;

struct Kept {
    FileStamp stamp;
    ImageFileSizes::Size size;
};

struct State {
    std::mutex mutex;
    fs::path file;
    bool loaded = false;
    std::unordered_map<std::string, Kept> kept; // as read from the file
    std::unordered_map<std::string, Kept> used; // asked for in this run, and still true
    bool changed = false;                       // the file no longer says what this run found
};

State& state() {
    static State s;
    return s;
}

// Copies with memcpy because a value may start at a byte offset that is unaligned for its type.
// When too few bytes are left, nothing is consumed.
template <class T> bool take(std::string_view& in, T& v) {
    if (in.size() < sizeof v) {
        return false;
    }
    std::memcpy(&v, in.data(), sizeof v);
    in.remove_prefix(sizeof v);
    return true;
}

// Writes the value as it lies in memory, so the file has this machine's byte order; T must be
// trivially copyable.
template <class T> void put(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

std::unordered_map<std::string, Kept> read(const fs::path& file) {
    std::unordered_map<std::string, Kept> out;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened gives no bytes and ends here too. The minimum of 8 + 16 = 24
    // bytes keeps the digest copies below inside the buffer.
    if (bytes.size() < sizeof kMagic + kDigestBytes ||
        std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        return out;
    }
    const std::string_view whole(bytes.data(), bytes.size() - kDigestBytes);
    content::ContentDigest::Value tail;
    std::memcpy(&tail.a, bytes.data() + whole.size(), sizeof tail.a);
    std::memcpy(&tail.b, bytes.data() + whole.size() + sizeof tail.a, sizeof tail.b);
    if (content::ContentDigest::of(whole) != tail) {
        return out;
    }
    std::string_view rest = whole.substr(sizeof kMagic);
    std::uint32_t version = 0;
    std::uint32_t count = 0;
    if (!take(rest, version) || version != kVersion || !take(rest, count)) {
        return out;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t length = 0;
        Kept k;
        if (!take(rest, length) || rest.size() < length) {
            return {};
        }
        std::string path(rest.substr(0, length));
        rest.remove_prefix(length);
        // The same fields in the same order as in write(); changing them means changing both and
        // raising kVersion, so that old files are ignored. The stamp's settled flag is not stored.
        if (!take(rest, k.stamp.device) || !take(rest, k.stamp.inode) ||
            !take(rest, k.stamp.bytes) || !take(rest, k.stamp.modified) ||
            !take(rest, k.stamp.changed) || !take(rest, k.size.width) ||
            !take(rest, k.size.height)) {
            return {};
        }
        out.insert_or_assign(std::move(path), k);
    }
    // Bytes left over mean that the count and the contents disagree, so nothing is used.
    return rest.empty() ? out : std::unordered_map<std::string, Kept>();
}

void write(const fs::path& file, const std::unordered_map<std::string, Kept>& entries) {
    std::string out(kMagic, sizeof kMagic);
    put(out, kVersion);
    put(out, static_cast<std::uint32_t>(entries.size()));
    for (const auto& [path, k] : entries) {
        put(out, static_cast<std::uint32_t>(path.size()));
        out += path;
        put(out, k.stamp.device);
        put(out, k.stamp.inode);
        put(out, k.stamp.bytes);
        put(out, k.stamp.modified);
        put(out, k.stamp.changed);
        put(out, k.size.width);
        put(out, k.size.height);
    }
    const content::ContentDigest::Value d = content::ContentDigest::of(out);
    put(out, d.a);
    put(out, d.b);

    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // In the same folder, so the rename need not cross file systems, and with the process id, so
    // two processes saving at once do not write into each other's partial file.
    const fs::path partial = file.string() + "." + std::to_string(::getpid()) + ".part";
    {
        std::ofstream stream(partial, std::ios::binary | std::ios::trunc);
        stream.write(out.data(), static_cast<std::streamsize>(out.size()));
        // Closed before the test, because the last buffered bytes are written only now and that
        // can fail too.
        stream.close();
        if (!stream) {
            fs::remove(partial, ec);
            return;
        }
    }
    fs::rename(partial, file, ec);
    if (ec) {
        fs::remove(partial, ec);
    }
}

} // namespace

fs::path ImageFileSizes::DefaultFile() {
    return cacheFolder("pictures");
}

// Forgets what was gathered for the former file without writing it; call save() first to keep it.
void ImageFileSizes::setFile(fs::path file) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.file = std::move(file);
    s.loaded = false;
    s.kept.clear();
    s.used.clear();
    s.changed = false;
}

std::optional<ImageFileSizes::Size> ImageFileSizes::find(const std::string& path,
                                                         const FileStamp& stamp) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file.empty()) {
        return std::nullopt;
    }
    if (!s.loaded) {
        // Set before reading, so a missing or damaged file is tried once, not at each look-up.
        s.loaded = true;
        s.kept = read(s.file);
    }
    // Only kept is searched: a size recorded in this run is found once save() has moved it there.
    const auto it = s.kept.find(path);
    if (it == s.kept.end()) {
        return std::nullopt;
    }
    if (!it->second.stamp.same(stamp)) {
        // The outdated entry stays in kept; the changed flag makes save() rewrite the file, and
        // its own stamp check drops the entry.
        s.used.erase(path);
        s.changed = true;
        return std::nullopt;
    }
    s.used.insert_or_assign(path, it->second);
    return it->second.size;
}

void ImageFileSizes::record(const std::string& path, const FileStamp& stamp, Size size) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file.empty()) {
        return;
    }
    if (stamp.settled) {
        s.used.insert_or_assign(path, Kept{stamp, size});
    } else {
        s.used.erase(path);
    }
    s.changed = true;
}

void ImageFileSizes::save() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file.empty() || !s.changed) {
        return;
    }
    // What this run did not ask for stays while it is still true, so that runs of other content
    // folders do not undo each other; a picture that is gone or changed is left out.
    std::unordered_map<std::string, Kept> entries = s.used;
    for (const auto& [path, k] : s.kept) {
        if (entries.count(path)) {
            continue;
        }
        if (const std::optional<FileStamp> now = FileStamp::of(path); now && now->same(k.stamp)) {
            entries.emplace(path, k);
        }
    }
    write(s.file, entries);
    // The merged entries become the kept ones, so a later save() starts from them and checks their
    // stamps again.
    s.kept = std::move(entries);
    s.used.clear();
    s.changed = false;
}

} // namespace platform
