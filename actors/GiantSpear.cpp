#include "actors/GiantSpear.hpp"

#include "actors/BallisticArc.hpp"
#include "actors/BossPredictedFight.hpp"
#include "level/GameLayers.hpp"
#include "level/GameManager.hpp"
#include "level/GameTags.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Rigidbody.hpp"

COIL_REGISTER_COMPONENT(GiantSpear)

namespace {
constexpr float kFlightTime = 0.5f;
constexpr float kNoseTurnRate = 5.f;

void deleteMarker() {
    if (BossPredictedFight* fight = BossPredictedFight::instance.get()) {
        fight->DeleteReference();
    }
}
} // namespace

void GiantSpear::Reflect(platform::TypeBuilder<GiantSpear>& t) {
    t.field("_rb", &GiantSpear::_rb)
        .field("_isThrow", &GiantSpear::_isThrow)
        .field("explosionPrefab", &GiantSpear::explosionPrefab);
}

glm::vec3 GiantSpear::CalculateVelocity(const glm::vec3& target, const glm::vec3& origin,
                                        float time) {
    return BallisticArc::LaunchVelocity(target, origin, time);
}

void GiantSpear::Start() {
    _rb = GetComponent<platform::Rigidbody>();
}

void GiantSpear::FixedUpdate() {
    platform::Rigidbody* rb = _rb.get();
    if (!rb) {
        return;
    }
    if (_isThrow) {
        BallisticArc::NoseAlongPath(gameObject(), *rb, platform::Time::deltaTime() * kNoseTurnRate);
        return;
    }
    // Without a marker (the boss died, or a hammer already took it) the hammer waits; under its
    // own weight it then falls to the ground and ends there.
    const BossPredictedFight* fight = BossPredictedFight::instance.get();
    const platform::GameObject* marker = fight ? fight->refIndicator.get() : nullptr;
    if (!marker) {
        return;
    }
    BallisticArc::Launch(
        gameObject(), *rb,
        CalculateVelocity(marker->position(), gameObject().position(), kFlightTime));
    _isThrow = true;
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
    gameObject().setPositionAndRotation(other.position(), glm::quat(1.f, 0.f, 0.f, 0.f));
    Explode(other.position());
    deleteMarker();
    platform::Destroy(gameObject());
}

void GiantSpear::Explode(const glm::vec3& at) {
    if (explosionPrefab) {
        platform::Instantiate(explosionPrefab, at);
    }
}
