/*
 * Looks up the snake's head at Start, offers it to ThrownWeapon through Aim, and ends the flight
 * with an explosion on the head or the ground.
 */
#include "actors/SpearThrow.hpp"

#include "level/GameLayers.hpp"
#include "level/GameManager.hpp"
#include "level/GameTags.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"

COIL_REGISTER_COMPONENT(SpearThrow)

void SpearThrow::Reflect(platform::TypeBuilder<SpearThrow>& t) {
    t.inherit<ThrownWeapon>().field("_target", &SpearThrow::_target);
}

void SpearThrow::Start() {
    // This override replaces the base's Start, so the base's own set-up has to be called for.
    ThrownWeapon::Start();
    // Replaces whatever target the content set through the reflected field.
    _target = platform::FindWithTag(GameTags::Head);
}

// Aimed once, at where the head is now: a head that moves on is missed.
const platform::GameObject* SpearThrow::Aim() const {
    return _target.get();
}

void SpearThrow::OnTriggerEnter(platform::GameObject& other) {
    if (other.CompareTag(GameTags::Head)) {
        if (GameManager* gm = GameManager::Instance.get()) {
            gm->DamageMatChange();
        }
        // The spear is moved onto the head with its rotation cleared (w comes first); on the
        // ground it keeps its pose.
        gameObject().setPositionAndRotation(other.position(), glm::quat(1.f, 0.f, 0.f, 0.f));
        Explode(other.position());
        platform::Destroy(gameObject());
    }
    if (other.layer() == GameLayers::Ground) {
        Explode(gameObject().position());
        platform::Destroy(gameObject());
    }
}
