#pragma once

namespace platform {

class Engine;

// Holds the running engine's time scale at a value for as long as it lives (or until reset):
// a pause holds 0. The game's own scale is kept underneath, so letting go restores exactly
// what was in force (an ad's 0, a slow-motion finish's scale), or what the game set meanwhile.
// A hold that outlives its engine does nothing.
class TimeScaleHold {
public:
    TimeScaleHold() = default;
    explicit TimeScaleHold(float scale);
    ~TimeScaleHold() { reset(); }
    TimeScaleHold(TimeScaleHold&& other) noexcept;
    TimeScaleHold& operator=(TimeScaleHold&& other) noexcept;
    TimeScaleHold(const TimeScaleHold&) = delete;
    TimeScaleHold& operator=(const TimeScaleHold&) = delete;

    void reset();
    bool held() const { return id_ != 0; }

private:
    Engine* engine_ = nullptr;
    int id_ = 0;
};

} // namespace platform
