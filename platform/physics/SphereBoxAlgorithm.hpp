#pragma once

// Internal to platform/physics.

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <btBulletCollisionCommon.h>

namespace platform::physics_detail {

// The contact of a sphere and a box, in either order: the very points Bullet's convex-convex
// algorithm finds for the pair, worked out by the same closest-point query (the same
// operations on the same numbers in the same order, so the same bits), but with the two
// support functions written out for the sphere and the box instead of looked up per support
// point. Its manifold is made, kept, refreshed and released as Bullet's algorithm does it.
//
// Only a plain btSphereShape and a plain btBoxShape come here (CreateFunc checks the exact
// types); any other pair goes to Bullet's own algorithm, made by Bullet's own CreateFunc.
class SphereBoxAlgorithm : public btActivatingCollisionAlgorithm {
public:
    SphereBoxAlgorithm(btPersistentManifold* manifold,
                       const btCollisionAlgorithmConstructionInfo& ci,
                       const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                       btConvexPenetrationDepthSolver* depthSolver);
    ~SphereBoxAlgorithm() override;

    SphereBoxAlgorithm(const SphereBoxAlgorithm&) = delete;
    SphereBoxAlgorithm& operator=(const SphereBoxAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                          btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                   const btDispatcherInfo& info, btManifoldResult* result) override;
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    // Whether the two shapes are exactly a btSphereShape and a btBoxShape, in either order.
    static bool handles(const btCollisionShape& a, const btCollisionShape& b);

    // Makes this algorithm for the pairs it handles and Bullet's convex-convex algorithm (by
    // Bullet's own create function, which must make no perturbed extra points) for the rest.
    class CreateFunc : public btCollisionAlgorithmCreateFunc {
    public:
        explicit CreateFunc(btConvexConvexAlgorithm::CreateFunc& bullet);
        btCollisionAlgorithm*
        CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                 const btCollisionObjectWrapper* body0,
                                 const btCollisionObjectWrapper* body1) override;

    private:
        btConvexConvexAlgorithm::CreateFunc& bullet_;
    };

private:
    btConvexPenetrationDepthSolver* depthSolver_;
    btPersistentManifold* manifold_;
    bool ownManifold_ = false;
};

} // namespace platform::physics_detail
