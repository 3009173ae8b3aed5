// The Bullet world behind PhysicsWorld: keeps Bullet in step with the scene's colliders and
// rigid bodies, steps it, and has the contact tracker turn what began touching into trigger
// and collision entries.
//
// Everything here is ordered by registration sequence (`seq`, handed out as colliders and
// bodies register), never by address or by Bullet's internal order: queued colliders and
// bodies are built in seq order, the world's lists are kept in it, and contact pairs are
// ordered by the seqs of their two colliders. So one scene, built the same way, steps and
// reports its contacts identically run after run, which headless replays rely on.
//
// A step (step()) is one fixed step of exactly Engine::kFixedDeltaTime:
//   1. what game code changed since the last step (poses, parents, scales, layers, body
//      settings) is brought into Bullet first, so the step starts from the scene as it is;
//   2. velocities along frozen axes are cleared, and each body's velocity before the step is
//      kept (it is the impact speed a collision entry reports);
//   3. Bullet advances, then poses go back to the objects, frozen axes held exactly (a body
//      frozen on every axis is not integrated at all: see DynamicsWorld);
//   4. the contact tracker compares what touches now with what touched after the last step and
//      sends the entries of the pairs that began touching, in pair order, before the engine
//      runs anything else.
// Which pairs may meet, which Bullet works on, and which count as touching are the three pair
// rules (broadphaseAllows, narrowphaseAllows, entryAllows); the layer matrix feeds all three.

#include "platform/physics/WorldImpl.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Broadphase.hpp"
#include "platform/physics/BulletMath.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/ConstraintSolver.hpp"
#include "platform/physics/DynamicsWorld.hpp"
#include "platform/physics/PairPoses.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/ShapeFactory.hpp"
#include "platform/physics/SphereBoxAlgorithm.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace platform::physics_detail {

namespace {

// Bodies that barely move for two seconds go to sleep (cheap level geometry at rest); any
// write by game code wakes them.
constexpr float kSleepLinear = 0.05f;
constexpr float kSleepAngular = 0.05f;
constexpr float kPoseEpsilon = 1e-6f;
constexpr int kPooledManifolds = 256;
constexpr int kPooledAlgorithms = 256;
constexpr float kScaleEpsilon = 1e-6f;

const WorldObject* worldObjectOf(const btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return object ? static_cast<const WorldObject*>(object->getUserPointer()) : nullptr;
}

int layerBit(int layer) {
    return static_cast<int>(1u << static_cast<unsigned>(layer));
}

// Drag as players know it (v / (1 + drag * dt) per step) in Bullet's damping terms
// (v * (1 - damping)^dt).
btScalar bulletDamping(float drag) {
    if (!(drag > 0.f)) {
        return 0.f;
    }
    const double dt = Engine::kFixedDeltaTime;
    return static_cast<btScalar>(1.0 - std::pow(1.0 + drag * dt, -1.0 / dt));
}

btVector3 freeAxes(int constraints, int x, int y, int z) {
    return {(constraints & x) ? 0.f : 1.f, (constraints & y) ? 0.f : 1.f,
            (constraints & z) ? 0.f : 1.f};
}

bool nearlyEqual(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > kPoseEpsilon * kPoseEpsilon) {
        return false;
    }
    for (int r = 0; r < 3; ++r) {
        if ((a.getBasis()[r] - b.getBasis()[r]).length2() > kPoseEpsilon * kPoseEpsilon) {
            return false;
        }
    }
    return true;
}

bool scaleChanged(const ColliderEntry& e) {
    glm::vec3 s = e.object->lossyScale();
    glm::vec3 d = glm::abs(s - e.scale);
    return std::max({d.x, d.y, d.z}) > kScaleEpsilon * std::max(1.f, glm::length(s));
}

template <class T> void insertBySeq(std::vector<T*>& list, T* item) {
    auto at = std::lower_bound(list.begin(), list.end(), item,
                               [](const T* a, const T* b) { return a->seq < b->seq; });
    list.insert(at, item);
}

// The lists of owned records are kept by seq, so a scene torn down record by record finds
// each one by halving instead of walking the list.
template <class T> void eraseBySeq(std::vector<std::unique_ptr<T>>& list, const T* item) {
    auto at = std::lower_bound(
        list.begin(), list.end(), item->seq,
        [](const std::unique_ptr<T>& a, std::uint64_t seq) { return a->seq < seq; });
    if (at != list.end() && at->get() == item) {
        list.erase(at);
    }
}

template <class T> void erase(std::vector<T*>& list, const T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Works on a pair only while the pair rules allow it, so rule changes (kinematic, trigger,
// layers) apply at once even to pairs Bullet already keeps.
class Dispatcher : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* config, WorldImpl& world)
        : btCollisionDispatcher(config), world_(world) {
        setNearCallback(&Dispatcher::nearCallback);
        // Sphere-box pairs (the snake's segments against level boxes) get the same contacts
        // as from Bullet's convex-convex algorithm, by a query made for the two shapes.
        auto* bullet = dynamic_cast<btConvexConvexAlgorithm::CreateFunc*>(
            config->getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE));
        if (bullet && bullet == config->getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE,
                                                                        SPHERE_SHAPE_PROXYTYPE)) {
            sphereBox_ = std::make_unique<SphereBoxAlgorithm::CreateFunc>(*bullet);
            registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                        sphereBox_.get());
            registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                        sphereBox_.get());
        }
    }

    // The step is over: forgets the pairs it did not work on.
    void sweep() { poses_.turn(); }

