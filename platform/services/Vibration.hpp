#pragma once

namespace platform {

// The device's vibration. The desktop build has none, so in the window a request rumbles the
// first connected game pad for that long; every request is also recorded (tests read it).
class Vibration {
public:
    // Readies the device's vibration service; requests work without it too.
    static void Init() { ++inits_; }
    static void Vibrate(int milliseconds);

    static int initCount() { return inits_; }

    static int lastRequest() { return last_; }
    static int requestCount() { return count_; }
    static void resetRecord();

    // Set by the window's input source once game pads can be opened.
    static void setRumbleAvailable(bool available) { rumble_ = available; }

private:
    static inline int last_ = 0;
    static inline int count_ = 0;
    static inline int inits_ = 0;
    static inline bool rumble_ = false;
};

} // namespace platform
