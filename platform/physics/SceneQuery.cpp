/*
 * Answers rays, sphere overlaps and sphere sweeps against the colliders of a WorldImpl. A ray is
 * normalised and capped, and its candidates then come from the index that prepareCast returns or,
 * when that is null, from a walk of Bullet's broadphase. RayVisitor unfolds each candidate object
 * into its colliders, rayShape intersects them one at a time, and the caller's callback keeps the
 * nearest hit or gathers them all. Overlaps and sweeps go through Bullet's own queries, with
 * callbacks that filter by layer and trigger. Ray and overlap results are ordered with the help of
 * a collider's seq, so they do not depend on the order in which candidates turn up.
 */
#include "platform/physics/SceneQuery.hpp"

#include "platform/physics/BulletMath.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/WorldImpl.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

namespace platform::physics_detail {

namespace {

// Far enough for any level, near enough for float precision in Bullet's boxes.
constexpr float kLongest = 1e5f;

// A hit on one shape. t is a distance in world units along the unit direction, not a fraction, so
// the point is from + dir * t; normal is in world space.
struct ShapeHit {
    float t = 0.f;
    btVector3 normal{0, 1, 0};
};

// Shifts the collider's layer bit down to bit 0: mask 0b1010 shows layer 3 (0b1010 >> 3 is 1) and
// hides layer 2 (0b10 ends in 0). The unsigned cast keeps bit 31 from being dragged along as a
// sign; the layer must lie in 0..31.
bool layerVisible(const ColliderEntry& e, int mask) {
    return (static_cast<unsigned>(mask) >> static_cast<unsigned>(e.layer)) & 1u;
}

// Solves |m + t * d|^2 = r^2 for the smaller root, which needs d to be a unit vector. From the
// origin along +z to a sphere of radius 1 at z = 5: b = -5, cc = 24, disc = 1, so t = 5 - 1 = 4.
std::optional<ShapeHit> raySphere(const btVector3& o, const btVector3& d, const btVector3& c,
                                  btScalar r, btScalar maxT) {
    btVector3 m = o - c;
    btScalar b = m.dot(d);
    btScalar cc = m.length2() - r * r;
    // cc is zero on the surface, so a ray starting exactly there counts as inside. b > 0 means the
    // centre lies behind the start.
    if (cc <= 0.f || b > 0.f) {
        return std::nullopt; // inside, or pointing away
    }
    btScalar disc = b * b - cc;
    if (disc < 0.f) {
        return std::nullopt;
    }
    btScalar t = -b - std::sqrt(disc);
    if (t < 0.f || t > maxT) {
        return std::nullopt;
    }
    btVector3 n = (o + d * t - c);
    // With a tiny radius the offset from the centre can be too short to normalise; the normal then
    // faces back along the ray.
    return ShapeHit{t, n.fuzzyZero() ? -d : n.normalized()};
}

// Slab test in the box's own frame: the ray is inside the box once it has entered all three pairs
// of faces and left none. The frame holds only rotation and translation, so the transposed basis
// undoes the rotation and t keeps its world length. For half sizes of 1, a start at x = -5 and
// direction +x, t1 = 4 and t2 = 6, giving t = 4 and normal -x.
std::optional<ShapeHit> rayBox(const btVector3& o, const btVector3& d, const btTransform& frame,
                               const btVector3& half, btScalar maxT) {
    btVector3 lo = frame.invXform(o);
    btVector3 ld = frame.getBasis().transpose() * d;
    if (std::fabs(lo.x()) <= half.x() && std::fabs(lo.y()) <= half.y() &&
        std::fabs(lo.z()) <= half.z()) {
        return std::nullopt;
    }
    btScalar tNear = -BT_LARGE_FLOAT, tFar = BT_LARGE_FLOAT;
    int axis = -1;
    btScalar sign = 0.f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them, and the division below would
        // blow up. It either misses for good or gets no limit from this axis.
        if (std::fabs(ld[i]) < 1e-12f) {
            if (std::fabs(lo[i]) > half[i]) {
                return std::nullopt;
            }
            continue;
        }
        btScalar inv = 1.f / ld[i];
        btScalar t1 = (-half[i] - lo[i]) * inv;
        btScalar t2 = (half[i] - lo[i]) * inv;
        btScalar s = -1.f; // entering through the negative face
        // Heading in the negative direction, the ray meets the positive face first, so the two
        // distances swap and the normal turns round.
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.f;
        }
        // The last face to be entered is the one actually hit. On an exact edge or corner the
        // strict comparison keeps the lower axis.
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
            sign = s;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) {
            return std::nullopt;
        }
    }
    if (axis < 0 || tNear < 0.f || tNear > maxT) {
        return std::nullopt;
    }
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    return ShapeHit{tNear, frame.getBasis() * n};
}

