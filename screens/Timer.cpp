/*
 * Counts the level's time down in fixed steps, shows it in whole seconds and marks the level
 * failed at zero. The countdown waits for a flag on the steering component, which is found by name
 * through the type registry, so this code needs none of its headers. A victory stops it.
 */
#include "screens/Timer.hpp"

#include "level/GameManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/ui/Text.hpp"

#include <cmath>
#include <string>
#include <string_view>

COIL_REGISTER_COMPONENT(Timer)

void Timer::Reflect(platform::TypeBuilder<Timer>& t) {
    t.field("timer", &Timer::timer)
        .field("refTimer", &Timer::refTimer)
        .field("timerText", &Timer::timerText);
}

namespace {

constexpr std::string_view kSteeringType = "SnakeMovement";
constexpr std::string_view kStartedField = "isAbilitiesDisabled";

// Drops the fraction towards zero: 59.98 shows as 59, and 0.4 already shows as 0 while time is
// left.
int wholeSeconds(float seconds) {
    return static_cast<int>(std::trunc(seconds));
}

} // namespace

void Timer::Start() {
    refTimer = wholeSeconds(timer);
    Show();
}

void Timer::Show() {
    if (platform::Text* label = timerText.get()) {
        label->text = std::to_string(refTimer);
    }
}

// Keeps the component and field once found; the search runs again only when the component
// reference is empty.
bool Timer::PlayStarted() {
    if (!_steering) {
        const platform::TypeInfo* type = platform::TypeRegistry::instance().find(kSteeringType);
        if (!type || !type->findOn || !platform::Engine::exists()) {
            return false;
        }
        platform::Component* found = nullptr;
        // The walk has no early exit, so `found` keeps the first match.
        platform::Engine::current().forEachObject([&](platform::GameObject& o) {
            if (!found && !o.isDestroyed()) {
                found = type->findOn(o);
            }
        });
        _steering = found;
        _started = nullptr;
        if (!found) {
            return false;
        }
    }
    platform::Component* steering = _steering.get();
    if (!_started) {
        const platform::TypeInfo* type = steering->typeInfo();
        const platform::FieldInfo* field = type ? type->field(kStartedField) : nullptr;
        // The cast below is unchecked, so any kind but Bool must be turned away here.
        if (!field || field->type.kind != platform::FieldKind::Bool) {
            return false;
        }
        _started = field;
    }
    return *static_cast<const bool*>(_started->address(*steering));
}

void Timer::FixedUpdate() {
    GameManager* gm = GameManager::Instance.get();
    if ((gm && gm->isVictory) || !PlayStarted()) {
        return;
    }
    timer -= platform::Time::deltaTime();
    refTimer = wholeSeconds(timer);
    Show();
    // Later steps land here again, so the time stays at 0.
    if (timer <= 0.f) {
        timer = 0.f;
        if (gm) {
            gm->isLevelFailed = true;
        }
    }
}
