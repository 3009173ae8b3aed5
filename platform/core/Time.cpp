/*
 * Static access to the current engine's clocks, time scale and frame settings. Nothing is stored
 * here: apart from the constant fixed step, each call asks Engine::current() afresh.
 */
#include "platform/core/Time.hpp"

#include "platform/core/Engine.hpp"

namespace platform {

float Time::deltaTime() {
    return Engine::current().deltaTime();
}
float Time::unscaledDeltaTime() {
    return Engine::current().unscaledDeltaTime();
}
float Time::smoothDeltaTime() {
    return Engine::current().smoothDeltaTime();
}
float Time::time() {
    // A float loses precision as the clock grows: from 131072 seconds on, neighbouring values are
    // 1/64 s apart. timeAsDouble() skips this cast.
    return static_cast<float>(Engine::current().gameTime());
}
double Time::timeAsDouble() {
    return Engine::current().gameTime();
}
float Time::unscaledTime() {
    return static_cast<float>(Engine::current().unscaledTime());
}
float Time::fixedDeltaTime() {
    return Engine::kFixedDeltaTime;
}
float Time::timeScale() {
    return Engine::current().timeScale();
}
void Time::setTimeScale(float scale) {
    Engine::current().setTimeScale(scale);
}
int Time::targetFrameRate() {
    return Engine::current().targetFrameRate();
}
void Time::setTargetFrameRate(int fps) {
    Engine::current().setTargetFrameRate(fps);
}
unsigned long long Time::frameCount() {
    return Engine::current().frameCount();
}

} // namespace platform