// Tries the side of the cylinder around segment a-b, then the two end spheres. The quadratic is
// scaled by baba so that the axis need not be normalised. With a = (0,0,0), b = (0,2,0), r = 1, o
// = (-5,1,0) and d = +x: A = 4, B = -20, C = 96, h = 16, so t = (20 - 4) / 4 = 4 and y = 2,
// halfway along the axis.
std::optional<ShapeHit> rayCapsule(const btVector3& o, const btVector3& d, const btVector3& a,
                                   const btVector3& b, btScalar r, btScalar maxT) {
    btVector3 ba = b - a;
    btScalar baba = ba.length2();
    btVector3 oa = o - a;
    // Inside: the origin is within r of the segment.
    btScalar along = baba > 0.f ? std::clamp(oa.dot(ba) / baba, btScalar(0), btScalar(1)) : 0.f;
    // Must come before the caps are tried: a start in the middle of a long capsule is outside both
    // end spheres and would otherwise hit one of them from within.
    if ((oa - ba * along).length2() <= r * r) {
        return std::nullopt;
    }
    std::optional<ShapeHit> best;
    btScalar bard = ba.dot(d);
    btScalar baoa = ba.dot(oa);
    btScalar A = baba - bard * bard;
    // A falls to zero when the ray runs parallel to the axis, and baba when the capsule has shrunk
    // to a sphere. From outside, only the caps can then be met first.
    if (baba > 1e-12f && A > 1e-12f) {
        btScalar B = baba * oa.dot(d) - baoa * bard;
        btScalar C = baba * oa.length2() - baoa * baoa - r * r * baba;
        btScalar h = B * B - A * C;
        if (h >= 0.f) {
            btScalar t = (-B - std::sqrt(h)) / A;
            btScalar y = baoa + t * bard;
            // y runs from 0 at a to baba at b. Beyond those limits the point lies on the endless
            // cylinder but not on the capsule, and the caps decide.
            if (t >= 0.f && t <= maxT && y > 0.f && y < baba) {
                btVector3 n = oa + d * t - ba * (y / baba);
                best = ShapeHit{t, n.normalized()};
            }
        }
    }
    // Whole spheres are tested, though half of each is buried in the cylinder; a buried point is
    // never nearer than the side, so taking the nearest hit sorts it out. The best t so far serves
    // as the limit.
    for (const btVector3* cap : {&a, &b}) {
        if (auto hit = raySphere(o, d, *cap, r, best ? best->t : maxT); hit) {
            if (!best || hit->t < best->t) {
                best = hit;
            }
        }
    }
    return best;
}

// The exact cast for the primitive shapes, Bullet's for the rest.
std::optional<ShapeHit> rayShape(const btCollisionObject* object, const btCollisionShape* shape,
                                 const btTransform& frame, const btVector3& from,
                                 const btVector3& dir, btScalar length) {
    // The shape may be one child of the object's compound, so its pose comes from frame and not
    // from the object's own transform.
    switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
        return raySphere(from, dir, frame.getOrigin(),
                         static_cast<const btSphereShape*>(shape)->getRadius(), length);
    case BOX_SHAPE_PROXYTYPE:
        return rayBox(from, dir, frame,
                      static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), length);
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        // Bullet's half height leaves out the round ends, so plus and minus this axis are the
        // centres of the end spheres. A half height of 0.5 with radius 0.5 makes a capsule 2 tall.
        btVector3 axis(0, 0, 0);
        axis[capsule->getUpAxis()] = capsule->getHalfHeight();
        return rayCapsule(from, dir, frame * (-axis), frame * axis, capsule->getRadius(), length);
    }
    default: {
        btVector3 to = from + dir * length;
        btCollisionWorld::ClosestRayResultCallback result(from, to);
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to),
                                        const_cast<btCollisionObject*>(object), shape, frame,
                                        result);
        if (!result.hasHit()) {
            return std::nullopt;
        }
        btVector3 n = result.m_hitNormalWorld;
        // Bullet reports a fraction of the segment: 0.25 of a ray 40 long becomes t = 10,
        // comparable with the exact tests above.
        return ShapeHit{result.m_closestHitFraction * length,
                        n.fuzzyZero() ? -dir : n.normalized()};
    }
    }
}

