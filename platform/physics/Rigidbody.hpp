#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace platform {

class PhysicsWorld;

namespace physics_detail {
struct BodyRecord;
class WorldImpl;
} // namespace physics_detail

// How a push is given to a body.
enum class ForceMode {
    Force,          // a force (mass units) acting for one physics step
    Impulse,        // an instant change of momentum
    VelocityChange, // an instant change of velocity, whatever the mass
    Acceleration,   // an acceleration acting for one physics step, whatever the mass
};

// Axes a body may not move along or turn about, in world space. Plain ints, combined with |.
struct RigidbodyConstraints {
    enum : int {
        None = 0,
        FreezePositionX = 1 << 1,
        FreezePositionY = 1 << 2,
        FreezePositionZ = 1 << 3,
        FreezeRotationX = 1 << 4,
        FreezeRotationY = 1 << 5,
        FreezeRotationZ = 1 << 6,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };
};

// A body moved by the physics. Its colliders are those on its object and on descendants that
// have no nearer body. A kinematic body is moved only by game code (writing its transform),
// pushes dynamic bodies out of the way and is not pushed back. Writing the transform of a
// dynamic body teleports it. Everything here also works without a PhysicsWorld, as plain
// stored values.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    static void Reflect(TypeBuilder<Rigidbody>& t) {
        t.field("mass", &Rigidbody::mass_)
            .field("drag", &Rigidbody::drag_)
            .field("angularDrag", &Rigidbody::angularDrag_)
            .field("useGravity", &Rigidbody::useGravity_)
            .field("isKinematic", &Rigidbody::isKinematic_)
            .field("constraints", &Rigidbody::constraints_);
    }

    float mass() const { return mass_; }
    void setMass(float mass); // at least 1e-7
    // Drag slows the body by v / (1 + drag * dt) every step.
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic);
    int constraints() const { return constraints_; }
    void setConstraints(int constraints); // RigidbodyConstraints flags

    // World-space velocities (angular in radians per second). Written axes take effect at
    // the next step; frozen axes read back as zero after it.
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& w);

    // Pushes at the centre of mass; forces and accelerations act during the next step only.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    // A push away from `center` that falls off linearly from full `strength` at the centre to
    // nothing at `radius` (a radius of 0 or less reaches everything at full strength). The
    // direction is taken from a point `upwardsModifier` below the centre, which lifts bodies.
    void AddExplosionForce(float strength, const glm::vec3& center, float radius,
                           float upwardsModifier = 0.f, ForceMode mode = ForceMode::Force);

    // The body's pose: the object's world position and rotation.
    glm::vec3 position() const;
    glm::quat rotation() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    // For kinematic bodies: the pose to reach at the next step (dynamic bodies teleport).
    void MovePosition(const glm::vec3& p) { setPosition(p); }
    void MoveRotation(const glm::quat& q) { setRotation(q); }

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class physics_detail::WorldImpl;

    void settingsChanged();

    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = RigidbodyConstraints::None;
    // Held while the body is not in a world.
    glm::vec3 velocity_{0.f};
    glm::vec3 angularVelocity_{0.f};

    PhysicsWorld* world_ = nullptr;
    physics_detail::BodyRecord* record_ = nullptr;
};

} // namespace platform
