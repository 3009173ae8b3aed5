#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

struct stat;

namespace platform::content {

// What the system says of a file, which changes whenever its bytes do: its device, inode and
// length, and the times of its last write and last change. A program can set a file's write
// time back, never its change time, and a file replaced by another has another inode.
//
// The times come from a clock that moves in steps, so a second write within the step of the
// first could leave the same stamp: a stamp vouches for the bytes read after it was taken only
// when the file's last change was at least two steps before (settled), for then any later write
// carries a later time.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t bytes = 0;
    std::int64_t modified = 0; // nanoseconds
    std::int64_t changed = 0;  // nanoseconds
    // Whether the file had not changed for two steps of the clock when the stamp was taken.
    bool settled = false;

    static FileStamp of(const struct stat& info);
    // Empty when there is no such file.
    static std::optional<FileStamp> of(const std::filesystem::path& path);

    // The same file with the same bytes, as far as the system can tell.
    bool same(const FileStamp& other) const {
        return device == other.device && inode == other.inode && bytes == other.bytes &&
               modified == other.modified && changed == other.changed;
    }
};

} // namespace platform::content
