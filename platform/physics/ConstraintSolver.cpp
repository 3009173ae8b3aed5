#include "platform/physics/ConstraintSolver.hpp"

#include <immintrin.h>

// Bullet's count of penetration rows worked on, kept as its own row solver keeps it.
extern int gNumSplitImpulseRecoveries;

namespace platform::physics_detail {

namespace {

// The rows below are Bullet's scalar row solvers, expression for expression, with the three
// lanes of a vector expression worked in one SSE operation where Bullet works them one after
// another: each lane is the same single-precision operation on the same operands, so the bits
// are the same. Do not tidy the algebra, or the bits change.

__m128 load(const btVector3& v) {
    return _mm_loadu_ps(v.m_floats);
}

// Bullet's `to += add`: x, y and z only; the fourth lane stays as it was.
void addTo(btVector3& to, __m128 add) {
    const __m128 sum = _mm_add_ps(load(to), add);
    _mm_storel_pi(reinterpret_cast<__m64*>(to.m_floats), sum);
    _mm_store_ss(to.m_floats + 2, _mm_movehl_ps(sum, sum));
}

// a.dot(b) + c.dot(d) for the first body (in lane 0) and e.dot(f) + g.dot(h) for the second (in
// lane 2): each dot is Bullet's (x * x' + y * y') + z * z'.
__m128 dots(__m128 ab, __m128 cd, __m128 ef, __m128 gh) {
    const __m128 lo0 = _mm_unpacklo_ps(ab, cd); // ab.x cd.x ab.y cd.y
    const __m128 lo1 = _mm_unpacklo_ps(ef, gh);
    const __m128 hi0 = _mm_unpackhi_ps(ab, cd); // ab.z cd.z
    const __m128 hi1 = _mm_unpackhi_ps(ef, gh);
    const __m128 x = _mm_movelh_ps(lo0, lo1);
    const __m128 y = _mm_movehl_ps(lo1, lo0);
    const __m128 z = _mm_movelh_ps(hi0, hi1);
    const __m128 each = _mm_add_ps(_mm_add_ps(x, y), z);
    return _mm_add_ps(each, _mm_shuffle_ps(each, each, _MM_SHUFFLE(2, 3, 0, 1)));
}

// Bullet's internalApplyImpulse (or internalApplyPushImpulse, on the push and turn velocities):
// linear += normal * invMass * impulse * linearFactor, angular += angularComponent * (impulse *
// angularFactor), on a body the solver moves.
void apply(const btSolverBody& body, btVector3& linear, btVector3& angular, const btVector3& normal,
           const btVector3& angularComponent, __m128 impulse) {
    if (body.m_originalBody) {
        addTo(linear,
              _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(load(normal), load(body.m_invMass)), impulse),
                         load(body.m_linearFactor)));
        addTo(angular,
              _mm_mul_ps(load(angularComponent), _mm_mul_ps(load(body.m_angularFactor), impulse)));
    }
}

// deltaVel1Dotn and deltaVel2Dotn of a row, on the bodies' velocity changes (or push and turn).
struct Dots {
    btScalar first;
    btScalar second;
};

Dots rowDots(const btSolverConstraint& c, const btVector3& linearA, const btVector3& angularA,
             const btVector3& linearB, const btVector3& angularB) {
    const __m128 d = dots(_mm_mul_ps(load(c.m_contactNormal1), load(linearA)),
                          _mm_mul_ps(load(c.m_relpos1CrossNormal), load(angularA)),
                          _mm_mul_ps(load(c.m_contactNormal2), load(linearB)),
                          _mm_mul_ps(load(c.m_relpos2CrossNormal), load(angularB)));
    return {_mm_cvtss_f32(d), _mm_cvtss_f32(_mm_movehl_ps(d, d))};
}

