/*
 * Carries a weapon from waiting to flight, with _isThrow as the switch between the two. Start
 * caches the body, each physics step then asks the subclass's Aim() for a target, and the first
 * step that gets one launches. From then on the steps only turn the nose. Explode is left for
 * subclasses to call.
 */
#include "actors/ThrownWeapon.hpp"

#include "actors/BallisticArc.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/physics/Rigidbody.hpp"

namespace {
constexpr float kFlightTime = 0.5f;
constexpr float kNoseTurnRate = 5.f;
} // namespace

void ThrownWeapon::Reflect(platform::TypeBuilder<ThrownWeapon>& t) {
    t.field("_rb", &ThrownWeapon::_rb)
        .field("_isThrow", &ThrownWeapon::_isThrow)
        .field("explosionPrefab", &ThrownWeapon::explosionPrefab);
}

glm::vec3 ThrownWeapon::CalculateVelocity(const glm::vec3& target, const glm::vec3& origin,
                                          float time) {
    return BallisticArc::LaunchVelocity(target, origin, time);
}

void ThrownWeapon::Start() {
    _rb = GetComponent<platform::Rigidbody>();
}

void ThrownWeapon::FixedUpdate() {
    platform::Rigidbody* rb = _rb.get();
    if (!rb) {
        return;
    }
    if (_isThrow) {
        BallisticArc::NoseAlongPath(gameObject(), *rb, platform::Time::deltaTime() * kNoseTurnRate);
        return;
    }
    const platform::GameObject* aim = Aim();
    if (!aim) {
        return;
    }
    // The velocity is worked out once, from both positions at this step, so a target that moves
    // afterwards does not bend the flight.
    BallisticArc::Launch(gameObject(), *rb,
                         CalculateVelocity(aim->position(), gameObject().position(), kFlightTime));
    _isThrow = true;
}

void ThrownWeapon::Explode(const glm::vec3& at) {
    if (explosionPrefab) {
        platform::Instantiate(explosionPrefab, at);
    }
}
