#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace platform {

// Paces the window's frames. Where the swap waits for the display (vsync), frames follow the
// display's refresh and nothing more is done. Where it does not (no swap interval, or one the
// driver takes but does not keep, as a virtual display or a software renderer do), each frame
// ends no sooner than the frame rate allows: the game's target, never above the display's
// refresh. It also keeps every frame's length and the part of it spent drawing, for the log.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    FramePacer(bool vsync, int refreshRate);

    // After a frame: waits as the pacing asks. `targetFrameRate` 0 or less asks for the
    // display's rate; `drawSeconds` is the time spent drawing so far, all frames together.
    void frameDone(int targetFrameRate, double drawSeconds);

    // Whether frames are paced by waiting here (no working vsync).
    bool capped() const { return !vsync_; }
    // "Frames: 600, median 16.7 ms, p99 17.9 ms, drawing 41%, vsync" or similar.
    std::string summary() const;

private:
    static constexpr int kProbeFrames = 30;

    bool vsync_;
    int refreshRate_;
    Clock::time_point last_{};
    Clock::time_point deadline_{};
    bool started_ = false;
    double drawStart_ = 0.0; // drawing time before the first paced frame
    double drawSeconds_ = 0.0;
    double totalSeconds_ = 0.0;
    std::vector<float> frames_; // seconds
};

} // namespace platform