// A row held between its lower and upper limits (friction, joints).
[[gnu::always_inline]] inline btScalar rowGeneric(btSolverBody& bodyA, btSolverBody& bodyB,
                                                  const btSolverConstraint& c) {
    btScalar deltaImpulse = c.m_rhs - btScalar(c.m_appliedImpulse) * c.m_cfm;
    const Dots dv = rowDots(c, bodyA.m_deltaLinearVelocity, bodyA.m_deltaAngularVelocity,
                            bodyB.m_deltaLinearVelocity, bodyB.m_deltaAngularVelocity);
    deltaImpulse -= dv.first * c.m_jacDiagABInv;
    deltaImpulse -= dv.second * c.m_jacDiagABInv;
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
    const __m128 impulse = _mm_set1_ps(deltaImpulse);
    apply(bodyA, bodyA.m_deltaLinearVelocity, bodyA.m_deltaAngularVelocity, c.m_contactNormal1,
          c.m_angularComponentA, impulse);
    apply(bodyB, bodyB.m_deltaLinearVelocity, bodyB.m_deltaAngularVelocity, c.m_contactNormal2,
          c.m_angularComponentB, impulse);
    return static_cast<btScalar>(deltaImpulse * (1. / c.m_jacDiagABInv));
}

// A row with only a lower limit (contacts).
[[gnu::always_inline]] inline btScalar rowLowerLimit(btSolverBody& bodyA, btSolverBody& bodyB,
                                                     const btSolverConstraint& c) {
    btScalar deltaImpulse = c.m_rhs - btScalar(c.m_appliedImpulse) * c.m_cfm;
    const Dots dv = rowDots(c, bodyA.m_deltaLinearVelocity, bodyA.m_deltaAngularVelocity,
                            bodyB.m_deltaLinearVelocity, bodyB.m_deltaAngularVelocity);
    deltaImpulse -= dv.first * c.m_jacDiagABInv;
    deltaImpulse -= dv.second * c.m_jacDiagABInv;
    const btScalar sum = btScalar(c.m_appliedImpulse) + deltaImpulse;
    if (sum < c.m_lowerLimit) {
        deltaImpulse = c.m_lowerLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else {
        c.m_appliedImpulse = sum;
    }
    const __m128 impulse = _mm_set1_ps(deltaImpulse);
    apply(bodyA, bodyA.m_deltaLinearVelocity, bodyA.m_deltaAngularVelocity, c.m_contactNormal1,
          c.m_angularComponentA, impulse);
    apply(bodyB, bodyB.m_deltaLinearVelocity, bodyB.m_deltaAngularVelocity, c.m_contactNormal2,
          c.m_angularComponentB, impulse);
    return static_cast<btScalar>(deltaImpulse * (1. / c.m_jacDiagABInv));
}

// A contact's push out of penetration, on the bodies' push and turn velocities.
[[gnu::always_inline]] inline btScalar rowPenetration(btSolverBody& bodyA, btSolverBody& bodyB,
                                                      const btSolverConstraint& c) {
    btScalar deltaImpulse = 0.f;
    if (c.m_rhsPenetration) {
        gNumSplitImpulseRecoveries++;
        deltaImpulse = c.m_rhsPenetration - btScalar(c.m_appliedPushImpulse) * c.m_cfm;
        const Dots dv = rowDots(c, bodyA.m_pushVelocity, bodyA.m_turnVelocity, bodyB.m_pushVelocity,
                                bodyB.m_turnVelocity);
        deltaImpulse -= dv.first * c.m_jacDiagABInv;
        deltaImpulse -= dv.second * c.m_jacDiagABInv;
        const btScalar sum = btScalar(c.m_appliedPushImpulse) + deltaImpulse;
        if (sum < c.m_lowerLimit) {
            deltaImpulse = c.m_lowerLimit - c.m_appliedPushImpulse;
            c.m_appliedPushImpulse = c.m_lowerLimit;
        } else {
            c.m_appliedPushImpulse = sum;
        }
        const __m128 impulse = _mm_set1_ps(deltaImpulse);
        apply(bodyA, bodyA.m_pushVelocity, bodyA.m_turnVelocity, c.m_contactNormal1,
              c.m_angularComponentA, impulse);
        apply(bodyB, bodyB.m_pushVelocity, bodyB.m_turnVelocity, c.m_contactNormal2,
              c.m_angularComponentB, impulse);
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