private:
    static bool simple(const btCollisionObject& o) {
        const int type = o.getCollisionShape()->getShapeType();
        return type == SPHERE_SHAPE_PROXYTYPE || type == BOX_SHAPE_PROXYTYPE ||
               type == CAPSULE_SHAPE_PROXYTYPE;
    }
    static bool samePose(const btTransform& a, const btTransform& b) {
        return std::memcmp(&a, &b, sizeof(btTransform)) == 0;
    }

    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info) {
        auto& self = static_cast<Dispatcher&>(dispatcher);
        const WorldObject* a = worldObjectOf(pair.m_pProxy0);
        const WorldObject* b = worldObjectOf(pair.m_pProxy1);
        if (!a || !b || !self.world_.narrowphaseAllows(*a, *b)) {
            return;
        }
        const auto& o0 = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto& o1 = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        // A pair met for the first time has no algorithm yet; one whose algorithm was dropped
        // (and perhaps reused for another pair) gets a new one here too.
        const bool known = pair.m_algorithm != nullptr;
        // A pair whose contacts neither push anything (no side can be moved by them, none
        // wakes the other) nor reach a listener on either side changes nothing the game sees:
        // Bullet keeps its pair and manifold, in their order, but works out no new points.
        if (known && !o0.isKinematicObject() && !o1.isKinematicObject() &&
            !self.needsResponse(&o0, &o1) && !self.world_.heard(*a, *b)) {
            return;
        }
        const bool simplePair = simple(o0) && simple(o1);
        // Where a pair of simple shapes stood when its contact points were last worked out:
        // those points are a function of the two poses alone (each pass refreshes the kept
        // points from the poses and puts the new closest point where it was), so a pair that
        // stands exactly as it stood in the step before keeps its points as they are.
        if (known && simplePair) {
            const PairPoses::Poses* kept = self.poses_.previous(pair.m_algorithm);
            if (kept && samePose(kept->pose0, o0.getWorldTransform()) &&
                samePose(kept->pose1, o1.getWorldTransform())) {
                self.poses_.keep(pair.m_algorithm, kept->pose0, kept->pose1);
                return;
            }
        }
        const bool worked = dispatcher.needsCollision(&o0, &o1);
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        if (worked && simplePair && pair.m_algorithm) {
            self.poses_.keep(pair.m_algorithm, o0.getWorldTransform(), o1.getWorldTransform());
        }
    }

    // A contact that neither side can be moved by changes no velocity in the solver (a body
    // frozen on every axis resting on level geometry, say): it is left out of the solve. Its
    // points are still kept, so it still counts as touching.
    bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsResponse(a, b) && (movable(*a) || movable(*b));
    }

    static bool movable(const btCollisionObject& o) {
        const btRigidBody* body = btRigidBody::upcast(&o);
        const btVector3 still(0, 0, 0);
        return body && !body->isStaticOrKinematicObject() &&
               (body->getLinearFactor() != still || body->getAngularFactor() != still);
    }

    WorldImpl& world_;
    PairPoses poses_;
    std::unique_ptr<SphereBoxAlgorithm::CreateFunc> sphereBox_;
};

class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const WorldImpl& world) : world_(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // A proxy's group is its object's layer bits: most pairs the broadphase finds (the
        // snake's segments among themselves) are turned away by the layer matrix alone, before
        // their objects are looked at.
        if (!world_.layerBitsCollide(p0->m_collisionFilterGroup, p1->m_collisionFilterGroup)) {
            return false;
        }
        const WorldObject* a = worldObjectOf(p0);
        const WorldObject* b = worldObjectOf(p1);
        return a && b && world_.broadphaseAllows(*a, *b);
    }

private:
    const WorldImpl& world_;
};

} // namespace

WorldImpl::WorldImpl() {
    collides_.fill(0xffffffffu);
    // Bullet's pools of contact manifolds and pair algorithms are laid out in full when the
    // world is made; a level keeps a few hundred of each at most, and what a crowd needs
    // beyond the pools is allocated as it comes.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kPooledManifolds;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kPooledAlgorithms;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<Dispatcher>(config_.get(), *this);
    auto broadphase = std::make_unique<Broadphase>();
    filter_ = std::make_unique<PairFilter>(*this);
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    // The filter turns a pair away first of all by the layer matrix; the broadphase does that
    // test itself before it calls the pair cache.
    broadphase->useLayerMatrix(collides_.data());
    broadphase_ = std::move(broadphase);
    solver_ = std::make_unique<ConstraintSolver>();
    dynamics_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                config_.get());
    dynamics_->setGravity(toBt(gravity_));
    // Poses change only through sync and write-back, which refresh the boxes they touch.
    dynamics_->setForceUpdateAllAabbs(false);
}

