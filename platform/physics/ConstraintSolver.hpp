#pragma once

// Internal to platform/physics.

#include <btBulletDynamicsCommon.h>

namespace platform::physics_detail {

// Bullet's sequential impulse solver with its iterations' rows solved in line. Bullet solves
// each row through a member function that calls through a pointer to its row solver; a level
// full of contacts spends more on those calls than on the rows. The iterations here are
// Bullet's own loops, every solver mode included, and each row is Bullet's scalar row solver
// written out in place: the same float operations on the same operands in the same order, the
// residual each row gives back included (the iterations stop early on it). So every impulse,
// velocity and pose comes out bit for bit as Bullet's would. When Bullet has chosen other row
// solvers than its scalar ones, the iterations are Bullet's own.
class ConstraintSolver : public btSequentialImpulseConstraintSolver {
public:
    ConstraintSolver();

protected:
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                  btPersistentManifold** manifolds, int numManifolds,
                                  btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info,
                                  btIDebugDraw* debugDrawer) override;
    void solveGroupCacheFriendlySplitImpulseIterations(
        btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
        int numManifolds, btTypedConstraint** constraints, int numConstraints,
        const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
    // Bullet's contact set-up, written out in line: for each manifold, its contacts' rows, their
    // friction rows and the warm start, the same float operations on the same operands in the
    // same order as Bullet's. Rolling friction rows are Bullet's own.
    void convertContacts(btPersistentManifold** manifolds, int numManifolds,
                         const btContactSolverInfo& info) override;
    // Bullet's body set-up, with each moving body's solver body made in line, the same
    // operations as Bullet's initSolverBody.
    void convertBodies(btCollisionObject** bodies, int numBodies,
                       const btContactSolverInfo& info) override;

private:
    void convertManifold(btPersistentManifold& manifold, const btContactSolverInfo& info);
    int solverBodyOf(btCollisionObject& body, btScalar timeStep);

    // Bullet's scalar penetration row solver: it has no getter, but a solver just made holds
    // it (Bullet starts every solver on its scalar row solvers).
    btSingleConstraintRowSolver scalarSplit_;
};

} // namespace platform::physics_detail
