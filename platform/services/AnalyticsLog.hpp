#pragma once

#include "platform/core/Status.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The record of every call the game makes into an analytics service, one JSON object a line,
// in the order made: `service`, `call`, `time` (seconds of the run), then the call's arguments
// by name. The simulated clients write here; a service key is never an argument.
class AnalyticsLog {
public:
    using Clock = std::function<double()>;
    using Args = nlohmann::ordered_json;
    static constexpr std::string_view kFileName = "analytics.jsonl";

    explicit AnalyticsLog(Clock clock = {});
    ~AnalyticsLog();
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    // Appends every later line to `file` (created when missing), each flushed as it is written.
    Status open(const std::filesystem::path& file);
    // Also keeps the lines in memory (tests).
    void keepLines(bool keep);

    void record(std::string_view service, std::string_view call, const Args& args = Args::object());

    std::vector<std::string> lines() const;
    std::size_t recorded() const;

private:
    Clock clock_;
    mutable std::mutex mutex_;
    std::FILE* file_ = nullptr;
    bool keep_ = false;
    bool failed_ = false;
    std::size_t count_ = 0;
    std::vector<std::string> lines_;
};

} // namespace platform
