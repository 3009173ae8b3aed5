// The sphere-box algorithm must leave exactly the manifold Bullet's convex-convex algorithm
// leaves: the two are made for the same shapes side by side, stepped through the same poses
// (so points persist, age and get replaced), and their manifolds must match field for field,
// bit for bit, after every step.

#include "platform/physics/SphereBoxAlgorithm.hpp"

#include "platform/core/Random.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::Random;
using platform::physics_detail::SphereBoxAlgorithm;

bool sameBits(btScalar a, btScalar b) {
    return std::memcmp(&a, &b, sizeof(btScalar)) == 0;
}

bool sameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}

// Where the first difference between two manifolds is, or empty when they are the same.
std::string differenceOf(const btPersistentManifold& a, const btPersistentManifold& b) {
    if (a.getNumContacts() != b.getNumContacts()) {
        return "contact count " + std::to_string(a.getNumContacts()) + " vs " +
               std::to_string(b.getNumContacts());
    }
    if (!sameBits(a.getContactBreakingThreshold(), b.getContactBreakingThreshold()) ||
        !sameBits(a.getContactProcessingThreshold(), b.getContactProcessingThreshold())) {
        return "thresholds";
    }
    for (int i = 0; i < a.getNumContacts(); ++i) {
        const btManifoldPoint& p = a.getContactPoint(i);
        const btManifoldPoint& q = b.getContactPoint(i);
        const std::string at = "point " + std::to_string(i) + ": ";
        const std::pair<const char*, bool> vectors[] = {
            {"localPointA", sameBits(p.m_localPointA, q.m_localPointA)},
            {"localPointB", sameBits(p.m_localPointB, q.m_localPointB)},
            {"positionWorldOnA", sameBits(p.m_positionWorldOnA, q.m_positionWorldOnA)},
            {"positionWorldOnB", sameBits(p.m_positionWorldOnB, q.m_positionWorldOnB)},
            {"normalWorldOnB", sameBits(p.m_normalWorldOnB, q.m_normalWorldOnB)},
            {"lateralFrictionDir1", sameBits(p.m_lateralFrictionDir1, q.m_lateralFrictionDir1)},
            {"lateralFrictionDir2", sameBits(p.m_lateralFrictionDir2, q.m_lateralFrictionDir2)},
        };
        for (const auto& [name, same] : vectors) {
            if (!same) {
                return at + name;
            }
        }
        const std::pair<const char*, bool> scalars[] = {
            {"distance", sameBits(p.m_distance1, q.m_distance1)},
            {"friction", sameBits(p.m_combinedFriction, q.m_combinedFriction)},
            {"rollingFriction", sameBits(p.m_combinedRollingFriction, q.m_combinedRollingFriction)},
            {"spinningFriction",
             sameBits(p.m_combinedSpinningFriction, q.m_combinedSpinningFriction)},
            {"restitution", sameBits(p.m_combinedRestitution, q.m_combinedRestitution)},
            {"appliedImpulse", sameBits(p.m_appliedImpulse, q.m_appliedImpulse)},
            {"prevRHS", sameBits(p.m_prevRHS, q.m_prevRHS)},
            {"lateral1", sameBits(p.m_appliedImpulseLateral1, q.m_appliedImpulseLateral1)},
            {"lateral2", sameBits(p.m_appliedImpulseLateral2, q.m_appliedImpulseLateral2)},
            {"motion1", sameBits(p.m_contactMotion1, q.m_contactMotion1)},
            {"motion2", sameBits(p.m_contactMotion2, q.m_contactMotion2)},
            {"cfm", sameBits(p.m_contactCFM, q.m_contactCFM)},
            {"erp", sameBits(p.m_contactERP, q.m_contactERP)},
            {"frictionCFM", sameBits(p.m_frictionCFM, q.m_frictionCFM)},
            {"parts", p.m_partId0 == q.m_partId0 && p.m_partId1 == q.m_partId1 &&
                          p.m_index0 == q.m_index0 && p.m_index1 == q.m_index1},
            {"flags", p.m_contactPointFlags == q.m_contactPointFlags},
            {"lifeTime", p.m_lifeTime == q.m_lifeTime},
            {"userData", p.m_userPersistentData == q.m_userPersistentData},
        };
        for (const auto& [name, same] : scalars) {
            if (!same) {
                return at + name;
            }
        }
    }
    return {};
}