WorldImpl::~WorldImpl() {
    for (auto& e : entries_) {
        removeFromWorld(*e);
    }
    for (auto& b : bodies_) {
        removeFromWorld(*b);
    }
    bodies_.clear();
    entries_.clear();
    retired_.clear();
    dynamics_.reset();
    solver_.reset();
    broadphase_.reset();
    filter_.reset();
    dispatcher_.reset();
    config_.reset();
}

// ---------------------------------------------------------------------------------------------
// Registration

ColliderEntry* WorldImpl::addCollider(Collider& collider) {
    auto entry = std::make_unique<ColliderEntry>();
    entry->collider = &collider;
    entry->object = &collider.gameObject();
    entry->seq = nextSeq_++;
    ColliderEntry* e = entry.get();
    entries_.push_back(std::move(entry));
    queue(*e);
    return e;
}

void WorldImpl::removeCollider(ColliderEntry& entry) {
    contacts.forget(entry.seq);
    detach(entry);
    retire(std::move(entry.shape));
    erase(queuedEntries_, &entry);
    layerListsDirty_ = true;
    eraseBySeq(entries_, &entry);
}

void WorldImpl::colliderChanged(ColliderEntry& entry) {
    queue(entry);
}

BodyRecord* WorldImpl::addBody(Rigidbody& rb) {
    auto record = std::make_unique<BodyRecord>();
    BodyRecord* r = record.get();
    r->rb = &rb;
    r->object = &rb.gameObject();
    r->seq = nextSeq_++;
    r->kinematic = rb.isKinematic();
    r->empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, r->empty.get(), btVector3(0, 0, 0));
    r->body = std::make_unique<btRigidBody>(info);
    r->body->setUserPointer(static_cast<WorldObject*>(r));
    btTransform t = objectFrame(*r->object);
    r->body->setWorldTransform(t);
    r->body->setInterpolationWorldTransform(t);
    r->lastPose = t;
    r->version = r->object->transformVersion();
    bodies_.push_back(std::move(record));
    queue(*r);
    // Colliders at and below the body's object may now belong to it.
    for (Collider* c : r->object->GetComponentsInChildren<Collider>(true)) {
        if (c->entry_) {
            queue(*c->entry_);
        }
    }
    return r;
}

void WorldImpl::removeBody(BodyRecord& record) {
    removeFromWorld(record);
    for (ColliderEntry* e : record.solids) {
        e->inBody = false;
        e->childIndex = -1;
        e->owner = nullptr;
        queue(*e);
    }
    for (ColliderEntry* e : record.triggers) {
        removeFromWorld(*e);
        e->lone.reset();
        e->owner = nullptr;
        queue(*e);
    }
    record.solids.clear();
    record.triggers.clear();
    erase(queuedBodies_, &record);
    layerListsDirty_ = true;
    eraseBySeq(bodies_, &record);
}

void WorldImpl::bodySettingsChanged(BodyRecord& record) {
    if (record.rb->isKinematic() != record.kinematic) {
        queue(record); // Bullet takes a body's kind only when it is added
    } else {
        applySettings(record);
        if (!record.kinematic) {
            record.body->activate(true);
        }
    }
}

void WorldImpl::queue(ColliderEntry& entry) {
    if (!entry.queued) {
        entry.queued = true;
        queuedEntries_.push_back(&entry);
    }
}

void WorldImpl::queue(BodyRecord& record) {
    if (!record.queued) {
        record.queued = true;
        queuedBodies_.push_back(&record);
    }
}

void WorldImpl::retire(std::unique_ptr<ShapeHolder> shape) {
    if (shape) {
        retired_.push_back(std::move(shape));
    }
}

// ---------------------------------------------------------------------------------------------
// Structure

BodyRecord* WorldImpl::findOwner(GameObject& object) const {
    for (GameObject* o = &object; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            if (auto* rb = component_cast<Rigidbody>(c.get()); rb && rb->record_) {
                return rb->record_;
            }
        }
    }
    return nullptr;
}

void WorldImpl::resolve() {
    if (refilter_) {
        refilterAll();
    }
    while (!queuedEntries_.empty() || !queuedBodies_.empty()) {
        std::vector<ColliderEntry*> entries;
        entries.swap(queuedEntries_);
        std::sort(entries.begin(), entries.end(),
                  [](const ColliderEntry* a, const ColliderEntry* b) { return a->seq < b->seq; });
        for (ColliderEntry* e : entries) {
            e->queued = false;
            realize(*e);
        }
        std::vector<BodyRecord*> bodies;
        bodies.swap(queuedBodies_);
        std::sort(bodies.begin(), bodies.end(),
                  [](const BodyRecord* a, const BodyRecord* b) { return a->seq < b->seq; });
        for (BodyRecord* b : bodies) {
            b->queued = false;
            rebuild(*b);
        }
    }
    // Every compound that named a retired shape has been rebuilt by now.
    retired_.clear();
    if (layerListsDirty_) {
        rebuildLayerLists();
    }
}

