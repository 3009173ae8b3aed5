#include "platform/physics/ConstraintSolver.hpp"

// Bullet's count of penetration rows worked on, kept as its own row solver keeps it.
extern int gNumSplitImpulseRecoveries;

namespace platform::physics_detail {

namespace {

// The rows below are Bullet's scalar row solvers, expression for expression: do not tidy the
// algebra, or the bits change.

// A row held between its lower and upper limits (friction, joints).
[[gnu::always_inline]] inline btScalar rowGeneric(btSolverBody& bodyA, btSolverBody& bodyB,
                                                  const btSolverConstraint& c) {
    btScalar deltaImpulse = c.m_rhs - btScalar(c.m_appliedImpulse) * c.m_cfm;
    const btScalar deltaVel1Dotn =
        c.m_contactNormal1.dot(bodyA.internalGetDeltaLinearVelocity()) +
        c.m_relpos1CrossNormal.dot(bodyA.internalGetDeltaAngularVelocity());
    const btScalar deltaVel2Dotn =
        c.m_contactNormal2.dot(bodyB.internalGetDeltaLinearVelocity()) +
        c.m_relpos2CrossNormal.dot(bodyB.internalGetDeltaAngularVelocity());
    deltaImpulse -= deltaVel1Dotn * c.m_jacDiagABInv;
    deltaImpulse -= deltaVel2Dotn * c.m_jacDiagABInv;
    const btScalar sum = btScalar(c.m_appliedImpulse) + deltaImpulse;
    if (sum < c.m_lowerLimit) {
        deltaImpulse = c.m_lowerLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else if (sum > c.m_upperLimit) {
        deltaImpulse = c.m_upperLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_upperLimit;
    } else {
        c.m_appliedImpulse = sum;
    }
    bodyA.internalApplyImpulse(c.m_contactNormal1 * bodyA.internalGetInvMass(),
                               c.m_angularComponentA, deltaImpulse);
    bodyB.internalApplyImpulse(c.m_contactNormal2 * bodyB.internalGetInvMass(),
                               c.m_angularComponentB, deltaImpulse);
    return static_cast<btScalar>(deltaImpulse * (1. / c.m_jacDiagABInv));
}

// A row with only a lower limit (contacts).
[[gnu::always_inline]] inline btScalar rowLowerLimit(btSolverBody& bodyA, btSolverBody& bodyB,
                                                     const btSolverConstraint& c) {
    btScalar deltaImpulse = c.m_rhs - btScalar(c.m_appliedImpulse) * c.m_cfm;
    const btScalar deltaVel1Dotn =
        c.m_contactNormal1.dot(bodyA.internalGetDeltaLinearVelocity()) +
        c.m_relpos1CrossNormal.dot(bodyA.internalGetDeltaAngularVelocity());
    const btScalar deltaVel2Dotn =
        c.m_contactNormal2.dot(bodyB.internalGetDeltaLinearVelocity()) +
        c.m_relpos2CrossNormal.dot(bodyB.internalGetDeltaAngularVelocity());
    deltaImpulse -= deltaVel1Dotn * c.m_jacDiagABInv;
    deltaImpulse -= deltaVel2Dotn * c.m_jacDiagABInv;
    const btScalar sum = btScalar(c.m_appliedImpulse) + deltaImpulse;
    if (sum < c.m_lowerLimit) {
        deltaImpulse = c.m_lowerLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else {
        c.m_appliedImpulse = sum;
    }
    bodyA.internalApplyImpulse(c.m_contactNormal1 * bodyA.internalGetInvMass(),
                               c.m_angularComponentA, deltaImpulse);
    bodyB.internalApplyImpulse(c.m_contactNormal2 * bodyB.internalGetInvMass(),
                               c.m_angularComponentB, deltaImpulse);
    return static_cast<btScalar>(deltaImpulse * (1. / c.m_jacDiagABInv));
}

// A contact's push out of penetration, on the bodies' push and turn velocities.
[[gnu::always_inline]] inline btScalar rowPenetration(btSolverBody& bodyA, btSolverBody& bodyB,
                                                      const btSolverConstraint& c) {
    btScalar deltaImpulse = 0.f;
    if (c.m_rhsPenetration) {
        gNumSplitImpulseRecoveries++;
        deltaImpulse = c.m_rhsPenetration - btScalar(c.m_appliedPushImpulse) * c.m_cfm;
        const btScalar deltaVel1Dotn = c.m_contactNormal1.dot(bodyA.internalGetPushVelocity()) +
                                       c.m_relpos1CrossNormal.dot(bodyA.internalGetTurnVelocity());
        const btScalar deltaVel2Dotn = c.m_contactNormal2.dot(bodyB.internalGetPushVelocity()) +
                                       c.m_relpos2CrossNormal.dot(bodyB.internalGetTurnVelocity());
        deltaImpulse -= deltaVel1Dotn * c.m_jacDiagABInv;
        deltaImpulse -= deltaVel2Dotn * c.m_jacDiagABInv;
        const btScalar sum = btScalar(c.m_appliedPushImpulse) + deltaImpulse;
        if (sum < c.m_lowerLimit) {
            deltaImpulse = c.m_lowerLimit - c.m_appliedPushImpulse;
            c.m_appliedPushImpulse = c.m_lowerLimit;
        } else {
            c.m_appliedPushImpulse = sum;
        }
        bodyA.internalApplyPushImpulse(c.m_contactNormal1 * bodyA.internalGetInvMass(),
                                       c.m_angularComponentA, deltaImpulse);
        bodyB.internalApplyPushImpulse(c.m_contactNormal2 * bodyB.internalGetInvMass(),
                                       c.m_angularComponentB, deltaImpulse);
    }
    return static_cast<btScalar>(deltaImpulse * (1. / c.m_jacDiagABInv));
}

} // namespace

ConstraintSolver::ConstraintSolver() : scalarSplit_(m_resolveSplitPenetrationImpulse) {}

btScalar ConstraintSolver::solveSingleIteration(int iteration, btCollisionObject** bodies,
                                                int numBodies, btPersistentManifold** manifolds,
                                                int numManifolds, btTypedConstraint** constraints,
                                                int numConstraints,
                                                const btContactSolverInfo& infoGlobal,
                                                btIDebugDraw* debugDrawer) {
    if (m_resolveSingleConstraintRowGeneric != getScalarConstraintRowSolverGeneric() ||
        m_resolveSingleConstraintRowLowerLimit != getScalarConstraintRowSolverLowerLimit()) {
        return btSequentialImpulseConstraintSolver::solveSingleIteration(
            iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints,
            infoGlobal, debugDrawer);
    }
    btScalar leastSquaresResidual = 0.f;

    const int numNonContactPool = m_tmpSolverNonContactConstraintPool.size();
    const int numConstraintPool = m_tmpSolverContactConstraintPool.size();
    const int numFrictionPool = m_tmpSolverContactFrictionConstraintPool.size();

    if (infoGlobal.m_solverMode & SOLVER_RANDMIZE_ORDER) {
        for (int j = 0; j < numNonContactPool; ++j) {
            const int tmp = m_orderNonContactConstraintPool[j];
            const int swapi = btRandInt2(j + 1);
            m_orderNonContactConstraintPool[j] = m_orderNonContactConstraintPool[swapi];
            m_orderNonContactConstraintPool[swapi] = tmp;
        }
        // Contacts and friction are not solved in the extra iterations joints may ask for.
        if (iteration < infoGlobal.m_numIterations) {
            for (int j = 0; j < numConstraintPool; ++j) {
                const int tmp = m_orderTmpConstraintPool[j];
                const int swapi = btRandInt2(j + 1);
                m_orderTmpConstraintPool[j] = m_orderTmpConstraintPool[swapi];
                m_orderTmpConstraintPool[swapi] = tmp;
            }
            for (int j = 0; j < numFrictionPool; ++j) {
                const int tmp = m_orderFrictionConstraintPool[j];
                const int swapi = btRandInt2(j + 1);
                m_orderFrictionConstraintPool[j] = m_orderFrictionConstraintPool[swapi];
                m_orderFrictionConstraintPool[swapi] = tmp;
            }
        }
    }

    // Joint rows.
    for (int j = 0; j < m_tmpSolverNonContactConstraintPool.size(); j++) {
        btSolverConstraint& constraint =
            m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]];
        if (iteration < constraint.m_overrideNumSolverIterations) {
            const btScalar residual =
                rowGeneric(m_tmpSolverBodyPool[constraint.m_solverBodyIdA],
                           m_tmpSolverBodyPool[constraint.m_solverBodyIdB], constraint);
            leastSquaresResidual = btMax(leastSquaresResidual, residual * residual);
        }
    }