// A yes-or-no slab test against a world-space box. tNear begins at 0, so a ray starting inside the
// box meets it, unlike in rayBox; touching a face counts too.
bool rayMeetsBox(const btVector3& from, const btVector3& dir, btScalar length, const btVector3& lo,
                 const btVector3& hi) {
    btScalar tNear = 0.f, tFar = length;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(dir[i]) < 1e-12f) {
            if (from[i] < lo[i] || from[i] > hi[i]) {
                return false;
            }
            continue;
        }
        btScalar inv = 1.f / dir[i];
        btScalar t1 = (lo[i] - from[i]) * inv, t2 = (hi[i] - from[i]) * inv;
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar) {
            return false;
        }
    }
    return true;
}

// Tests a ray against the colliders of one world object and hands each hit to `onHit`.
template <class OnHit> class RayVisitor {
public:
    RayVisitor(const btVector3& from, const btVector3& dir, btScalar length, int mask,
               bool triggers, OnHit& onHit)
        : from_(from), dir_(dir), length_(length), mask_(mask), triggers_(triggers), onHit_(onHit) {
    }

    // The user pointer must have been stored as a WorldObject*, and its type tag decides which
    // downcast is valid. Objects without one are passed over.
    void visit(const btCollisionObject* object) {
        const auto* wo = static_cast<const WorldObject*>(object->getUserPointer());
        if (!wo || (wo->trigger && !triggers_)) {
            return;
        }
        if (wo->type == WorldObject::Type::Collider) {
            test(object, static_cast<const ColliderEntry*>(wo), object->getCollisionShape(),
                 object->getWorldTransform());
            return;
        }
        const auto* r = static_cast<const BodyRecord*>(wo);
        // Without a compound the object's shape belongs directly to its first solid; a body
        // without solids has nothing to hit.
        if (!r->compound) {
            if (!r->solids.empty()) {
                test(object, r->solids[0], object->getCollisionShape(),
                     object->getWorldTransform());
            }
            return;
        }
        // solids[i] must match child i of the compound, otherwise hits would be credited to the
        // wrong collider. Child transforms are relative to the body.
        const btTransform& bodyFrame = object->getWorldTransform();
        for (std::size_t i = 0; i < r->solids.size(); ++i) {
            const int child = static_cast<int>(i);
            test(object, r->solids[i], r->compound->getChildShape(child),
                 bodyFrame * r->compound->getChildTransform(child));
        }
    }

private:
    void test(const btCollisionObject* object, const ColliderEntry* e,
              const btCollisionShape* shape, const btTransform& frame) {
        if (!layerVisible(*e, mask_)) {
            return;
        }
        // Hulls count as convex, so they are named separately to get the box check too. Spheres,
        // boxes and capsules go straight to their exact tests.
        if (!shape->isConvex() || shape->getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE) {
            // Meshes are dear to cast against: only when the ray meets their box.
            btVector3 lo, hi;
            shape->getAabb(frame, lo, hi);
            if (!rayMeetsBox(from_, dir_, length_, lo, hi)) {
                return;
            }
        }
        if (auto hit = rayShape(object, shape, frame, from_, dir_, length_)) {
            onHit_(*e, *hit);
        }
    }

    btVector3 from_, dir_;
    // Not shortened when something is hit: raycastAll needs the colliders behind the first one,
    // and raycast compares distances in its callback.
    btScalar length_;
    int mask_;
    bool triggers_;
    // Held by reference because the callback carries the caller's results; it must outlive the
    // visitor.
    OnHit& onHit_;
};