// A collision world's worth of Bullet for one side: its own configuration and dispatcher, so
// each side's manifolds come from its own pool.
struct Side {
    static btDefaultCollisionConstructionInfo smallPools() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 4;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 4;
        return info;
    }
    btDefaultCollisionConfiguration config{smallPools()};
    btCollisionDispatcher dispatcher{&config};
};

// What one step did on Bullet's side, to check the poses cover the cases they are meant to.
struct Tally {
    int steps = 0;
    int empty = 0;
    int separated = 0; // a point at a positive distance
    int shallow = 0;   // the deepest point less than 10% of the radius in
    int deep = 0;
    int full = 0; // four points
};

// One sphere-box pair on both sides, stepped through poses.
class Pair {
public:
    Pair(float radius, const btVector3& half, float boxMargin, bool sphereFirst)
        : sphere_(radius), box_(half), sphereFirst_(sphereFirst) {
        box_.setMargin(boxMargin);
        sphereObject_.setCollisionShape(&sphere_);
        boxObject_.setCollisionShape(&box_);
        sphereObject_.setFriction(0.4f);
        boxObject_.setFriction(0.7f);
        boxObject_.setRestitution(0.2f);
        bulletCf_ = bullet_.config.getCollisionAlgorithmCreateFunc(
            first().getCollisionShape()->getShapeType(),
            second().getCollisionShape()->getShapeType());
        auto* cc = dynamic_cast<btConvexConvexAlgorithm::CreateFunc*>(
            ours_.config.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE,
                                                         BOX_SHAPE_PROXYTYPE));
        oursCf_ = std::make_unique<SphereBoxAlgorithm::CreateFunc>(*cc);
    }

    ~Pair() {
        release(bullet_, bulletAlgorithm_);
        release(ours_, oursAlgorithm_);
    }

    Pair(const Pair&) = delete;
    Pair& operator=(const Pair&) = delete;

    // Puts the sphere and the box where given, works out both manifolds, and returns the first
    // difference between them (empty when none).
    std::string step(const btTransform& spherePose, const btTransform& boxPose, float closest,
                     Tally& tally) {
        sphereObject_.setWorldTransform(spherePose);
        boxObject_.setWorldTransform(boxPose);
        const btCollisionObjectWrapper w0(nullptr, first().getCollisionShape(), &first(),
                                          first().getWorldTransform(), -1, -1);
        const btCollisionObjectWrapper w1(nullptr, second().getCollisionShape(), &second(),
                                          second().getWorldTransform(), -1, -1);
        if (!bulletAlgorithm_) {
            bulletAlgorithm_ = make(bullet_, *bulletCf_, w0, w1);
            oursAlgorithm_ = make(ours_, *oursCf_, w0, w1);
            if (!dynamic_cast<SphereBoxAlgorithm*>(oursAlgorithm_) ||
                dynamic_cast<SphereBoxAlgorithm*>(bulletAlgorithm_)) {
                return "algorithm kinds";
            }
        }
        const btPersistentManifold* manifolds[2] = {};
        Side* sides[2] = {&bullet_, &ours_};
        btCollisionAlgorithm* algorithms[2] = {bulletAlgorithm_, oursAlgorithm_};
        for (int s = 0; s < 2; ++s) {
            btDispatcherInfo info;
            btManifoldResult result(&w0, &w1);
            result.m_closestPointDistanceThreshold = closest;
            algorithms[s]->processCollision(&w0, &w1, info, &result);
            btManifoldArray kept;
            algorithms[s]->getAllContactManifolds(kept);
            if (kept.size() != 1 || sides[s]->dispatcher.getNumManifolds() != 1) {
                return "manifold ownership";
            }
            manifolds[s] = kept[0];
            if (kept[0]->getBody0() != &first() || kept[0]->getBody1() != &second()) {
                return "manifold bodies";
            }
        }
        const std::string difference = differenceOf(*manifolds[0], *manifolds[1]);
        count(*manifolds[0], tally);
        // The solver's impulses stay with a point as it persists: mark each point alike on
        // both sides, so a point kept or replaced at another index shows up in the next step.
        for (int s = 0; s < 2; ++s) {
            auto* m = const_cast<btPersistentManifold*>(manifolds[s]);
            for (int i = 0; i < m->getNumContacts(); ++i) {
                m->getContactPoint(i).m_appliedImpulse = static_cast<float>(tally.steps * 8 + i);
            }
        }
        return difference;
    }