void WorldImpl::detach(ColliderEntry& e) {
    if (e.inBody && e.owner) {
        erase(e.owner->solids, &e);
        queue(*e.owner);
    }
    e.inBody = false;
    e.childIndex = -1;
    if (e.lone) {
        removeFromWorld(e);
        if (e.owner) {
            erase(e.owner->triggers, &e);
        }
        e.lone.reset();
    }
    e.owner = nullptr;
}

void WorldImpl::realize(ColliderEntry& e) {
    detach(e);
    GameObject& o = *e.object;
    e.layer = o.layer();
    e.layerBits = layerBit(e.layer);
    e.parent = o.parent();
    e.version = o.transformVersion();
    e.scale = o.lossyScale();
    const bool trigger = e.collider->isTrigger();
    if (trigger != e.trigger) {
        contacts.forget(e.seq); // a solid turned trigger (or back) meets its pairs anew
    }
    e.trigger = trigger;
    BodyRecord* owner = findOwner(o);
    retire(std::move(e.shape));
    e.shape = ShapeFactory::build(*e.collider, e.scale, owner != nullptr, e.centerScaled);
    layerListsDirty_ = true;
    if (!e.shape) {
        return;
    }
    e.owner = owner;
    if (owner && !e.trigger) {
        insertBySeq(owner->solids, &e);
        e.inBody = true;
        queue(*owner);
        return;
    }
    e.lone = std::make_unique<btCollisionObject>();
    e.lone->setCollisionShape(e.shape->shape.get());
    e.lone->setUserPointer(static_cast<WorldObject*>(&e));
    int flags =
        owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (e.trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    e.lone->setCollisionFlags(flags);
    btTransform t = colliderFrame(e);
    e.lone->setWorldTransform(t);
    e.lone->setInterpolationWorldTransform(t);
    if (owner) {
        insertBySeq(owner->triggers, &e);
    }
    addToWorld(e);
}

void WorldImpl::rebuild(BodyRecord& r) {
    removeFromWorld(r);
    btCollisionShape* shape = r.empty.get();
    r.offset = glm::vec3(0.f);
    int bits = 0;
    for (const ColliderEntry* e : r.solids) {
        bits |= e->layerBits;
    }
    r.layerBits = bits;
    std::unique_ptr<btCompoundShape> old = std::move(r.compound); // out of the world: safe
    if (r.solids.size() == 1 && r.solids[0]->object == r.object) {
        // One collider on the body's own object: its shape is the body's, centred on it.
        shape = r.solids[0]->shape->shape.get();
        r.offset = r.solids[0]->centerScaled;
        r.solids[0]->childIndex = 0;
        r.solids[0]->version = r.object->transformVersion();
    } else if (!r.solids.empty()) {
        r.compound = std::make_unique<btCompoundShape>(r.solids.size() > 4,
                                                       static_cast<int>(r.solids.size()));
        btTransform toBody = objectFrame(*r.object).inverse();
        for (std::size_t i = 0; i < r.solids.size(); ++i) {
            ColliderEntry* e = r.solids[i];
            r.compound->addChildShape(toBody * colliderFrame(*e), e->shape->shape.get());
            e->childIndex = static_cast<int>(i);
            e->version = e->object->transformVersion();
        }
        shape = r.compound.get();
    }
    r.body->setCollisionShape(shape);
    r.kinematic = r.rb->isKinematic();
    applySettings(r);
    btTransform t =
        objectFrame(*r.object) * btTransform(btQuaternion::getIdentity(), toBt(r.offset));
    r.body->setWorldTransform(t);
    r.body->setInterpolationWorldTransform(t);
    r.lastPose = t;
    r.version = r.object->transformVersion();
    addToWorld(r);
    layerListsDirty_ = true;
}

void WorldImpl::applySettings(BodyRecord& r) {
    const Rigidbody& rb = *r.rb;
    btRigidBody& b = *r.body;
    const float mass = std::max(rb.mass(), 1e-7f);
    int flags = b.getCollisionFlags();
    if (r.kinematic) {
        b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setMassProps(0.f, btVector3(0, 0, 0));
    } else {
        b.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        const btCollisionShape* shape = b.getCollisionShape();
        if (shape && shape != r.empty.get()) {
            shape->calculateLocalInertia(mass, inertia);
        } else {
            // No collider: turn like a ball of half a unit.
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
        }
        b.setMassProps(mass, inertia);
    }
    b.updateInertiaTensor();
    b.setDamping(bulletDamping(rb.drag()), bulletDamping(rb.angularDrag()));
    const int c = rb.constraints();
    r.constraints = c;
    b.setLinearFactor(freeAxes(c, RigidbodyConstraints::FreezePositionX,
                               RigidbodyConstraints::FreezePositionY,
                               RigidbodyConstraints::FreezePositionZ));
    b.setAngularFactor(freeAxes(c, RigidbodyConstraints::FreezeRotationX,
                                RigidbodyConstraints::FreezeRotationY,
                                RigidbodyConstraints::FreezeRotationZ));
    r.held = !r.kinematic && c == RigidbodyConstraints::FreezeAll;
    const int shapeType = b.getCollisionShape()->getShapeType();
    r.roundBox = shapeType == SPHERE_SHAPE_PROXYTYPE || shapeType == EMPTY_SHAPE_PROXYTYPE;
    int bodyFlags = b.getFlags() | BT_DISABLE_WORLD_GRAVITY;
    // A body that cannot turn has no angular velocity, so the gyroscopic term is zero: Bullet
    // need not work it out every step.
    if ((c & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation) {
        bodyFlags &= ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    } else {
        bodyFlags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    }
    b.setFlags(bodyFlags);
    b.setGravity(rb.useGravity() && !r.kinematic ? toBt(gravity_) : btVector3(0, 0, 0));
    b.setSleepingThresholds(kSleepLinear, kSleepAngular);
}

void WorldImpl::addToWorld(BodyRecord& r) {
    if (r.inWorld) {
        return;
    }
    dynamics_->addRigidBody(r.body.get(), r.layerBits, -1);
    r.inWorld = true;
    touchLayers(r.layerBits);
    if (r.kinematic) {
        r.body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        r.body->forceActivationState(ACTIVE_TAG);
        r.body->activate(true);
    }
}

void WorldImpl::removeFromWorld(BodyRecord& r) {
    if (r.inWorld) {
        dynamics_->removeRigidBody(r.body.get());
        r.inWorld = false;
        touchLayers(r.layerBits);
    }
}

void WorldImpl::addToWorld(ColliderEntry& e) {
    if (!e.lone || e.lone->getBroadphaseHandle()) {
        return;
    }
    dynamics_->addCollisionObject(e.lone.get(), e.layerBits, -1);
    touchLayers(e.layerBits);
    // A trigger riding a body looks for contacts every step; static geometry waits to be
    // touched by something awake, so it wakes what it appears next to.
    e.lone->forceActivationState(e.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (!e.owner) {
        wakeAround(*e.lone);
    }
}

void WorldImpl::wakeAround(const btCollisionObject& object) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
            const auto* wo = static_cast<const WorldObject*>(other->getUserPointer());
            if (wo && wo->type == WorldObject::Type::Body && !wo->owner->kinematic) {
                other->activate(true);
            }
            return true;
        }
    } waker;
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    broadphase_->aabbTest(lo, hi, waker);
}

