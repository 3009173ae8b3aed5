#include "platform/render/FramePacer.hpp"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace platform {

FramePacer::FramePacer(bool vsync, int refreshRate)
    : vsync_(vsync), refreshRate_(refreshRate > 0 ? refreshRate : 60) {
    frames_.reserve(1 << 16);
}

void FramePacer::frameDone(int targetFrameRate, double drawSeconds) {
    Clock::time_point now = Clock::now();
    if (!started_) {
        started_ = true; // the first frame carries the load: the pace starts after it
        last_ = now;
        deadline_ = now;
        drawStart_ = drawSeconds;
        return;
    }
    drawSeconds_ = drawSeconds - drawStart_;
    const int rate = targetFrameRate > 0 ? std::min(targetFrameRate, refreshRate_) : refreshRate_;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    if (vsync_ && static_cast<int>(frames_.size()) == kProbeFrames) {
        // A swap that kept the display's pace takes about a refresh; one that returns in far
        // less did not wait, whatever the driver said.
        std::vector<float> probe(frames_.begin(), frames_.end());
        std::nth_element(probe.begin(), probe.begin() + kProbeFrames / 2, probe.end());
        vsync_ = probe[kProbeFrames / 2] > 0.5f / static_cast<float>(refreshRate_);
        deadline_ = now;
    }
    if (!vsync_) {
        deadline_ += period;
        if (deadline_ < now - period) {
            deadline_ = now; // far behind (a load, a stall): start the pace again from here
        } else if (deadline_ > now) {
            std::this_thread::sleep_until(deadline_);
            now = Clock::now();
        }
    }
    const double frame = std::chrono::duration<double>(now - last_).count();
    frames_.push_back(static_cast<float>(frame));
    totalSeconds_ += frame;
    last_ = now;
}

std::string FramePacer::summary() const {
    if (frames_.empty()) {
        return "Frames: none drawn";
    }
    std::vector<float> sorted(frames_);
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) {
        return sorted[std::min(
            sorted.size() - 1,
            static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5))];
    };
    char line[160];
    std::snprintf(line, sizeof line, "Frames: %zu, median %.1f ms, p99 %.1f ms, drawing %.0f%%, %s",
                  frames_.size(), at(0.5) * 1e3, at(0.99) * 1e3,
                  totalSeconds_ > 0 ? 100.0 * drawSeconds_ / totalSeconds_ : 0.0,
                  vsync_ ? "vsync" : "capped");
    return line;
}

} // namespace platform
