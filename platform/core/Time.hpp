#pragma once

namespace platform {

// Clocks of the running engine. Game time is real time times the time scale; at time scale 0
// nothing that waits in game time advances, while per-frame steps still run with a frame time
// of 0. Inside a fixed step, deltaTime() is the fixed step and time() the fixed-step clock.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float smoothDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float fixedDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    static unsigned long long frameCount();
};

} // namespace platform
