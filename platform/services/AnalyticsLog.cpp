/*
 * Turns each analytics call into one line of JSON that goes to a file, to memory, to both or to
 * neither. The line is built before the lock is taken; counting, writing and keeping then happen
 * under one lock, so the file and the kept lines have the same order.
 */
#include "platform/services/AnalyticsLog.hpp"

#include "platform/core/Log.hpp"

#include <cmath>

namespace platform {

AnalyticsLog::AnalyticsLog(Clock clock) : clock_(std::move(clock)) {}

AnalyticsLog::~AnalyticsLog() {
    if (file_) {
        std::fclose(file_);
    }
}

Status AnalyticsLog::open(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    // Opening again closes the earlier file first. If the new one cannot be opened, calls are
    // still counted and, if asked for, kept.
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    file_ = std::fopen(file.c_str(), "a");
    if (!file_) {
        return Status::Fail("cannot write the analytics record " + file.string());
    }
    failed_ = false;
    return Status::Ok();
}

void AnalyticsLog::keepLines(bool keep) {
    std::lock_guard lock(mutex_);
    keep_ = keep;
}

void AnalyticsLog::record(std::string_view service, std::string_view call, const Args& args) {
    Args line = Args::object();
    line["service"] = service;
    line["call"] = call;
    const double t = clock_ ? clock_() : 0.0;
    // Rounded to whole milliseconds: 12.34567 is written as 12.346.
    line["time"] = std::round(t * 1000.0) / 1000.0;
    for (const auto& [name, value] : args.items()) {
        line[name] = value;
    }
    std::string text = line.dump();
    std::lock_guard lock(mutex_);
    ++count_;
    if (file_) {
        text.push_back('\n');
        const bool ok = std::fwrite(text.data(), 1, text.size(), file_) == text.size() &&
                        std::fflush(file_) == 0;
        // The line break belongs to the file only; kept lines end without it.
        text.pop_back();
        if (!ok && !failed_) {
            // Said once: a full disk must not flood the log.
            failed_ = true;
            Log::write("The analytics record could not be written");
        }
    }
    if (keep_) {
        lines_.push_back(std::move(text));
    }
}

std::vector<std::string> AnalyticsLog::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::size_t AnalyticsLog::recorded() const {
    std::lock_guard lock(mutex_);
    return count_;
}

} // namespace platform