// Walks the broadphase along the ray, for casts that look at many colliders.
template <class OnHit> class RayWalk : public btBroadphaseRayCallback {
public:
    // Fills in the base class fields that the broadphase reads while walking its boxes. The
    // direction is a unit vector, so m_lambda_max is simply the length. A zero component gets a
    // huge inverse in place of a division by zero.
    RayWalk(const btVector3& dir, btScalar length, int mask, RayVisitor<OnHit>& visitor)
        : mask_(mask), visitor_(visitor) {
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0.f ? btScalar(BT_LARGE_FLOAT) : 1.f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.f;
        }
        m_lambda_max = length;
    }

    // Tests the whole object's group bits against the mask; RayVisitor then checks the layer of
    // each collider. The walk is never cut short, since a nearer collider may still come.
    bool process(const btBroadphaseProxy* proxy) override {
        if (proxy->m_collisionFilterGroup & mask_) {
            visitor_.visit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        return true;
    }

private:
    int mask_;
    RayVisitor<OnHit>& visitor_;
};

// Below this many colliders on the cast's layers, testing those near the ray directly beats
// walking the broadphase (the snake's body is a few dozen spheres; its side rays come by the
// thousand).
constexpr std::size_t kDirectLimit = 256;

// Both routes feed the same visitor, so they differ only in how candidates are found. onHit may
// receive hits in any order and the same collider more than once, and must cope with both.
template <class OnHit>
void castRay(WorldImpl& world, const btVector3& from, const btVector3& dir, btScalar length,
             int mask, bool triggers, OnHit& onHit) {
    const CastIndex* index = world.prepareCast(mask, kDirectLimit);
    RayVisitor<OnHit> visitor(from, dir, length, mask, triggers, onHit);
    if (index) {
        const btVector3 to = from + dir * length;
        // The box must be sorted per axis because the ray may run in a negative direction: (0,0,0)
        // to (3,-2,0) gives lo (0,-2,0) and hi (3,0,0).
        btVector3 lo = from, hi = from;
        lo.setMin(to);
        hi.setMax(to);
        // Only what lies near the ray: the rest of the layers' colliders are not looked at.
        index->visit(lo, hi, [&](const btCollisionObject& object) { visitor.visit(&object); });
        return;
    }
    RayWalk<OnHit> walk(dir, length, mask, visitor);
    world.dynamics().getBroadphase()->rayTest(from, from + dir * length, walk);
}

RaycastHit makeHit(const ColliderEntry& e, const btVector3& point, const btVector3& normal,
                   float distance) {
    RaycastHit h;
    h.point = toGlm(point);
    h.normal = toGlm(normal);
    h.distance = distance;
    h.gameObject = e.object;
    h.collider = e.collider;
    // A collider without an owning body gives a null rigidbody.
    h.rigidbody = e.owner ? e.owner->rb : nullptr;
    return h;
}

// Turns the caller's ray into a unit direction and a finite length, or returns false when nothing
// can be cast. The negated comparisons also turn away NaN. Direction (0,0,2) with an infinite
// distance becomes (0,0,1) with length 100000.
bool prepareRay(const glm::vec3& direction, float maxDistance, btVector3& dir, btScalar& length) {
    dir = toBt(direction);
    btScalar len = dir.length();
    if (!(len > 1e-9f) || !std::isfinite(len) || !(maxDistance > 0.f)) {
        return false;
    }
    dir /= len;
    length = std::min(maxDistance, kLongest);
    return true;
}

// Collects the colliders that the query sphere touches. Bullet reports contact points, so one
// collider may be added several times; overlapSphere removes the repeats.
class OverlapCallback : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(const btCollisionObject& query, int mask, bool triggers)
        : query_(query), mask_(mask), triggers_(triggers) {}

    // Replaces Bullet's own group and mask check, so the query object needs no filter settings. It
    // runs before the contact work and judges the object as a whole.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & mask_)) {
            return false;
        }
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* wo = static_cast<const WorldObject*>(object->getUserPointer());
        return wo && (triggers_ || !wo->trigger);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        // Bullet may pass the query as either side of the pair, so the other object and its
        // matching index are picked together.
        const bool firstIsQuery = w0->getCollisionObject() == &query_;
        const btCollisionObject* other =
            firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
        ColliderEntry* e = WorldImpl::colliderOf(other, firstIsQuery ? index1 : index0);
        // Contact points can also be reported across a small gap, with a positive distance; only
        // touching (0) or overlapping (negative) ones count.
        if (e && cp.getDistance() <= 0.f && layerVisible(*e, mask_)) {
            found.push_back(e);
        }
        return 0.f;
    }

    std::vector<ColliderEntry*> found;

