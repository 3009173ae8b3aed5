#pragma once

#include "platform/core/Status.hpp"

#include <filesystem>
#include <string_view>

namespace platform {

// Keeps a saved-progress folder for one running game. Two games on one folder would each write
// back the totals they read at their start and lose each other's gold, so the second is
// refused. The hold is an advisory lock (flock) on a file in the folder, which the system
// drops when the holder ends in any way, so a killed game never leaves the folder locked.
// Only games take it: `coil save` works beside a running game, since every write of the store
// is one transaction of its own.
class FolderLock {
public:
    static constexpr std::string_view kFileName = "game.lock";

    // Takes the folder (creating it when missing) or fails at once, without waiting, with a
    // message that names the folder and, when known, the process that holds it.
    static Result<FolderLock> Acquire(const std::filesystem::path& folder);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    const std::filesystem::path& file() const { return file_; }

private:
    FolderLock(int fd, std::filesystem::path file) : fd_(fd), file_(std::move(file)) {}
    void release();

    int fd_ = -1;
    std::filesystem::path file_;
};

} // namespace platform
