#pragma once

// Internal to platform/physics: the Bullet world behind PhysicsWorld. Components reach it
// through their PhysicsWorld; nothing outside platform/physics includes this.

#include "platform/physics/BodyRecord.hpp"
#include "platform/physics/CastIndex.hpp"
#include "platform/physics/ColliderEntry.hpp"
#include "platform/physics/ContactTracker.hpp"

#include <btBulletDynamicsCommon.h>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class Collider;
class GameObject;
class Rigidbody;
} // namespace platform

namespace platform::physics_detail {

class WorldImpl {
public:
    WorldImpl();
    ~WorldImpl();
    WorldImpl(const WorldImpl&) = delete;
    WorldImpl& operator=(const WorldImpl&) = delete;

    // Registration, from the components' hooks.
    ColliderEntry* addCollider(Collider& collider);
    void removeCollider(ColliderEntry& entry);
    void colliderChanged(ColliderEntry& entry);
    BodyRecord* addBody(Rigidbody& rb);
    void removeBody(BodyRecord& record);
    void bodySettingsChanged(BodyRecord& record);

    // Brings Bullet up to date with the objects: first the structure (what belongs to which
    // body, which shapes exist), then the poses game code wrote.
    void resolve();
    void syncAll();
    // Only what casts on these layers can see. A collider whose layer changed is seen on
    // its new layer after the next step (or the next cast that looks at its old one).
    void syncLayers(int layerMask);
    void syncBody(BodyRecord& record);

    // One simulation step of exactly dt, poses written back, entries sent.
    void step(float dt);
    std::uint64_t stepCount() const { return steps_; }

    glm::vec3 gravity() const { return gravity_; }
    void setGravity(const glm::vec3& g);

    void ignoreLayerCollision(int a, int b, bool ignore);
    bool layersCollide(int a, int b) const { return (collides_[a] >> b) & 1u; }
    int collisionMask(int layer) const { return static_cast<int>(collides_[layer]); }
    // Whether some layer of `bitsA` meets some layer of `bitsB`.
    bool layerBitsCollide(int bitsA, int bitsB) const;

    // Pair rules. Broad: may they ever meet (layers, a body on some side, not the same body).
    // Narrow: should Bullet work on them now. Entry: does this collider pair count as touching.
    bool broadphaseAllows(const WorldObject& a, const WorldObject& b) const;
    bool narrowphaseAllows(const WorldObject& a, const WorldObject& b) const;
    bool entryAllows(const ColliderEntry& a, const ColliderEntry& b) const;
    // Whether an entry of this pair would reach a component that declares the matching hook
    // (OnTriggerEnter for a pair with a trigger, OnCollisionEnter otherwise), on either side.
    bool heard(const WorldObject& a, const WorldObject& b) const;

    // The collider behind a Bullet object; `childIndex` picks the child of a compound body.
    static ColliderEntry* colliderOf(const btCollisionObject* object, int childIndex);

    btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }
    const std::vector<std::unique_ptr<ColliderEntry>>& entries() const { return entries_; }
    const std::vector<std::unique_ptr<BodyRecord>>& bodies() const { return bodies_; }
    // Bodies and own-object colliders on a layer (a body once per layer its colliders use).
    const std::vector<WorldObject*>& onLayer(int layer) const {
        return byLayer_[static_cast<std::size_t>(layer)];
    }
    // How many colliders casts on these layers would have to look at.
    std::size_t colliderCount(int layerMask) const;
    // For a cast on these layers: brings what it can see up to date (syncLayers) and gives the
    // boxes to test directly, or null when more than `directLimit` colliders are on them and
    // the broadphase is the better guide. Casts come by the thousand between writes: a cast on
    // the same layers as the one just before it, with nothing written, stepped or rebuilt in
    // between, gets the answer that one got.
    const CastIndex* prepareCast(int layerMask, std::size_t directLimit);