    if (iteration < infoGlobal.m_numIterations) {
        for (int j = 0; j < numConstraints; j++) {
            if (constraints[j]->isEnabled()) {
                const int bodyAid =
                    getOrInitSolverBody(constraints[j]->getRigidBodyA(), infoGlobal.m_timeStep);
                const int bodyBid =
                    getOrInitSolverBody(constraints[j]->getRigidBodyB(), infoGlobal.m_timeStep);
                btSolverBody& bodyA = m_tmpSolverBodyPool[bodyAid];
                btSolverBody& bodyB = m_tmpSolverBodyPool[bodyBid];
                constraints[j]->solveConstraintObsolete(bodyA, bodyB, infoGlobal.m_timeStep);
            }
        }

        if (infoGlobal.m_solverMode & SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS) {
            // Each contact, then its friction.
            const int numPoolConstraints = m_tmpSolverContactConstraintPool.size();
            const int multiplier =
                (infoGlobal.m_solverMode & SOLVER_USE_2_FRICTION_DIRECTIONS) ? 2 : 1;
            for (int c = 0; c < numPoolConstraints; c++) {
                btScalar totalImpulse = 0;
                {
                    const btSolverConstraint& solveManifold =
                        m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[c]];
                    const btScalar residual = rowLowerLimit(
                        m_tmpSolverBodyPool[solveManifold.m_solverBodyIdA],
                        m_tmpSolverBodyPool[solveManifold.m_solverBodyIdB], solveManifold);
                    leastSquaresResidual = btMax(leastSquaresResidual, residual * residual);
                    totalImpulse = solveManifold.m_appliedImpulse;
                }
                {
                    btSolverConstraint& solveManifold = m_tmpSolverContactFrictionConstraintPool
                        [m_orderFrictionConstraintPool[c * multiplier]];
                    if (totalImpulse > btScalar(0)) {
                        solveManifold.m_lowerLimit = -(solveManifold.m_friction * totalImpulse);
                        solveManifold.m_upperLimit = solveManifold.m_friction * totalImpulse;
                        const btScalar residual = rowGeneric(
                            m_tmpSolverBodyPool[solveManifold.m_solverBodyIdA],
                            m_tmpSolverBodyPool[solveManifold.m_solverBodyIdB], solveManifold);
                        leastSquaresResidual = btMax(leastSquaresResidual, residual * residual);
                    }
                }
                if (infoGlobal.m_solverMode & SOLVER_USE_2_FRICTION_DIRECTIONS) {
                    btSolverConstraint& solveManifold = m_tmpSolverContactFrictionConstraintPool
                        [m_orderFrictionConstraintPool[c * multiplier + 1]];
                    if (totalImpulse > btScalar(0)) {
                        solveManifold.m_lowerLimit = -(solveManifold.m_friction * totalImpulse);
                        solveManifold.m_upperLimit = solveManifold.m_friction * totalImpulse;
                        const btScalar residual = rowGeneric(
                            m_tmpSolverBodyPool[solveManifold.m_solverBodyIdA],
                            m_tmpSolverBodyPool[solveManifold.m_solverBodyIdB], solveManifold);
                        leastSquaresResidual = btMax(leastSquaresResidual, residual * residual);
                    }
                }
            }
        } else {
            // Every contact, then every friction row.
            const int numPoolConstraints = m_tmpSolverContactConstraintPool.size();
            for (int j = 0; j < numPoolConstraints; j++) {
                const btSolverConstraint& solveManifold =
                    m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
                const btScalar residual = rowLowerLimit(
                    m_tmpSolverBodyPool[solveManifold.m_solverBodyIdA],
                    m_tmpSolverBodyPool[solveManifold.m_solverBodyIdB], solveManifold);
                leastSquaresResidual = btMax(leastSquaresResidual, residual * residual);
            }
            const int numFrictionPoolConstraints = m_tmpSolverContactFrictionConstraintPool.size();
            for (int j = 0; j < numFrictionPoolConstraints; j++) {
                btSolverConstraint& solveManifold =
                    m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
                const btScalar totalImpulse =
                    m_tmpSolverContactConstraintPool[solveManifold.m_frictionIndex]
                        .m_appliedImpulse;
                if (totalImpulse > btScalar(0)) {
                    solveManifold.m_lowerLimit = -(solveManifold.m_friction * totalImpulse);
                    solveManifold.m_upperLimit = solveManifold.m_friction * totalImpulse;
                    const btScalar residual = rowGeneric(
                        m_tmpSolverBodyPool[solveManifold.m_solverBodyIdA],
                        m_tmpSolverBodyPool[solveManifold.m_solverBodyIdB], solveManifold);
                    leastSquaresResidual = btMax(leastSquaresResidual, residual * residual);
                }
            }
        }

