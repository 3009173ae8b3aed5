#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The engine log: plain lines, exactly as game code writes them. Lines go to every sink that
// is attached (the headless runner prints them, the window build writes a file, tests capture
// them). Safe to call from any thread; sinks run under the log's lock.
class Log {
public:
    using Sink = std::function<void(std::string_view)>;

    static void write(std::string_view line);

    // Returns a handle for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int handle);

private:
    struct State {
        std::mutex mutex;
        std::vector<std::pair<int, Sink>> sinks;
        int nextHandle = 1;
    };
    static State& state();
};

// Collects every log line written while it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(std::string_view line) const;
    std::size_t count(std::string_view line) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    int handle_ = 0;
};

} // namespace platform