private:
    btCollisionObject& first() { return sphereFirst_ ? sphereObject_ : boxObject_; }
    btCollisionObject& second() { return sphereFirst_ ? boxObject_ : sphereObject_; }

    static btCollisionAlgorithm* make(Side& side, btCollisionAlgorithmCreateFunc& cf,
                                      const btCollisionObjectWrapper& w0,
                                      const btCollisionObjectWrapper& w1) {
        btCollisionAlgorithmConstructionInfo ci(&side.dispatcher, 0);
        ci.m_manifold = nullptr; // as the dispatcher has it for a pair of its own
        return cf.CreateCollisionAlgorithm(ci, &w0, &w1);
    }

    static void release(Side& side, btCollisionAlgorithm* algorithm) {
        if (algorithm) {
            algorithm->~btCollisionAlgorithm();
            side.dispatcher.freeCollisionAlgorithm(algorithm);
        }
    }

    void count(const btPersistentManifold& m, Tally& tally) const {
        ++tally.steps;
        if (m.getNumContacts() == 0) {
            ++tally.empty;
            return;
        }
        tally.full += m.getNumContacts() == 4;
        btScalar deepest = BT_LARGE_FLOAT;
        for (int i = 0; i < m.getNumContacts(); ++i) {
            deepest = std::min(deepest, m.getContactPoint(i).getDistance());
        }
        if (deepest > 0) {
            ++tally.separated;
        } else if (deepest > -0.1f * sphere_.getRadius()) {
            ++tally.shallow;
        } else {
            ++tally.deep;
        }
    }

    btSphereShape sphere_;
    btBoxShape box_;
    bool sphereFirst_;
    btCollisionObject sphereObject_;
    btCollisionObject boxObject_;
    Side bullet_;
    Side ours_;
    btCollisionAlgorithmCreateFunc* bulletCf_ = nullptr;
    std::unique_ptr<SphereBoxAlgorithm::CreateFunc> oursCf_;
    btCollisionAlgorithm* bulletAlgorithm_ = nullptr;
    btCollisionAlgorithm* oursAlgorithm_ = nullptr;
};

btVector3 randomUnit(Random& rng) {
    for (;;) {
        btVector3 v(rng.rangeFloat(-1, 1), rng.rangeFloat(-1, 1), rng.rangeFloat(-1, 1));
        if (v.length2() > 0.01f && v.length2() <= 1.f) {
            return v.normalized();
        }
    }
}

btQuaternion randomTurn(Random& rng, float maxAngle) {
    return btQuaternion(randomUnit(rng), rng.rangeFloat(-maxAngle, maxAngle));
}

// How the sphere stands against the box at the start of a pair.
enum class Placement { Separated, Touching, Shallow, Deep, CentreInside, Count };

// A point on the box's surface in its own frame: on a face, an edge or a corner, with the
// outward direction there.
void surfacePoint(Random& rng, const btVector3& half, btVector3& point, btVector3& outward) {
    const int kind = rng.rangeInt(0, 3); // 0 face, 1 edge, 2 corner
    const int axis = rng.rangeInt(0, 3);
    point.setZero();
    outward.setZero();
    for (int i = 0; i < 3; ++i) {
        const bool pinned = kind == 2 || i == axis || (kind == 1 && i == (axis + 1) % 3);
        const float sign = rng.rangeInt(0, 2) ? 1.f : -1.f;
        if (pinned) {
            point[i] = sign * half[i];
            outward[i] = sign * rng.rangeFloat(0.2f, 1.f);
        } else {
            point[i] = rng.rangeFloat(-half[i], half[i]);
        }
    }
    outward.normalize();
}