        const int numRollingFrictionPoolConstraints =
            m_tmpSolverContactRollingFrictionConstraintPool.size();
        for (int j = 0; j < numRollingFrictionPoolConstraints; j++) {
            btSolverConstraint& rollingFrictionConstraint =
                m_tmpSolverContactRollingFrictionConstraintPool[j];
            const btScalar totalImpulse =
                m_tmpSolverContactConstraintPool[rollingFrictionConstraint.m_frictionIndex]
                    .m_appliedImpulse;
            if (totalImpulse > btScalar(0)) {
                btScalar rollingFrictionMagnitude =
                    rollingFrictionConstraint.m_friction * totalImpulse;
                if (rollingFrictionMagnitude > rollingFrictionConstraint.m_friction) {
                    rollingFrictionMagnitude = rollingFrictionConstraint.m_friction;
                }
                rollingFrictionConstraint.m_lowerLimit = -rollingFrictionMagnitude;
                rollingFrictionConstraint.m_upperLimit = rollingFrictionMagnitude;
                const btScalar residual =
                    rowGeneric(m_tmpSolverBodyPool[rollingFrictionConstraint.m_solverBodyIdA],
                               m_tmpSolverBodyPool[rollingFrictionConstraint.m_solverBodyIdB],
                               rollingFrictionConstraint);
                leastSquaresResidual = btMax(leastSquaresResidual, residual * residual);
            }
        }
    }
    return leastSquaresResidual;
}