void WorldImpl::removeFromWorld(ColliderEntry& e) {
    if (e.lone && e.lone->getBroadphaseHandle()) {
        dynamics_->removeCollisionObject(e.lone.get());
        touchLayers(e.layerBits);
    }
}

void WorldImpl::refilterAll() {
    refilter_ = false;
    // Bullet keeps pairs it once accepted; only a fresh start applies a new layer matrix.
    for (auto& e : entries_) {
        removeFromWorld(*e);
    }
    for (auto& b : bodies_) {
        removeFromWorld(*b);
    }
    for (auto& b : bodies_) {
        if (!b->queued) {
            addToWorld(*b);
        }
    }
    for (auto& e : entries_) {
        addToWorld(*e);
    }
}

void WorldImpl::rebuildLayerLists() {
    for (auto& list : byLayer_) {
        list.clear();
    }
    for (auto& list : watches_) {
        list.clear();
    }
    for (auto& b : bodies_) {
        for (unsigned bits = static_cast<unsigned>(b->layerBits); bits; bits &= bits - 1) {
            byLayer_[static_cast<std::size_t>(std::countr_zero(bits))].push_back(b.get());
        }
        // A body's own pose changes show on its colliders' objects (its object or below).
        for (ColliderEntry* e : b->solids) {
            watches_[static_cast<std::size_t>(e->layer)].push_back(
                {e->object, &e->version, &e->layer, b.get()});
        }
    }
    for (auto& e : entries_) {
        if (e->lone) {
            byLayer_[static_cast<std::size_t>(e->layer)].push_back(e.get());
            watches_[static_cast<std::size_t>(e->layer)].push_back(
                {e->object, &e->version, &e->layer, e.get()});
        }
    }
    layerListsDirty_ = false;
    touchLayers(-1);
    layerSynced_.fill(kNeverSynced);
}

void WorldImpl::touchLayers(int layerBits) {
    for (unsigned bits = static_cast<unsigned>(layerBits); bits; bits &= bits - 1) {
        ++boxVersions_[static_cast<std::size_t>(std::countr_zero(bits))];
        ++boxChanges_;
    }
}

void WorldImpl::updateAabb(btCollisionObject& object, int layerBits) {
    static_cast<DynamicsWorld&>(*dynamics_).updateBox(&object);
    touchLayers(layerBits);
}

// Versions only grow, so their sum over the mask changes whenever one of them does.
std::uint64_t WorldImpl::boxStamp(int layerMask) const {
    std::uint64_t sum = 0;
    for (unsigned bits = static_cast<unsigned>(layerMask); bits; bits &= bits - 1) {
        sum += boxVersions_[static_cast<std::size_t>(std::countr_zero(bits))];
    }
    return sum;
}

