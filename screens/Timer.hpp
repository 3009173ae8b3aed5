#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {
class Text;
struct FieldInfo;
} // namespace platform

// The countdown of a timed level: it runs in physics steps from the player's first touch, shows
// the whole seconds left, freezes once the level is won, and fails the level when it reaches 0
// (again every step after, which the defeat takes as one).
class Timer : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<Timer>& t);

    float timer = 30.f;
    int refTimer = 0;
    platform::Ref<platform::Text> timerText;

    void Start() override;
    void FixedUpdate() override;

private:
    // Whether the player has touched to begin: the started flag of the snake's steering, which
    // sits above the screens and is read by its registered name.
    bool PlayStarted();
    void Show();

    platform::Ref<platform::Component> _steering;
    const platform::FieldInfo* _started = nullptr;
};