void ConstraintSolver::solveGroupCacheFriendlySplitImpulseIterations(
    btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
    btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& infoGlobal,
    btIDebugDraw* debugDrawer) {
    if (m_resolveSplitPenetrationImpulse != scalarSplit_) {
        btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySplitImpulseIterations(
            bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, infoGlobal,
            debugDrawer);
        return;
    }
    if (!infoGlobal.m_splitImpulse) {
        return;
    }
    for (int iteration = 0; iteration < infoGlobal.m_numIterations; iteration++) {
        btScalar leastSquaresResidual = 0.f;
        const int numPoolConstraints = m_tmpSolverContactConstraintPool.size();
        for (int j = 0; j < numPoolConstraints; j++) {
            const btSolverConstraint& solveManifold =
                m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
            const btScalar residual =
                rowPenetration(m_tmpSolverBodyPool[solveManifold.m_solverBodyIdA],
                               m_tmpSolverBodyPool[solveManifold.m_solverBodyIdB], solveManifold);
            leastSquaresResidual = btMax(leastSquaresResidual, residual * residual);
        }
        if (leastSquaresResidual <= infoGlobal.m_leastSquaresResidualThreshold ||
            iteration >= (infoGlobal.m_numIterations - 1)) {
            break;
        }
    }
}

} // namespace platform::physics_detail
