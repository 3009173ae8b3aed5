#include "platform/storage/FolderLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

namespace platform {

namespace {

namespace fs = std::filesystem;

// The holder writes its process id into the file, for the message the next one gets. The text
// is read as a plain number or not at all: the file may be half-written at this very moment.
std::string holderOf(int fd) {
    char text[24] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) {
        return {};
    }
    std::string pid;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        pid += text[i];
    }
    return pid;
}

void recordHolder(int fd) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (ftruncate(fd, 0) == 0) {
        (void)!pwrite(fd, pid.data(), pid.size(), 0);
    }
}

} // namespace

Result<FolderLock> FolderLock::Acquire(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        return Status::Fail("could not create the saved progress folder " + folder.string() + ": " +
                            ec.message());
    }
    fs::path file = folder / kFileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Status::Fail("could not open " + file.string() + ": " + std::strerror(errno));
    }
    int rc = 0;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int why = errno;
        std::string message;
        if (why == EWOULDBLOCK) {
            const std::string pid = holderOf(fd);
            message = "the saved progress folder " + folder.string() +
                      " is in use by another running game" +
                      (pid.empty() ? std::string() : " (process " + pid + ")") +
                      "; close it first, or give this one another folder with --save DIR";
        } else {
            message = "could not lock " + file.string() + ": " + std::strerror(why);
        }
        ::close(fd);
        return Status::Fail(message);
    }
    recordHolder(fd);
    return FolderLock(fd, std::move(file));
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), file_(std::move(other.file_)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        file_ = std::move(other.file_);
    }
    return *this;
}

FolderLock::~FolderLock() {
    release();
}

void FolderLock::release() {
    // The file stays: removing it could let two games lock two different files of one name.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace platform
