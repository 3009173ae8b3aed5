/*
 * Keeps one process-wide list of sinks, created on first use, and hands each written line to them
 * in the order they were attached. A capture is one such sink: it copies lines into its own
 * vector, guarded by a second mutex, from construction until destruction.
 */
#include "platform/core/Log.hpp"

#include <algorithm>

namespace platform {

Log::State& Log::state() {
    static State s;
    return s;
}

void Log::write(std::string_view line) {
    State& s = state();
    // This mutex is not recursive, so a sink must not write to the log or add or remove sinks.
    std::lock_guard lock(s.mutex);
    for (auto& [handle, sink] : s.sinks) {
        sink(line);
    }
}

int Log::addSink(Sink sink) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    int handle = s.nextHandle++;
    s.sinks.emplace_back(handle, std::move(sink));
    return handle;
}

void Log::removeSink(int handle) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [handle](const auto& entry) { return entry.first == handle; });
}

LogCapture::LogCapture() {
    handle_ = Log::addSink([this](std::string_view line) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(line);
    });
}

LogCapture::~LogCapture() {
    // Waits for any write in progress, so no sink call can still be using this object afterwards.
    Log::removeSink(handle_);
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::contains(std::string_view line) const {
    return count(line) > 0;
}

std::size_t LogCapture::count(std::string_view line) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count(lines_.begin(), lines_.end(), line));
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

} // namespace platform
