/*
 * Copies engine log lines to a file through a sink that lives as long as the object; if the file
 * can't be opened, no sink is added.
 */
#include "app/FileLog.hpp"

#include "platform/core/Log.hpp"

#include <cerrno>
#include <cstring>
#include <string>

namespace app {

FileLog::FileLog(const std::filesystem::path& path) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        status_ = platform::Status::Fail("cannot write the log " + path.string() + ": " +
                                         std::strerror(errno));
        return;
    }
    // The log's sinks run under its lock, one line at a time.
    handle_ = platform::Log::addSink([this](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fputc('\n', file_);
        std::fflush(file_);
    });
}

FileLog::~FileLog() {
    if (file_) {
        // The sink writes through `file_`, so it must go before the file is closed.
        platform::Log::removeSink(handle_);
        std::fclose(file_);
    }
}

} // namespace app