const CastIndex& WorldImpl::castIndex(int layerMask) {
    const std::uint64_t stamp = boxStamp(layerMask);
    for (const CastIndex& index : castIndices_) {
        if (index.mask() == layerMask && index.stamp() == stamp) {
            return index;
        }
    }
    CastIndex* index = nullptr;
    for (CastIndex& candidate : castIndices_) {
        if (candidate.mask() == layerMask) {
            index = &candidate;
        }
    }
    if (!index) {
        index = &castIndices_[nextCastIndex_];
        nextCastIndex_ = (nextCastIndex_ + 1) % castIndices_.size();
    }
    index->begin(layerMask, stamp);
    for (unsigned bits = static_cast<unsigned>(layerMask); bits; bits &= bits - 1) {
        const int layer = std::countr_zero(bits);
        for (const WorldObject* wo : onLayer(layer)) {
            // A body with colliders on several of the layers is listed under each: it goes in
            // once, under the first.
            const unsigned shared = static_cast<unsigned>(wo->layerBits & layerMask);
            if (std::countr_zero(shared) != layer) {
                continue;
            }
            const btCollisionObject* object =
                wo->type == WorldObject::Type::Body
                    ? static_cast<const btCollisionObject*>(
                          static_cast<const BodyRecord*>(wo)->body.get())
                    : static_cast<const ColliderEntry*>(wo)->lone.get();
            const btBroadphaseProxy* proxy = object ? object->getBroadphaseHandle() : nullptr;
            if (!proxy) {
                continue; // not in the world
            }
            index->add(*object, proxy->m_aabbMin, proxy->m_aabbMax);
        }
    }
    index->finish();
    return *index;
}

const CastIndex* WorldImpl::prepareCast(int layerMask, std::size_t directLimit) {
    // With nothing waiting to be built, no object written and no box changed since the last
    // cast, syncLayers has nothing to take and the layers' lists and boxes are as they were.
    PreparedCast& last = prepared_;
    if (last.mask == layerMask && last.limit == directLimit &&
        last.writes == GameObject::writeCount() && last.boxes == boxChanges_ &&
        queuedEntries_.empty() && queuedBodies_.empty() && !layerListsDirty_ && !refilter_) {
        return last.index;
    }
    syncLayers(layerMask);
    const CastIndex* index =
        colliderCount(layerMask) <= directLimit ? &castIndex(layerMask) : nullptr;
    last = {layerMask, directLimit, GameObject::writeCount(), boxChanges_, index};
    return index;
}

std::size_t WorldImpl::colliderCount(int layerMask) const {
    std::size_t n = 0;
    for (unsigned bits = static_cast<unsigned>(layerMask); bits; bits &= bits - 1) {
        n += watches_[static_cast<std::size_t>(std::countr_zero(bits))].size();
    }
    return n;
}

// ---------------------------------------------------------------------------------------------
// Poses written by game code

btTransform WorldImpl::objectFrame(const GameObject& object) {
    return toBt(object.position(), object.rotation());
}

btTransform WorldImpl::colliderFrame(const ColliderEntry& entry) {
    return objectFrame(*entry.object) *
           btTransform(btQuaternion::getIdentity(), toBt(entry.centerScaled));
}

void WorldImpl::pollBody(BodyRecord& r) {
    bool structure = false;
    bool childMoved = false;
    bool layerChanged = false;
    // An object's version is worked out up its parents: once per collider here.
    versions_.clear();
    for (ColliderEntry* e : r.solids) {
        int layer = e->object->layer();
        if (layer != e->layer) {
            e->layer = layer;
            e->layerBits = layerBit(layer);
            layerChanged = true;
        }
        const std::uint64_t seen = e->object->transformVersion();
        versions_.push_back(seen);
        if (seen != e->version) {
            if (e->object->parent() != e->parent || scaleChanged(*e)) {
                queue(*e);
                structure = true;
            } else if (e->object != r.object) {
                childMoved = true;
            }
        }
    }
    if (layerChanged) {
        queue(r);
        structure = true;
    }
    if (structure) {
        return; // the rebuild takes every pose from the objects
    }
    const std::uint64_t version = r.object->transformVersion();
    const bool moved = version != r.version;
    for (std::size_t i = 0; i < r.solids.size(); ++i) {
        r.solids[i]->version = versions_[i];
    }
    if (!moved && !childMoved) {
        return;
    }
    if (childMoved && r.compound) {
        btTransform toBody = objectFrame(*r.object).inverse();
        bool changed = false;
        for (std::size_t i = 0; i < r.solids.size(); ++i) {
            btTransform local = toBody * colliderFrame(*r.solids[i]);
            if (!nearlyEqual(local, r.compound->getChildTransform(static_cast<int>(i)))) {
                r.compound->updateChildTransform(static_cast<int>(i), local, false);
                changed = true;
            }
        }
        if (changed) {
            r.compound->recalculateLocalAabb();
        }
    }
    if (moved) {
        btTransform t =
            objectFrame(*r.object) * btTransform(btQuaternion::getIdentity(), toBt(r.offset));
        if (r.kinematic) {
            // A target: the step moves it there and gives it the velocity that takes.
            r.body->setWorldTransform(t);
        } else {
            r.body->setCenterOfMassTransform(t);
            r.body->setInterpolationWorldTransform(t);
            r.body->activate(true);
        }
        r.lastPose = t;
        r.version = version;
    }
    if (r.inWorld) {
        updateAabb(*r.body, r.layerBits);
    }
}