// Drives random pairs through short pose sequences and checks every step; returns the tally.
Tally runPairs(std::uint64_t seed, int pairs, int steps) {
    Random rng(seed);
    Tally tally;
    for (int n = 0; n < pairs; ++n) {
        const float radius = rng.rangeFloat(0.05f, 2.f);
        const btVector3 half(rng.rangeFloat(0.05f, 5.f), rng.rangeFloat(0.05f, 5.f),
                             rng.rangeFloat(0.05f, 5.f));
        const float smallest = std::min({half.x(), half.y(), half.z()});
        const float margin = std::min(rng.value01() < 0.5f ? 0.04f : 0.01f, smallest * 0.5f);
        const bool sphereFirst = n % 2 == 0;
        Pair pair(radius, half, margin, sphereFirst);

        const auto placement = static_cast<Placement>(n / 2 % static_cast<int>(Placement::Count));
        btTransform boxPose(
            randomTurn(rng, SIMD_PI),
            btVector3(rng.rangeFloat(-20, 20), rng.rangeFloat(-5, 5), rng.rangeFloat(-20, 20)));
        btVector3 point, outward;
        surfacePoint(rng, half, point, outward);
        btVector3 local;
        switch (placement) {
        case Placement::Separated:
            local = point + outward * (radius + rng.rangeFloat(0.01f, 0.2f));
            break;
        case Placement::Touching:
            local = point + outward * (radius + rng.rangeFloat(-0.02f, 0.03f));
            break;
        case Placement::Shallow:
            local = point + outward * (radius * rng.rangeFloat(0.8f, 1.f));
            break;
        case Placement::Deep:
            local = point + outward * (radius * rng.rangeFloat(0.f, 0.8f));
            break;
        default:
            local =
                btVector3(rng.rangeFloat(-half.x(), half.x()), rng.rangeFloat(-half.y(), half.y()),
                          rng.rangeFloat(-half.z(), half.z()));
            break;
        }
        btTransform spherePose(randomTurn(rng, SIMD_PI), boxPose(local));
        const float closest = rng.value01() < 0.25f ? rng.rangeFloat(0.f, 0.1f) : 0.f;
        // Small moves keep the points found before within the breaking distance, so the
        // manifold fills up and its points are merged and replaced.
        const bool small = rng.value01() < 0.5f;
        const float reach = radius * (small ? 0.004f : 0.05f);
        const float roll = small ? 0.002f : 0.3f;
        for (int s = 0; s < steps; ++s) {
            const std::string difference = pair.step(spherePose, boxPose, closest, tally);
            if (!difference.empty()) {
                ADD_FAILURE() << "pair " << n << " step " << s << ": " << difference;
                return tally;
            }
            // The sphere rolls and slides a little, the box sometimes turns; now and then
            // nothing moves at all.
            if (rng.value01() < 0.15f) {
                continue;
            }
            spherePose.setOrigin(spherePose.getOrigin() + btVector3(rng.rangeFloat(-reach, reach),
                                                                    rng.rangeFloat(-reach, reach),
                                                                    rng.rangeFloat(-reach, reach)));
            spherePose.setRotation(randomTurn(rng, roll) * spherePose.getRotation());
            if (rng.value01() < 0.3f) {
                boxPose.setRotation(randomTurn(rng, 0.02f) * boxPose.getRotation());
            }
        }
    }
    return tally;
}

TEST(SphereBoxAlgorithm, LeavesBulletsManifoldOverRandomPosesInBothOrders) {
    const Tally tally = runPairs(7, 1500, 12);
    ASSERT_FALSE(HasFailure());
    // The poses reach every case the query has: no contact, a contact within the breaking
    // distance, shallow and deep penetration, and full manifolds.
    EXPECT_GT(tally.empty, tally.steps / 20);
    EXPECT_GT(tally.separated, tally.steps / 50);
    EXPECT_GT(tally.shallow, tally.steps / 20);
    EXPECT_GT(tally.deep, tally.steps / 20);
    EXPECT_GT(tally.full, 0);
}

