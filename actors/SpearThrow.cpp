#include "actors/SpearThrow.hpp"

#include "actors/BallisticArc.hpp"
#include "level/GameLayers.hpp"
#include "level/GameManager.hpp"
#include "level/GameTags.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Rigidbody.hpp"

COIL_REGISTER_COMPONENT(SpearThrow)

namespace {
constexpr float kFlightTime = 0.5f;
constexpr float kNoseTurnRate = 5.f;
} // namespace

void SpearThrow::Reflect(platform::TypeBuilder<SpearThrow>& t) {
    t.field("_rb", &SpearThrow::_rb)
        .field("_target", &SpearThrow::_target)
        .field("_isThrow", &SpearThrow::_isThrow)
        .field("explosionPrefab", &SpearThrow::explosionPrefab);
}

glm::vec3 SpearThrow::CalculateVelocity(const glm::vec3& target, const glm::vec3& origin,
                                        float time) {
    return BallisticArc::LaunchVelocity(target, origin, time);
}

void SpearThrow::Start() {
    _rb = GetComponent<platform::Rigidbody>();
    _target = platform::FindWithTag(GameTags::Head);
}

void SpearThrow::FixedUpdate() {
    platform::Rigidbody* rb = _rb.get();
    if (!rb) {
        return;
    }
    if (_isThrow) {
        BallisticArc::NoseAlongPath(gameObject(), *rb, platform::Time::deltaTime() * kNoseTurnRate);
        return;
    }
    // Aimed once, at where the head is now: a head that moves on is missed.
    const platform::GameObject* target = _target.get();
    if (!target) {
        return;
    }
    BallisticArc::Launch(
        gameObject(), *rb,
        CalculateVelocity(target->position(), gameObject().position(), kFlightTime));
    _isThrow = true;
}

void SpearThrow::OnTriggerEnter(platform::GameObject& other) {
    if (other.CompareTag(GameTags::Head)) {
        if (GameManager* gm = GameManager::Instance.get()) {
            gm->DamageMatChange();
        }
        gameObject().setPositionAndRotation(other.position(), glm::quat(1.f, 0.f, 0.f, 0.f));
        if (explosionPrefab) {
            platform::Instantiate(explosionPrefab, other.position());
        }
        platform::Destroy(gameObject());
    }
    if (other.layer() == GameLayers::Ground) {
        if (explosionPrefab) {
            platform::Instantiate(explosionPrefab, gameObject().position());
        }
        platform::Destroy(gameObject());
    }
}
