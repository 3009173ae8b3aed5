/*
 * Gives ThrownWeapon its target, the marker held by BossPredictedFight, and decides which contacts
 * end the flight. OnTriggerEnter sorts contacts by tag and then by layer. An ending leaves an
 * explosion, has the fight drop its marker and destroys the hammer; a snake hit also shrinks the
 * snake through GameManager.
 */
#include "actors/GiantSpear.hpp"

#include "actors/BossPredictedFight.hpp"
#include "level/GameLayers.hpp"
#include "level/GameManager.hpp"
#include "level/GameTags.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"

COIL_REGISTER_COMPONENT(GiantSpear)

namespace {
// The fight may be gone by the time the hammer lands; the landing then goes on without it.
void deleteMarker() {
    if (BossPredictedFight* fight = BossPredictedFight::instance.get()) {
        fight->DeleteReference();
    }
}
} // namespace

void GiantSpear::Reflect(platform::TypeBuilder<GiantSpear>& t) {
    t.inherit<ThrownWeapon>();
}

// Without a marker (the boss died, or a hammer already took it) the hammer waits; under its own
// weight it then falls to the ground and ends there.
const platform::GameObject* GiantSpear::Aim() const {
    const BossPredictedFight* fight = BossPredictedFight::instance.get();
    return fight ? fight->refIndicator.get() : nullptr;
}

void GiantSpear::OnTriggerEnter(platform::GameObject& other) {
    if (other.CompareTag(GameTags::Head)) {
        HitSnake(other);
    }
    if (other.CompareTag(GameTags::Player)) {
        HitSnake(other);
    }
    if (other.CompareTag(GameTags::PredictedPos)) {
        platform::Log::write("Collided perfectly");
        // The explosion goes to the marker's position, the point aimed at, while a ground landing
        // uses the hammer's own position.
        Explode(other.position());
        deleteMarker();
        platform::Destroy(gameObject());
    }
    if (other.layer() == GameLayers::Ground) {
        Explode(gameObject().position());
        deleteMarker();
        platform::Destroy(gameObject());
    }
}

void GiantSpear::HitSnake(platform::GameObject& other) {
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->SizeDecreaseByTargets();
    }
    // The hammer is moved onto the part it hit and its rotation reset: glm's quaternion
    // constructor takes w first, so 1, 0, 0, 0 is no rotation.
    gameObject().setPositionAndRotation(other.position(), glm::quat(1.f, 0.f, 0.f, 0.f));
    Explode(other.position());
    deleteMarker();
    platform::Destroy(gameObject());
}