// Poses on exact alignments, where ties and zeros decide the path: the sphere's centre on the
// box's, on a face's centre line, over an edge, over a corner, exactly touching, with the box
// turned by nothing or by exact quarter turns.
TEST(SphereBoxAlgorithm, LeavesBulletsManifoldOnExactAlignments) {
    struct Case {
        const char* name;
        btVector3 offset; // from the box's centre, in units of the box's half extents
        float gap;        // along the offset's direction, beyond the box, in radii
    };
    const Case cases[] = {
        {"centres together", {0, 0, 0}, 0.f},
        {"face, apart", {0, 1, 0}, 1.5f},
        {"face, touching", {0, 1, 0}, 1.f},
        {"face, sunk", {0, 1, 0}, 0.5f},
        {"face, centre on face", {0, 1, 0}, 0.f},
        {"face, centre inside", {0, 0.5f, 0}, 0.f},
        {"edge, touching", {1, 1, 0}, 1.f},
        {"edge, sunk", {1, 0, 1}, 0.3f},
        {"corner, touching", {1, 1, 1}, 1.f},
        {"corner, sunk", {-1, 1, -1}, 0.5f},
        {"corner, centre on corner", {1, -1, 1}, 0.f},
    };
    const btVector3 halves[] = {{1, 1, 1}, {2, 0.5f, 3}, {0.05f, 5, 0.05f}};
    const float radii[] = {0.05f, 0.5f, 2.f};
    const btQuaternion turns[] = {btQuaternion::getIdentity(),
                                  btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI),
                                  btQuaternion(btVector3(1, 0, 0), SIMD_PI)};
    Tally tally;
    for (const Case& c : cases) {
        for (const btVector3& half : halves) {
            for (float radius : radii) {
                for (const btQuaternion& turn : turns) {
                    for (bool sphereFirst : {true, false}) {
                        Pair pair(radius, half, std::min(0.04f, half.y() * 0.5f), sphereFirst);
                        btVector3 local = c.offset * half;
                        if (c.offset.length2() > 0) {
                            local += c.offset.normalized() * (radius * c.gap);
                        }
                        const btTransform boxPose(turn, btVector3(0, 0, 0));
                        btTransform spherePose(btQuaternion::getIdentity(), boxPose(local));
                        for (int s = 0; s < 3; ++s) {
                            const std::string d = pair.step(spherePose, boxPose, 0.f, tally);
                            ASSERT_TRUE(d.empty())
                                << c.name << ", radius " << radius << ", step " << s << ": " << d;
                            spherePose.getOrigin() += btVector3(0, -0.01f * radius, 0);
                        }
                    }
                }
            }
        }
    }
}

// Anything but a plain sphere and a plain box is Bullet's own algorithm's to work on.
TEST(SphereBoxAlgorithm, LeavesOtherShapesToBullet) {
    struct GrownSphere : btSphereShape {
        GrownSphere() : btSphereShape(1.f) {}
    };
    btSphereShape sphere(1.f);
    btBoxShape box(btVector3(1, 1, 1));
    GrownSphere grown;
    btCapsuleShape capsule(0.5f, 1.f);
    EXPECT_TRUE(SphereBoxAlgorithm::handles(sphere, box));
    EXPECT_TRUE(SphereBoxAlgorithm::handles(box, sphere));
    EXPECT_FALSE(SphereBoxAlgorithm::handles(grown, box));
    EXPECT_FALSE(SphereBoxAlgorithm::handles(box, grown));
    EXPECT_FALSE(SphereBoxAlgorithm::handles(capsule, box));
    EXPECT_FALSE(SphereBoxAlgorithm::handles(sphere, sphere));

    Side side;
    auto* cc = dynamic_cast<btConvexConvexAlgorithm::CreateFunc*>(
        side.config.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE));
    ASSERT_NE(cc, nullptr);
    SphereBoxAlgorithm::CreateFunc cf(*cc);
    btCollisionObject a, b;
    a.setCollisionShape(&grown);
    b.setCollisionShape(&box);
    const btCollisionObjectWrapper w0(nullptr, &grown, &a, a.getWorldTransform(), -1, -1);
    const btCollisionObjectWrapper w1(nullptr, &box, &b, b.getWorldTransform(), -1, -1);
    btCollisionAlgorithmConstructionInfo ci(&side.dispatcher, 0);
    ci.m_manifold = nullptr;
    btCollisionAlgorithm* algorithm = cf.CreateCollisionAlgorithm(ci, &w0, &w1);
    EXPECT_NE(dynamic_cast<btConvexConvexAlgorithm*>(algorithm), nullptr);
    algorithm->~btCollisionAlgorithm();
    side.dispatcher.freeCollisionAlgorithm(algorithm);
}

} // namespace