void WorldImpl::pollLone(ColliderEntry& e) {
    int layer = e.object->layer();
    if (layer != e.layer) {
        e.layer = layer;
        e.layerBits = layerBit(layer);
        removeFromWorld(e);
        addToWorld(e);
        layerListsDirty_ = true;
    }
    const std::uint64_t version = e.object->transformVersion();
    if (version == e.version) {
        return;
    }
    if (e.object->parent() != e.parent || scaleChanged(e)) {
        queue(e);
        return;
    }
    btTransform t = colliderFrame(e);
    e.lone->setWorldTransform(t);
    e.lone->setInterpolationWorldTransform(t);
    if (e.lone->getBroadphaseHandle()) {
        updateAabb(*e.lone, e.layerBits);
        if (!e.owner) {
            wakeAround(*e.lone);
        }
    }
    e.version = version;
}

void WorldImpl::syncAll() {
    resolve();
    layerSynced_.fill(GameObject::writeCount());
    for (auto& b : bodies_) {
        pollBody(*b);
    }
    for (auto& e : entries_) {
        if (e->lone) {
            pollLone(*e);
        }
    }
    if (!queuedEntries_.empty() || !queuedBodies_.empty() || layerListsDirty_) {
        resolve();
    }
}

void WorldImpl::syncLayers(int layerMask) {
    if (layerMask == -1) {
        syncAll();
        return;
    }
    resolve();
    // Casts come by the thousand between writes: a layer polled since the last write of any
    // object has nothing new to take.
    const std::uint64_t writes = GameObject::writeCount();
    for (unsigned bits = static_cast<unsigned>(layerMask); bits; bits &= bits - 1) {
        const auto layer = static_cast<std::size_t>(std::countr_zero(bits));
        if (layerSynced_[layer] == writes) {
            continue;
        }
        layerSynced_[layer] = writes; // a structure change below starts every layer afresh
        for (const Watch& w : watches_[layer]) {
            if (w.object->transformVersion() == *w.version && w.object->layer() == *w.layer) {
                continue;
            }
            if (w.record->type == WorldObject::Type::Body) {
                pollBody(*static_cast<BodyRecord*>(w.record));
            } else {
                pollLone(*static_cast<ColliderEntry*>(w.record));
            }
        }
    }
    if (!queuedEntries_.empty() || !queuedBodies_.empty() || layerListsDirty_) {
        resolve();
    }
}

void WorldImpl::syncBody(BodyRecord& record) {
    resolve();
    pollBody(record);
    if (!queuedEntries_.empty() || !queuedBodies_.empty()) {
        resolve();
    }
}

// ---------------------------------------------------------------------------------------------
// The step

void WorldImpl::step(float dt) {
    syncAll();
    beforeStep();
    dynamics_->stepSimulation(dt, 0, dt);
    static_cast<Dispatcher&>(*dispatcher_).sweep();
    ++steps_;
    touchLayers(-1); // Bullet sized the boxes of everything awake
    afterStep();
    contacts.scan(*this);
    contacts.dispatch();
}

void WorldImpl::beforeStep() {
    for (auto& rp : bodies_) {
        BodyRecord& r = *rp;
        if (!r.inWorld || r.kinematic) {
            continue;
        }
        btRigidBody& b = *r.body;
        if (const int c = r.constraints) {
            // Velocities written by game code must not carry a body along a frozen axis.
            b.setLinearVelocity(b.getLinearVelocity() * b.getLinearFactor());
            b.setAngularVelocity(b.getAngularVelocity() * b.getAngularFactor());
        }
        r.stepVelocity = b.getLinearVelocity();
        r.lastPose = b.getWorldTransform();
    }
}