    // Pose of a collider's frame, from its object.
    static btTransform colliderFrame(const ColliderEntry& entry);
    static btTransform objectFrame(const GameObject& object);

private:
    void queue(ColliderEntry& entry);
    void queue(BodyRecord& record);
    void realize(ColliderEntry& entry);
    void detach(ColliderEntry& entry);
    void rebuild(BodyRecord& record);
    void applySettings(BodyRecord& record);
    void addToWorld(BodyRecord& record);
    void removeFromWorld(BodyRecord& record);
    void addToWorld(ColliderEntry& entry);
    void removeFromWorld(ColliderEntry& entry);
    void refilterAll();
    BodyRecord* findOwner(GameObject& object) const;
    void pollBody(BodyRecord& record);
    void pollLone(ColliderEntry& entry);
    void rebuildLayerLists();
    void beforeStep();
    void afterStep();
    void retire(std::unique_ptr<ShapeHolder> shape);
    void wakeAround(const btCollisionObject& object);
    // Every change of a broadphase box on some layers goes through these, so cast indices
    // built before it are known to be out of date.
    void touchLayers(int layerBits);
    // The boxes of what is in the world on these layers, as they stand now (sync first).
    const CastIndex& castIndex(int layerMask);
    void updateAabb(btCollisionObject& object, int layerBits);
    std::uint64_t boxStamp(int layerMask) const;
    static std::array<std::uint64_t, 32> filled(std::uint64_t value) {
        std::array<std::uint64_t, 32> a;
        a.fill(value);
        return a;
    }

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;

    std::vector<std::unique_ptr<ColliderEntry>> entries_; // by seq
    std::vector<std::unique_ptr<BodyRecord>> bodies_;     // by seq
    std::vector<ColliderEntry*> queuedEntries_;
    std::vector<BodyRecord*> queuedBodies_;
    std::vector<std::unique_ptr<ShapeHolder>> retired_; // shapes a compound may still name
    // What a cast on a layer must check for game-code writes: each collider's object, with
    // the version and layer the world last saw. Kept flat: casts come by the thousand.
    struct Watch {
        const GameObject* object;
        const std::uint64_t* version;
        const int* layer;
        WorldObject* record;
    };
    std::array<std::vector<WorldObject*>, 32> byLayer_;
    std::array<std::vector<Watch>, 32> watches_;
    bool layerListsDirty_ = true;
    std::array<std::uint64_t, 32> boxVersions_{};
    // GameObject::writeCount() when each layer's watches were last polled.
    static constexpr std::uint64_t kNeverSynced = ~0ull;
    std::array<std::uint64_t, 32> layerSynced_ = filled(kNeverSynced);
    std::array<CastIndex, 4> castIndices_; // the masks cast on most recently
    std::size_t nextCastIndex_ = 0;
    // Every box change on any layer (the sum of boxVersions_).
    std::uint64_t boxChanges_ = 0;
    // The last cast prepared: its index (or null) stays good while nothing changes.
    struct PreparedCast {
        int mask = 0;
        std::size_t limit = 0;
        std::uint64_t writes = kNeverSynced; // GameObject::writeCount() it was prepared at
        std::uint64_t boxes = 0;             // boxChanges_ it was prepared at
        const CastIndex* index = nullptr;
    };
    PreparedCast prepared_;
    std::vector<std::uint64_t> versions_; // pollBody's look at its colliders' objects
    bool refilter_ = false;
    std::uint64_t nextSeq_ = 1;
    std::uint64_t steps_ = 0;

    glm::vec3 gravity_{0.f, -9.81f, 0.f};
    std::array<std::uint32_t, 32> collides_;

public:
    ContactTracker contacts;
};

// Looked up for every contact point of every step: defined here so the scans inline it.
inline ColliderEntry* WorldImpl::colliderOf(const btCollisionObject* object, int childIndex) {
    auto* wo = static_cast<WorldObject*>(object->getUserPointer());
    if (!wo) {
        return nullptr;
    }
    if (wo->type == WorldObject::Type::Collider) {
        return static_cast<ColliderEntry*>(wo);
    }
    auto* r = static_cast<BodyRecord*>(wo);
    if (r->solids.empty()) {
        return nullptr;
    }
    if (!r->compound) {
        return r->solids[0];
    }
    if (childIndex < 0 || childIndex >= static_cast<int>(r->solids.size())) {
        return nullptr;
    }
    return r->solids[static_cast<std::size_t>(childIndex)];
}

} // namespace platform::physics_detail
