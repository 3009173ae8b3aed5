#pragma once

#include "platform/core/Status.hpp"

#include <cstdio>
#include <filesystem>

namespace app {

// Writes the engine log to a file while it lives (the windowed game's coil.log, next to the
// saved progress), each line on disk as soon as it is written: a game that is killed or crashes
// leaves every line it logged behind. The file starts empty each run.
class FileLog {
public:
    explicit FileLog(const std::filesystem::path& path);
    ~FileLog();
    FileLog(const FileLog&) = delete;
    FileLog& operator=(const FileLog&) = delete;

    // Why there is no file, if there is none.
    const platform::Status& status() const { return status_; }

private:
    std::FILE* file_ = nullptr;
    int handle_ = 0;
    platform::Status status_ = platform::Status::Ok();
};

} // namespace app