private:
    const btCollisionObject& query_;
    int mask_;
    bool triggers_;
};

// Keeps the collider that belongs to the closest hit, which the base class records only as an
// object.
class SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweepCallback(const btVector3& from, const btVector3& to, int mask, bool triggers)
        : ClosestConvexResultCallback(from, to), mask_(mask), triggers_(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & mask_)) {
            return false;
        }
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* wo = static_cast<const WorldObject*>(object->getUserPointer());
        return wo && (triggers_ || !wo->trigger);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        // For a child of a compound, Bullet passes the child's index in m_triangleIndex; without
        // shape info -1 is handed on.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderEntry* e = WorldImpl::colliderOf(r.m_hitCollisionObject, child);
        // Returning the old fraction leaves the closest hit as it was, so a collider on an
        // unwanted layer does not block those behind it.
        if (!e || !layerVisible(*e, mask_)) {
            return m_closestHitFraction;
        }
        // Bullet offers only hits no farther than the closest so far, so the latest entry always
        // matches the fraction stored by the base class.
        entry = e;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }

    ColliderEntry* entry = nullptr;

private:
    int mask_;
    bool triggers_;
};

} // namespace

// hit may be null when only the answer matters, and is left untouched on a miss.
bool SceneQuery::raycast(WorldImpl& world, const glm::vec3& origin, const glm::vec3& direction,
                         float maxDistance, int layerMask, bool includeTriggers, RaycastHit* hit) {
    btVector3 dir;
    btScalar length = 0.f;
    if (!prepareRay(direction, maxDistance, dir, length)) {
        return false;
    }
    const btVector3 from = toBt(origin);
    const ColliderEntry* best = nullptr;
    ShapeHit bestHit;
    auto onHit = [&](const ColliderEntry& e, const ShapeHit& h) {
        // At equal distance the lower seq wins, which gives the same answer whichever route found
        // the candidates.
        if (!best || h.t < bestHit.t || (h.t == bestHit.t && e.seq < best->seq)) {
            best = &e;
            bestHit = h;
        }
    };
    castRay(world, from, dir, length, layerMask, includeTriggers, onHit);
    if (!best) {
        return false;
    }
    if (hit) {
        *hit = makeHit(*best, from + dir * bestHit.t, bestHit.normal, bestHit.t);
    }
    return true;
}

std::vector<RaycastHit> SceneQuery::raycastAll(WorldImpl& world, const glm::vec3& origin,
                                               const glm::vec3& direction, float maxDistance,
                                               int layerMask, bool includeTriggers) {
    std::vector<RaycastHit> out;
    btVector3 dir;
    btScalar length = 0.f;
    if (!prepareRay(direction, maxDistance, dir, length)) {
        return out;
    }
    const btVector3 from = toBt(origin);
    std::vector<std::pair<const ColliderEntry*, ShapeHit>> hits;
    auto onHit = [&](const ColliderEntry& e, const ShapeHit& h) { hits.emplace_back(&e, h); };
    castRay(world, from, dir, length, layerMask, includeTriggers, onHit);
    // Nearest first, with seq settling ties so that the order is repeatable.
    std::sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) {
        return x.second.t != y.second.t ? x.second.t < y.second.t : x.first->seq < y.first->seq;
    });
    // A body with colliders on several of the cast's layers is listed once per layer.
    std::vector<const ColliderEntry*> seen;
    out.reserve(hits.size());
    for (const auto& [e, h] : hits) {
        // Compares colliders, not bodies: two colliders of one body both stay in the list.
        if (std::find(seen.begin(), seen.end(), e) != seen.end()) {
            continue;
        }
        seen.push_back(e);
        out.push_back(makeHit(*e, from + dir * h.t, h.normal, h.t));
    }
    return out;
}