void WorldImpl::afterStep() {
    for (auto& rp : bodies_) {
        BodyRecord& r = *rp;
        if (!r.inWorld) {
            continue;
        }
        btRigidBody& b = *r.body;
        if (r.kinematic) {
            r.stepVelocity = b.getLinearVelocity();
            continue;
        }
        if (r.held && b.getWorldTransform() == r.lastPose) {
            // Not integrated (see DynamicsWorld) and pushed by nothing: where it stood, with no
            // velocity. Only the pose Bullet may have predicted for it goes back.
            b.setInterpolationWorldTransform(r.lastPose);
            continue;
        }
        btTransform t = b.getWorldTransform();
        if (const int c = r.constraints) {
            // Contacts can still nudge a frozen axis by rounding; hold it exactly.
            btVector3 p = t.getOrigin();
            const btVector3& was = r.lastPose.getOrigin();
            if (c & RigidbodyConstraints::FreezePositionX) {
                p.setX(was.x());
            }
            if (c & RigidbodyConstraints::FreezePositionY) {
                p.setY(was.y());
            }
            if (c & RigidbodyConstraints::FreezePositionZ) {
                p.setZ(was.z());
            }
            t.setOrigin(p);
            if ((c & RigidbodyConstraints::FreezeRotation) ==
                RigidbodyConstraints::FreezeRotation) {
                t.setBasis(r.lastPose.getBasis());
            }
            b.setWorldTransform(t);
            b.setInterpolationWorldTransform(t);
            b.setLinearVelocity(b.getLinearVelocity() * b.getLinearFactor());
            b.setAngularVelocity(b.getAngularVelocity() * b.getAngularFactor());
        }
        if (t == r.lastPose) {
            continue;
        }
        btTransform objectPose = t * btTransform(btQuaternion::getIdentity(), toBt(-r.offset));
        r.object->setPositionAndRotation(toGlm(objectPose.getOrigin()),
                                         glm::normalize(toGlm(objectPose.getRotation())));
        r.lastPose = t;
        r.version = r.object->transformVersion();
        for (ColliderEntry* e : r.solids) {
            e->version = e->object->transformVersion();
        }
        for (ColliderEntry* e : r.triggers) {
            pollLone(*e);
        }
        // Bullet sized the box before the solver moved the body; casts need the final one.
        updateAabb(*r.body, r.layerBits);
    }
}

// ---------------------------------------------------------------------------------------------
// Settings and rules

void WorldImpl::setGravity(const glm::vec3& g) {
    gravity_ = g;
    dynamics_->setGravity(toBt(g));
    for (auto& b : bodies_) {
        if (b->rb->useGravity() && !b->kinematic) {
            b->body->setGravity(toBt(g));
            b->body->activate(true);
        }
    }
}

void WorldImpl::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        return;
    }
    std::uint32_t before = collides_[a];
    if (ignore) {
        collides_[a] &= ~(1u << b);
        collides_[b] &= ~(1u << a);
    } else {
        collides_[a] |= 1u << b;
        collides_[b] |= 1u << a;
    }
    if (collides_[a] != before) {
        refilter_ = true;
    }
}

bool WorldImpl::layerBitsCollide(int bitsA, int bitsB) const {
    for (unsigned a = static_cast<unsigned>(bitsA); a; a &= a - 1) {
        if (collides_[static_cast<std::size_t>(std::countr_zero(a))] &
            static_cast<unsigned>(bitsB)) {
            return true;
        }
    }
    return false;
}

bool WorldImpl::broadphaseAllows(const WorldObject& a, const WorldObject& b) const {
    if (a.owner == b.owner) {
        return false; // a body does not meet itself; two static pieces never meet
    }
    return layerBitsCollide(a.layerBits, b.layerBits);
}

bool WorldImpl::narrowphaseAllows(const WorldObject& a, const WorldObject& b) const {
    if (!broadphaseAllows(a, b)) {
        return false;
    }
    if (a.trigger || b.trigger) {
        return true;
    }
    auto dynamicBody = [](const WorldObject& o) {
        return o.type == WorldObject::Type::Body && !o.owner->kinematic;
    };
    return dynamicBody(a) || dynamicBody(b);
}

bool WorldImpl::entryAllows(const ColliderEntry& a, const ColliderEntry& b) const {
    if (a.owner == b.owner || !layersCollide(a.layer, b.layer)) {
        return false;
    }
    if (a.trigger || b.trigger) {
        return true;
    }
    return (a.owner && !a.owner->kinematic) || (b.owner && !b.owner->kinematic);
}

namespace {
bool listens(const GameObject& object, StepHook hook) {
    for (const auto& c : object.components()) {
        if (c->declares(hook)) {
            return true;
        }
    }
    return false;
}

// Whether an entry of one of the object's colliders would reach a component that declares
// the hook: each collider's own object hears it, and so does the object of the body it
// belongs to.
bool listens(const WorldObject& wo, StepHook hook) {
    if (wo.type == WorldObject::Type::Body) {
        const auto& body = static_cast<const BodyRecord&>(wo);
        if (listens(*body.object, hook)) {
            return true;
        }
        for (const ColliderEntry* e : body.solids) {
            if (e->object != body.object && listens(*e->object, hook)) {
                return true;
            }
        }
        return false;
    }
    const auto& entry = static_cast<const ColliderEntry&>(wo);
    return listens(*entry.object, hook) || (entry.owner && entry.owner->object != entry.object &&
                                            listens(*entry.owner->object, hook));
}
} // namespace

bool WorldImpl::heard(const WorldObject& a, const WorldObject& b) const {
    const StepHook hook = a.trigger || b.trigger ? kHookTriggerEnter : kHookCollisionEnter;
    return listens(a, hook) || listens(b, hook);
}

} // namespace platform::physics_detail
