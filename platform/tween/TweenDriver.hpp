#pragma once

namespace platform {

// The value a tween changes: how its start is read and how a point of a cycle is written.
// The timing (delay, ease, loops) belongs to TweenCore; a driver only knows its value.
class TweenDriver {
public:
    virtual ~TweenDriver() = default;
    // The tween starts playing (its delay is over): read the start value. With `relative` the
    // end value given at creation is an offset from that start.
    virtual void begin(bool relative) = 0;
    // Writes the value at eased progress `t` of a cycle (exactly 0 or 1 at the ends; back and
    // elastic curves go beyond in between). `cycle` is the number of cycles an incremental loop
    // has already added; 0 otherwise.
    virtual void write(float t, int cycle) = 0;
};

} // namespace platform
