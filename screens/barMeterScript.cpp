/*
 * Turns taps into a bar level. A press reloads a short timer; while it runs, Update raises the
 * stored fill, and afterwards drains it, then passes the clamped share to the image and the
 * GameManager. Either of those may be absent without stopping the meter.
 */
#include "screens/barMeterScript.hpp"

#include "level/GameManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/Image.hpp"
#include "screens/AudioManager.hpp"

#include <algorithm>

COIL_REGISTER_COMPONENT(barMeterScript)

void barMeterScript::Reflect(platform::TypeBuilder<barMeterScript>& t) {
    t.field("inside", &barMeterScript::inside)
        .field("timer", &barMeterScript::timer)
        .field("totalfill", &barMeterScript::totalfill)
        .field("fillamount", &barMeterScript::fillamount)
        .field("hand", &barMeterScript::hand);
}

namespace {

constexpr float kRiseSeconds = 0.2f;
constexpr float kRisePerSecond = 40.f;
constexpr float kDrainPerSecond = 120.f;

} // namespace

void barMeterScript::Start() {
    if (platform::GameObject* h = hand.get()) {
        h->SetActive(true);
    }
}

void barMeterScript::Update() {
    const float dt = platform::Time::deltaTime();
    GameManager* gm = GameManager::Instance.get();
    if (platform::Input::GetMouseButtonDown(0)) {
        if (AudioManager* audio = AudioManager::Instance.get()) {
            audio->Button();
        }
        // Set, not added to, so quick taps do not pile up time: the rise ends about 0.2 s after
        // the last one. A lone tap adds about 8, or 0.08 of a totalfill of 100.
        timer = kRiseSeconds;
    }
    if (timer > 0.f) {
        fillamount += kRisePerSecond * dt;
        timer -= dt;
        if (gm) {
            gm->canAddPower = false;
        }
    } else {
        timer = 0.f;
        // Zero is included so that canAddPower turns true with an empty bar too.
        if (fillamount >= 0.f) {
            if (gm) {
                gm->canAddPower = true;
            }
            fillamount -= kDrainPerSecond * dt;
        }
        // Never below empty: a tap always starts its rise from 0.
        if (fillamount < 0.f) {
            fillamount = 0.f;
        }
    }
    // A stored 150 of 100 shows as 1; a totalfill of zero or less shows empty and avoids the
    // division.
    const float shown = totalfill > 0.f ? std::clamp(fillamount / totalfill, 0.f, 1.f) : 0.f;
    if (platform::Image* bar = inside.get()) {
        bar->fillAmount = shown;
    }
    if (gm) {
        gm->sliderPower = shown;
    }
}