std::vector<Collider*> SceneQuery::overlapSphere(WorldImpl& world, const glm::vec3& center,
                                                 float radius, int layerMask,
                                                 bool includeTriggers) {
    std::vector<Collider*> out;
    // A radius of zero is allowed; negative, NaN and infinite ones find nothing.
    if (!(radius >= 0.f) || !std::isfinite(radius)) {
        return out;
    }
    // Has to run before contactTest, which reads the Bullet world directly and does not pass
    // through prepareCast.
    world.syncLayers(layerMask);
    // A zero radius becomes a tiny sphere, in effect a point test.
    btSphereShape shape(std::max(radius, 1e-4f));
    btCollisionObject query;
    query.setCollisionShape(&shape);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCallback callback(query, layerMask, includeTriggers);
    world.dynamics().contactTest(&query, callback);
    auto& found = callback.found;
    // Gives the order promised by Physics and also brings repeats side by side, which std::unique
    // relies on.
    std::sort(found.begin(), found.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->seq < b->seq; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    out.reserve(found.size());
    for (ColliderEntry* e : found) {
        out.push_back(e->collider);
    }
    return out;
}

// Unlike overlapSphere, this needs a radius above zero. The distance reported is how far the
// centre travels, not how far away the contact is: a sphere of radius 1 moving toward a wall 5
// away stops at about 4, with the hit point at 5.
bool SceneQuery::sphereCast(WorldImpl& world, const glm::vec3& origin, float radius,
                            const glm::vec3& direction, float maxDistance, int layerMask,
                            bool includeTriggers, RaycastHit* hit) {
    btVector3 dir;
    btScalar length = 0.f;
    if (!prepareRay(direction, maxDistance, dir, length) || !(radius > 0.f)) {
        return false;
    }
    world.syncLayers(layerMask);
    const btVector3 from = toBt(origin);
    const btVector3 to = from + dir * length;
    btSphereShape shape(radius);
    SweepCallback callback(from, to, layerMask, includeTriggers);
    world.dynamics().convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), from),
                                     btTransform(btQuaternion::getIdentity(), to), callback);
    // Bullet counts a hit only when its fraction is below 1, so a touch exactly at the end of the
    // sweep is a miss.
    if (!callback.hasHit() || !callback.entry) {
        return false;
    }
    if (hit) {
        btVector3 n = callback.m_hitNormalWorld;
        *hit =
            makeHit(*callback.entry, callback.m_hitPointWorld,
                    n.fuzzyZero() ? -dir : n.normalized(), callback.m_closestHitFraction * length);
    }
    return true;
}

// The boxes rays start from: a ray from `center` no longer than `reach` only ever looks at
// objects whose box meets the cube around `center` of half-size `reach`.
bool SceneQuery::anythingWithin(WorldImpl& world, const glm::vec3& center, float reach,
                                int layerMask) {
    if (!(reach > 0.f)) {
        return false; // no ray of that reach is cast at all
    }
    // One infinite or NaN coordinate spoils the sum, so a single check covers all three. Should
    // huge finite values overflow it, the answer is still true, which promises nothing.
    if (!std::isfinite(center.x + center.y + center.z)) {
        return true; // no box to go by: only the rays themselves can tell
    }
    const CastIndex* index = world.prepareCast(layerMask, kDirectLimit);
    const btVector3 c = toBt(center);
    // The same cap as in prepareRay, so the cube covers any ray of this reach. Centre (10,0,0)
    // with reach 2 spans (8,-2,-2) to (12,2,2).
    const btScalar r = std::min(reach, kLongest);
    const btVector3 lo = c - btVector3(r, r, r);
    const btVector3 hi = c + btVector3(r, r, r);
    if (index) {
        return index->any(lo, hi);
    }
    // Looks only at boxes and group bits and does not leave out triggers. That can only add a
    // true, so a false still means that every ray misses.
    struct Finder : btBroadphaseAabbCallback {
        int mask = 0;
        bool found = false;
        bool process(const btBroadphaseProxy* proxy) override {
            found = found || (proxy->m_collisionFilterGroup & mask) != 0;
            return true;
        }
    } finder;
    finder.mask = layerMask;
    world.dynamics().getBroadphase()->aabbTest(lo, hi, finder);
    return finder.found;
}

} // namespace platform::physics_detail
