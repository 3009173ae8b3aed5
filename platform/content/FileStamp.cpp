/*
 * Builds file stamps from stat data and decides whether a file has been quiet long enough for its
 * stamp to count as settled. The path overload runs stat and passes the result to the other, which
 * reads the clock itself.
 */
#include "platform/content/FileStamp.hpp"

#include <algorithm>
#include <ctime>
#include <sys/stat.h>

namespace platform::content {

namespace {

std::int64_t nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Two steps of the coarse clock that file times are taken from.
std::int64_t settleTime() {
    // Asked of the system once; if that fails, a full second is used.
    static const std::int64_t margin = [] {
        timespec step{};
        return clock_getres(CLOCK_REALTIME_COARSE, &step) == 0 ? 2 * nanoseconds(step)
                                                               : std::int64_t{1000000000};
    }();
    return margin;
}

} // namespace

FileStamp FileStamp::of(const struct stat& info) {
    FileStamp s;
    s.device = static_cast<std::uint64_t>(info.st_dev);
    s.inode = static_cast<std::uint64_t>(info.st_ino);
    s.bytes = static_cast<std::int64_t>(info.st_size);
    s.modified = nanoseconds(info.st_mtim);
    s.changed = nanoseconds(info.st_ctim);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // With a margin of 8 ms, a file changed 5 ms ago is unsettled and one changed 9 ms ago is
    // settled. A time in the future is unsettled too.
    s.settled = std::max(s.modified, s.changed) + settleTime() < nanoseconds(now);
    return s;
}

std::optional<FileStamp> FileStamp::of(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return of(info);
}

} // namespace platform::content
