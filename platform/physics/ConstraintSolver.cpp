/*
 * Solves a Bullet constraint group with Bullet's own pools and steps, working three lanes at once.
 * The base class drives it: convertBodies fills the solver body pool and marks each moving body
 * with its index, then convertContacts turns manifold points into contact and friction rows that
 * name bodies by that index. The split impulse iterations push overlapping bodies apart on
 * velocities of their own, and solveSingleIteration sweeps all rows on the velocity changes. The
 * rows and the bodies' changes are the state shared between the steps, so each row sees what the
 * rows before it did.
 */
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
    // An unaligned load, so the vector need not sit on a 16 byte boundary. The fourth lane comes
    // along with whatever it holds, and whoever stores a result must decide whether to keep or
    // drop it.
    return _mm_loadu_ps(v.m_floats);
}

// Bullet's `to += add`: x, y and z only; the fourth lane stays as it was.
void addTo(btVector3& to, __m128 add) {
    const __m128 sum = _mm_add_ps(load(to), add);
    // Lanes 0 and 1 go out in one 8 byte store and lane 2 in a 4 byte store. A single full store
    // would be shorter but would write the fourth lane as well.
    _mm_storel_pi(reinterpret_cast<__m64*>(to.m_floats), sum);
    _mm_store_ss(to.m_floats + 2, _mm_movehl_ps(sum, sum));
}

// a.dot(b) + c.dot(d) for the first body (in lane 0) and e.dot(f) + g.dot(h) for the second (in
// lane 2): each dot is Bullet's (x * x' + y * y') + z * z'.
__m128 dots(__m128 ab, __m128 cd, __m128 ef, __m128 gh) {
    // The four products are transposed so that x, y and z each hold one coordinate of all four.
    // With the four dots coming out as 1, 2, 3 and 4, the last line adds each lane to its
    // neighbour: lane 0 gets 1 + 2 = 3 for the first body and lane 2 gets 3 + 4 = 7 for the
    // second.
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
    // A solver body without an original body stands for everything that does not move. Its
    // velocity changes are left alone here, so they stay zero however many rows touch it.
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
    // The two bodies' parts are kept apart because the row solvers subtract them one after the
    // other. Adding them first would round differently and change the bits.
    btScalar first;
    btScalar second;
};

Dots rowDots(const btSolverConstraint& c, const btVector3& linearA, const btVector3& angularA,
             const btVector3& linearB, const btVector3& angularB) {
    // For each body this is normal dot linear change plus (arm cross normal) dot angular change.
    // The second body's normal already carries the minus sign, so the two results are added up,
    // not subtracted, to get the relative velocity along the row.
    const __m128 d = dots(_mm_mul_ps(load(c.m_contactNormal1), load(linearA)),
                          _mm_mul_ps(load(c.m_relpos1CrossNormal), load(angularA)),
                          _mm_mul_ps(load(c.m_contactNormal2), load(linearB)),
                          _mm_mul_ps(load(c.m_relpos2CrossNormal), load(angularB)));
    // Lane 2 has to be moved down to lane 0 before it can be read as a scalar.
    return {_mm_cvtss_f32(d), _mm_cvtss_f32(_mm_movehl_ps(d, d))};
}

// A row held between its lower and upper limits (friction, joints), or, for a contact, above
// its lower limit alone: Bullet's two scalar row solvers, which differ only in that clamp.
template <bool kUpperLimit>
[[gnu::always_inline]] inline btScalar row(btSolverBody& bodyA, btSolverBody& bodyB,
                                           const btSolverConstraint& c) {
    // m_rhs is already in impulse units, since the set-up multiplied it by m_jacDiagABInv; the
    // velocity changes are not, so they are scaled below. With m_rhs 2, applied impulse 0.5, m_cfm
    // 0, m_jacDiagABInv 0.5 and dots of 1 and -0.5, the change is 2 - 0.5 + 0.25 = 1.75.
    btScalar deltaImpulse = c.m_rhs - btScalar(c.m_appliedImpulse) * c.m_cfm;
    const Dots dv = rowDots(c, bodyA.m_deltaLinearVelocity, bodyA.m_deltaAngularVelocity,
                            bodyB.m_deltaLinearVelocity, bodyB.m_deltaAngularVelocity);
    deltaImpulse -= dv.first * c.m_jacDiagABInv;
    deltaImpulse -= dv.second * c.m_jacDiagABInv;
    // The limits hold for the total impulse, not for this change, so a contact may take back some
    // of what it gave earlier. With 3 applied, a change of -5 and a lower limit of 0, the change
    // is cut to -3 and the total ends at 0.
    const btScalar sum = btScalar(c.m_appliedImpulse) + deltaImpulse;
    if (sum < c.m_lowerLimit) {
        // The change is worked out from the old total, so it has to come before the total is
        // overwritten. The row is const here, yet its applied impulse can be written: it is the
        // running state of the solve.
        deltaImpulse = c.m_lowerLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else if (kUpperLimit && sum > c.m_upperLimit) {
        // With a total so far of 0.5, a change of 1.75 and an upper limit of 2, the sum 2.25 is
        // too much; the change becomes 1.5 and the total 2.
        deltaImpulse = c.m_upperLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_upperLimit;
    } else {
        c.m_appliedImpulse = sum;
    }
    const __m128 impulse = _mm_set1_ps(deltaImpulse);
    // The bodies take the change at once, so the next row that shares one of them already works
    // against the new velocity. This is why the order of the rows affects the result.
    apply(bodyA, bodyA.m_deltaLinearVelocity, bodyA.m_deltaAngularVelocity, c.m_contactNormal1,
          c.m_angularComponentA, impulse);
    apply(bodyB, bodyB.m_deltaLinearVelocity, bodyB.m_deltaAngularVelocity, c.m_contactNormal2,
          c.m_angularComponentB, impulse);
    // Dividing by m_jacDiagABInv turns the impulse back into the velocity error it removed, which
    // callers square as a measure of convergence. The literal 1. makes this a double sum narrowed
    // at the end; a float literal would give other bits.
    return static_cast<btScalar>(deltaImpulse * (1. / c.m_jacDiagABInv));
}

// For rows limited on both sides. Friction and rolling friction callers must set the limits from
// the current contact impulse first.
[[gnu::always_inline]] inline btScalar rowGeneric(btSolverBody& bodyA, btSolverBody& bodyB,
                                                  const btSolverConstraint& c) {
    return row<true>(bodyA, bodyB, c);
}

// For contact rows. convertManifold gives them a lower limit of 0, so they can push but not pull,
// and an upper limit that this form does not test.
[[gnu::always_inline]] inline btScalar rowLowerLimit(btSolverBody& bodyA, btSolverBody& bodyB,
                                                     const btSolverConstraint& c) {
    return row<false>(bodyA, bodyB, c);
}

// A contact's push out of penetration, on the bodies' push and turn velocities.
[[gnu::always_inline]] inline btScalar rowPenetration(btSolverBody& bodyA, btSolverBody& bodyB,
                                                      const btSolverConstraint& c) {
    btScalar deltaImpulse = 0.f;
    // A zero here means the set-up left no overlap to this pass, either because there is none or
    // because it went into m_rhs. The row then changes nothing and returns 0, so it does not keep
    // the iterations going.
    if (c.m_rhsPenetration) {
        gNumSplitImpulseRecoveries++;
        deltaImpulse = c.m_rhsPenetration - btScalar(c.m_appliedPushImpulse) * c.m_cfm;
        // Push and turn velocities are separate from the velocity changes used by the ordinary
        // rows. The correction can therefore move a body out of an overlap without leaving it with
        // speed afterwards.
        const Dots dv = rowDots(c, bodyA.m_pushVelocity, bodyA.m_turnVelocity, bodyB.m_pushVelocity,
                                bodyB.m_turnVelocity);
        deltaImpulse -= dv.first * c.m_jacDiagABInv;
        deltaImpulse -= dv.second * c.m_jacDiagABInv;
        const btScalar sum = btScalar(c.m_appliedPushImpulse) + deltaImpulse;
        // The push is limited by its own running total, m_appliedPushImpulse. The contact's
        // m_appliedImpulse must stay out of this, or friction, which is scaled from it, would grow
        // with the depth of the overlap.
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

// The base constructor has run by now and picked its split impulse row solver. That choice is
// remembered so the split impulse iterations can tell whether another one has been set since.
ConstraintSolver::ConstraintSolver() : scalarSplit_(m_resolveSplitPenetrationImpulse) {}

// One sweep over the rows: joints, then constraints that solve themselves, then contacts with
// friction, then rolling friction. Friction comes after its contact because its limits are a share
// of the contact's impulse. Returns the largest squared residual of the sweep, which the base
// class compares with its threshold to decide whether to stop early.
btScalar ConstraintSolver::solveSingleIteration(int iteration, btCollisionObject** bodies,
                                                int numBodies, btPersistentManifold** manifolds,
                                                int numManifolds, btTypedConstraint** constraints,
                                                int numConstraints,
                                                const btContactSolverInfo& infoGlobal,
                                                btIDebugDraw* debugDrawer) {
    // The rows in this file stand in for Bullet's scalar row solvers alone. If either solver has
    // been set to something else, the whole sweep goes to the base class, so a chosen solver is
    // respected and the two kinds are not mixed in one sweep.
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

    // Each loop shuffles an order array by swapping entry j with one from 0 to j, so every row
    // index stays in it exactly once. The arrays are not reset between sweeps: each shuffle starts
    // from the last. The random numbers come from the solver's one running seed, so adding,
    // dropping or reordering draws would change every later order.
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
        // A joint row carries its own number of iterations, which may be more or less than the
        // group's. With 10 for the group and 20 on a joint, the joint is still solved in sweeps 10
        // to 19, where contacts and friction are left out.
        if (iteration < constraint.m_overrideNumSolverIterations) {
            const btScalar residual =
                rowGeneric(m_tmpSolverBodyPool[constraint.m_solverBodyIdA],
                           m_tmpSolverBodyPool[constraint.m_solverBodyIdB], constraint);
            leastSquaresResidual = btMax(leastSquaresResidual, residual * residual);
        }
    }

    if (iteration < infoGlobal.m_numIterations) {
        for (int j = 0; j < numConstraints; j++) {
            // These constraints work on the solver bodies directly instead of through rows, and
            // they add nothing to the residual.
            if (constraints[j]->isEnabled()) {
                const int bodyAid =
                    getOrInitSolverBody(constraints[j]->getRigidBodyA(), infoGlobal.m_timeStep);
                const int bodyBid =
                    getOrInitSolverBody(constraints[j]->getRigidBodyB(), infoGlobal.m_timeStep);
                // Both indices are looked up before either reference is taken. Looking one up may
                // add a solver body, and growing the pool can move it, leaving an earlier
                // reference dangling.
                btSolverBody& bodyA = m_tmpSolverBodyPool[bodyAid];
                btSolverBody& bodyB = m_tmpSolverBodyPool[bodyBid];
                constraints[j]->solveConstraintObsolete(bodyA, bodyB, infoGlobal.m_timeStep);
            }
        }

        if (infoGlobal.m_solverMode & SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS) {
            // Each contact, then its friction.
            const int numPoolConstraints = m_tmpSolverContactConstraintPool.size();
            // Friction rows are added one or two per contact, so contact place c starts at c *
            // multiplier in the friction order. With two directions, contact 3 uses places 6 and
            // 7.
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
                    // Read after the contact row was solved, so the friction below is limited by
                    // the impulse of this sweep and not the last one.
                    totalImpulse = solveManifold.m_appliedImpulse;
                }
                {
                    btSolverConstraint& solveManifold = m_tmpSolverContactFrictionConstraintPool
                        [m_orderFrictionConstraintPool[c * multiplier]];
                    // A contact that presses with nothing gives no friction. Otherwise the limits
                    // follow the pressing impulse: friction 0.5 and impulse 4 allow -2 to 2. When
                    // the test fails, the row is skipped and keeps its old limits and total.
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
                    // The second direction gets the full limit again, independently of the first.
                    // With limits of 2 on both, the two together can reach about 2.83 along the
                    // diagonal.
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
            // All contacts settle first, so every friction row below is limited by a pressing
            // impulse that will not change again in this sweep.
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
                // In a friction row m_frictionIndex holds the index of its contact, while in a
                // contact row the same field holds the index of its first friction row. The
                // look-up goes by that index, so it stays right whatever the order array says.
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
        // These rows are taken in pool order; they have no order array and are not shuffled.
        for (int j = 0; j < numRollingFrictionPoolConstraints; j++) {
            btSolverConstraint& rollingFrictionConstraint =
                m_tmpSolverContactRollingFrictionConstraintPool[j];
            const btScalar totalImpulse =
                m_tmpSolverContactConstraintPool[rollingFrictionConstraint.m_frictionIndex]
                    .m_appliedImpulse;
            if (totalImpulse > btScalar(0)) {
                btScalar rollingFrictionMagnitude =
                    rollingFrictionConstraint.m_friction * totalImpulse;
                // The limit grows with the pressing impulse but stops at the friction value
                // itself. With m_friction 0.1, an impulse of 0.5 gives a limit of 0.05, while an
                // impulse of 5 would give 0.5 and is cut to 0.1.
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

// Works off the overlap that convertManifold put into m_rhsPenetration, touching only push and
// turn velocities. It visits contact rows alone, in the same order array as the ordinary sweep.
void ConstraintSolver::solveGroupCacheFriendlySplitImpulseIterations(
    btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
    btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& infoGlobal,
    btIDebugDraw* debugDrawer) {
    // As in solveSingleIteration, a row solver other than the one noted at construction hands the
    // whole job to the base class.
    if (m_resolveSplitPenetrationImpulse != scalarSplit_) {
        btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySplitImpulseIterations(
            bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, infoGlobal,
            debugDrawer);
        return;
    }
    // Without split impulse the set-up has put all overlap correction into m_rhs, so the ordinary
    // sweeps take care of it.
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
        // Stops as soon as a sweep changes little enough. Even with a threshold of 0 this helps:
        // when no contact has overlap left to this pass, the residual is exactly 0 and one sweep
        // is enough.
        if (leastSquaresResidual <= infoGlobal.m_leastSquaresResidualThreshold ||
            iteration >= (infoGlobal.m_numIterations - 1)) {
            break;
        }
    }
}

namespace {

// The contact set-up below is Bullet's, expression for expression, with the three lanes of each
// vector expression worked in one SSE operation where Bullet works them one after another. A
// vector Bullet builds from three values has 0 in its fourth lane, and a copy keeps the fourth
// lane it copies: so does every vector stored here.

__m128 xyz(__m128 v) {
    // _mm_set_epi32 takes the highest lane first, so the 0 is the mask of the fourth lane and the
    // three -1 keep x, y and z as they are.
    return _mm_and_ps(v, _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1)));
}

// For vectors Bullet would build from three values. Whatever the arithmetic left in the fourth
// lane is cleared before it reaches memory.
void store(btVector3& to, __m128 v) {
    _mm_storeu_ps(to.m_floats, xyz(v));
}

// For vectors Bullet copies whole. Using store here would clear a fourth lane that Bullet's copy
// keeps.
void copy(btVector3& to, __m128 v) {
    _mm_storeu_ps(to.m_floats, v);
}

// Flips the sign bit, which is what unary minus does: 0 becomes -0. Subtracting from zero would
// give +0 instead, a different bit pattern.
__m128 neg(__m128 v) {
    return _mm_xor_ps(v, _mm_set1_ps(-0.f));
}

__m128 splat(btScalar s) {
    return _mm_set1_ps(s);
}

// Bullet's a.cross(b): (a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x).
__m128 cross(__m128 a, __m128 b) {
    // For a = (1, 0, 0) and b = (0, 1, 0) the first product is (0, 0, 1) * (0, 0, 1) and the
    // second (0, 1, 0) * (1, 0, 0), so the result is (0, 0, 1). The fourth lane is a leftover of
    // the arithmetic and not part of the answer.
    const __m128 ayzx = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 azxy = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 byzx = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 bzxy = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2));
    return _mm_sub_ps(_mm_mul_ps(ayzx, bzxy), _mm_mul_ps(azxy, byzx));
}

// Bullet's a.dot(b): (a.x * b.x + a.y * b.y) + a.z * b.z.
btScalar dot(__m128 a, __m128 b) {
    // All four lanes are multiplied, but only x, y and z are added, so a stray fourth lane does no
    // harm. x and y go first and z last; another grouping could round differently.
    const __m128 p = _mm_mul_ps(a, b);
    const __m128 xy = _mm_add_ss(p, _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1)));
    return _mm_cvtss_f32(_mm_add_ss(xy, _mm_movehl_ps(p, p)));
}

// A matrix by its columns, for Bullet's m * v: lane i of the product is row i's dot with v,
// (m[i].x * v.x + m[i].y * v.y) + m[i].z * v.z.
struct Columns {
    __m128 x;
    __m128 y;
    __m128 z;
};

// Turns the three rows into columns once, so that each later product needs no shuffling of the
// matrix. The fourth lanes end up holding spare values from row 2, so the fourth lane of a product
// means nothing and has to be masked when stored.
Columns columns(const btMatrix3x3& m) {
    const __m128 r0 = load(m[0]);
    const __m128 r1 = load(m[1]);
    const __m128 r2 = load(m[2]);
    const __m128 lo = _mm_unpacklo_ps(r0, r1); // r0.x r1.x r0.y r1.y
    const __m128 hi = _mm_unpackhi_ps(r0, r1); // r0.z r1.z
    return {_mm_movelh_ps(lo, r2), _mm_shuffle_ps(lo, r2, _MM_SHUFFLE(1, 1, 3, 2)),
            _mm_shuffle_ps(hi, r2, _MM_SHUFFLE(2, 2, 1, 0))};
}

// Each column is scaled by one coordinate of v and the three are added, x and y first. That gives
// every lane the same order of additions as a dot of its row with v.
__m128 times(const Columns& m, __m128 v) {
    const __m128 x = _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
    const __m128 y = _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 z = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(m.x, x), _mm_mul_ps(m.y, y)), _mm_mul_ps(m.z, z));
}

// One side of a manifold: what Bullet's set-up reads of a solver body and of the body it stands
// for, the same for every contact of the manifold. The sums are Bullet's own, made once.
struct Side {
    // Reads the solver body's starting velocities, not its velocity changes. Warm starting writes
    // only the changes, so what is read here stays good while the contacts of the manifold are set
    // up one by one.
    explicit Side(const btSolverBody& solverBody) : rb(solverBody.m_originalBody) {
        const __m128 zero = _mm_setzero_ps();
        const __m128 lin = load(solverBody.m_linearVelocity);
        const __m128 ang = load(solverBody.m_angularVelocity);
        const __m128 force = load(solverBody.m_externalForceImpulse);
        const __m128 torque = load(solverBody.m_externalTorqueImpulse);
        contactLinear = _mm_add_ps(lin, rb ? force : zero);
        contactAngular = _mm_add_ps(ang, rb ? torque : zero);
        if (rb) {
            noDeltaLinear = _mm_add_ps(lin, force);
            noDeltaAngular = _mm_add_ps(ang, torque);
            // The friction rows take the external force into the linear velocity but leave the
            // torque out of the angular one, where the contact row has both. The pairs look alike
            // but cannot be merged without changing the friction.
            frictionLinear = noDeltaLinear;
            frictionAngular = ang;
            invInertia = columns(rb->getInvInertiaTensorWorld());
            angularFactor = load(rb->getAngularFactor());
            invMass = rb->getInvMass();
            bodyLinear = load(rb->getLinearVelocity());
            bodyAngular = load(rb->getAngularVelocity());
        } else {
            // With zeros everywhere, the terms of a side that does not move drop out of the sums.
            noDeltaLinear = noDeltaAngular = frictionLinear = frictionAngular = zero;
            invInertia = {zero, zero, zero};
            angularFactor = bodyLinear = bodyAngular = zero;
            invMass = 0;
        }
    }

    // Null for the fixed solver body. The set-up tests this to decide whether a side has a normal,
    // an arm and an inverse mass at all.
    btRigidBody* rb;
    // m_linearVelocity + external force (none if no body), and the angular pair, as the
    // contact's relative velocity sums them.
    __m128 contactLinear;
    __m128 contactAngular;
    // getVelocityInLocalPointNoDelta's sums.
    __m128 noDeltaLinear;
    __m128 noDeltaAngular;
    // The friction rows': linear velocity and external force, angular velocity, zero with no
    // body.
    __m128 frictionLinear;
    __m128 frictionAngular;
    Columns invInertia;
    __m128 angularFactor;
    btScalar invMass;
    // The rigid body's velocities without this step's forces. Bounce is worked from these, so the
    // speed gravity adds within the step does not count as an impact.
    __m128 bodyLinear;
    __m128 bodyAngular;
};

// Bullet's internalApplyImpulse, on a body the solver moves.
void applyImpulse(btSolverBody& body, __m128 linearComponent, __m128 angularComponent,
                  btScalar impulseMagnitude) {
    // Unlike apply, this does not test for a body, so callers check first. The linear component
    // must come already multiplied by the inverse mass.
    const __m128 impulse = splat(impulseMagnitude);
    addTo(body.m_deltaLinearVelocity,
          _mm_mul_ps(_mm_mul_ps(linearComponent, impulse), load(body.m_linearFactor)));
    addTo(body.m_deltaAngularVelocity,
          _mm_mul_ps(angularComponent, _mm_mul_ps(impulse, load(body.m_angularFactor))));
}

// Bullet's setupFrictionConstraint, for the friction row along `normalAxis` of a contact at
// rel_pos1 and rel_pos2.
[[gnu::always_inline]] inline void
setupFriction(btSolverConstraint& solverConstraint, __m128 normalAxis, const Side& a, const Side& b,
              int solverBodyIdA, int solverBodyIdB, const btManifoldPoint& cp, __m128 rel_pos1,
              __m128 rel_pos2, btScalar relaxation, const btContactSolverInfo& infoGlobal,
              btScalar desiredVelocity, btScalar cfmSlip) {
    const __m128 zero = _mm_setzero_ps();
    // The row comes from a pool that hands out memory without initialising it, so it may hold an
    // old row's values. Each field the solver reads from a friction row has to be written here or
    // by the caller.
    solverConstraint.m_solverBodyIdA = solverBodyIdA;
    solverConstraint.m_solverBodyIdB = solverBodyIdB;
    solverConstraint.m_friction = cp.m_combinedFriction;
    solverConstraint.m_originalContactPoint = nullptr;
    solverConstraint.m_appliedImpulse = 0.f;
    solverConstraint.m_appliedPushImpulse = 0.f;

    __m128 contactNormal1 = zero;
    __m128 relpos1CrossNormal = zero;
    __m128 angularComponentA = zero;
    if (a.rb) {
        contactNormal1 = normalAxis;
        relpos1CrossNormal = cross(rel_pos1, contactNormal1);
        angularComponentA = _mm_mul_ps(times(a.invInertia, relpos1CrossNormal), a.angularFactor);
        // The only vector of this side stored with its fourth lane kept, since Bullet assigns the
        // axis whole. The other two are results of three-value arithmetic and get a 0 there.
        copy(solverConstraint.m_contactNormal1, contactNormal1);
    } else {
        store(solverConstraint.m_contactNormal1, zero);
    }
    store(solverConstraint.m_relpos1CrossNormal, relpos1CrossNormal);
    store(solverConstraint.m_angularComponentA, angularComponentA);

    __m128 contactNormal2 = zero;
    __m128 relpos2CrossNormal = zero;
    __m128 angularComponentB = zero;
    if (b.rb) {
        // The second body gets the reversed axis, so adding both sides' velocities along their own
        // normals gives the first body's velocity minus the second's.
        contactNormal2 = neg(normalAxis);
        relpos2CrossNormal = cross(rel_pos2, contactNormal2);
        angularComponentB = _mm_mul_ps(times(b.invInertia, relpos2CrossNormal), b.angularFactor);
    }
    store(solverConstraint.m_contactNormal2, contactNormal2);
    store(solverConstraint.m_relpos2CrossNormal, relpos2CrossNormal);
    store(solverConstraint.m_angularComponentB, angularComponentB);

    btScalar denom0 = 0.f;
    btScalar denom1 = 0.f;
    // Each side adds how easily the contact point gives way along the axis: inverse mass plus the
    // part from turning. Two bodies of inverse mass 1 met in line with their centres give 1 + 1,
    // and with a relaxation of 1 the row's factor is 0.5.
    if (a.rb) {
        denom0 = a.invMass + dot(normalAxis, cross(angularComponentA, rel_pos1));
    }
    if (b.rb) {
        // angularComponentB was made from the reversed axis, so it is negated again to fit the
        // unreversed axis used in this dot.
        denom1 = b.invMass + dot(normalAxis, cross(neg(angularComponentB), rel_pos2));
    }
    solverConstraint.m_jacDiagABInv = relaxation / (denom0 + denom1);

    const btScalar vel1Dotn =
        dot(contactNormal1, a.frictionLinear) + dot(relpos1CrossNormal, a.frictionAngular);
    const btScalar vel2Dotn =
        dot(contactNormal2, b.frictionLinear) + dot(relpos2CrossNormal, b.frictionAngular);
    const btScalar rel_vel = vel1Dotn + vel2Dotn;
    // The impulse wanted is the one that brings the sliding speed to desiredVelocity, which is 0
    // unless the contact point carries a motion of its own.
    const btScalar velocityError = desiredVelocity - rel_vel;
    const btScalar velocityImpulse = velocityError * solverConstraint.m_jacDiagABInv;
    btScalar penetrationImpulse = btScalar(0);
    // An anchored contact is also pulled back to where it first held. If the two points are 0.02
    // apart along the axis, with m_frictionERP 0.2 and a step of 0.01, the error is -0.02 * 0.2 /
    // 0.01 = -0.4, a speed back towards each other.
    if (cp.m_contactPointFlags & BT_CONTACT_FLAG_FRICTION_ANCHOR) {
        const btScalar distance = dot(
            _mm_sub_ps(load(cp.getPositionWorldOnA()), load(cp.getPositionWorldOnB())), normalAxis);
        const btScalar positionalError =
            -distance * infoGlobal.m_frictionERP / infoGlobal.m_timeStep;
        penetrationImpulse = positionalError * solverConstraint.m_jacDiagABInv;
    }
    solverConstraint.m_rhs = penetrationImpulse + velocityImpulse;
    solverConstraint.m_rhsPenetration = 0.f;
    solverConstraint.m_cfm = cfmSlip;
    // Only starting values. Each sweep replaces both limits with friction times the contact's
    // impulse before it solves the row.
    solverConstraint.m_lowerLimit = -solverConstraint.m_friction;
    solverConstraint.m_upperLimit = solverConstraint.m_friction;
}

} // namespace

namespace {

// Bullet's initSolverBody for a rigid body.
void initMovingBody(btSolverBody& solverBody, btRigidBody& rb, btScalar timeStep) {
    const __m128 zero = _mm_setzero_ps();
    // All four running velocities start from zero, since the solver sums up changes and leaves the
    // starting velocity in its own field.
    store(solverBody.internalGetDeltaLinearVelocity(), zero);
    store(solverBody.internalGetDeltaAngularVelocity(), zero);
    store(solverBody.internalGetPushVelocity(), zero);
    store(solverBody.internalGetTurnVelocity(), zero);
    solverBody.m_worldTransform = rb.getWorldTransform();
    const __m128 invMass = splat(rb.getInvMass());
    // The inverse mass is held per axis with the linear factor worked in, so an axis locked by a
    // factor of 0 behaves as infinitely heavy.
    store(solverBody.m_invMass, _mm_mul_ps(invMass, load(rb.getLinearFactor())));
    solverBody.m_originalBody = &rb;
    // These four are copies of the body's vectors, so their fourth lanes are kept; the products
    // around them are stored with 0 there.
    copy(solverBody.m_angularFactor, load(rb.getAngularFactor()));
    copy(solverBody.m_linearFactor, load(rb.getLinearFactor()));
    copy(solverBody.m_linearVelocity, load(rb.getLinearVelocity()));
    copy(solverBody.m_angularVelocity, load(rb.getAngularVelocity()));
    const __m128 dt = splat(timeStep);
    // The velocity the force adds in this step. A force of 10 on a body of mass 2 over a step of
    // 0.1 gives 10 * 0.5 * 0.1 = 0.5.
    store(solverBody.m_externalForceImpulse,
          _mm_mul_ps(_mm_mul_ps(load(rb.getTotalForce()), invMass), dt));
    // torque * matrix: lane i is (m[0][i] * t.x + m[1][i] * t.y) + m[2][i] * t.z.
    const btMatrix3x3& m = rb.getInvInertiaTensorWorld();
    const __m128 t = load(rb.getTotalTorque());
    // The vector stands on the left of the matrix, so its coordinates scale whole rows. The rows
    // can be used as loaded, without the transposing that columns does.
    const __m128 byMatrix = _mm_add_ps(
        _mm_add_ps(_mm_mul_ps(load(m[0]), _mm_shuffle_ps(t, t, _MM_SHUFFLE(0, 0, 0, 0))),
                   _mm_mul_ps(load(m[1]), _mm_shuffle_ps(t, t, _MM_SHUFFLE(1, 1, 1, 1)))),
        _mm_mul_ps(load(m[2]), _mm_shuffle_ps(t, t, _MM_SHUFFLE(2, 2, 2, 2))));
    store(solverBody.m_externalTorqueImpulse, _mm_mul_ps(byMatrix, dt));
}

} // namespace

// Gives every body its place in the solver body pool before contacts are converted, and folds
// gyroscopic effects into the external torque of bodies with mass. Contacts and joints find a
// body's place through its companion id.
void ConstraintSolver::convertBodies(btCollisionObject** bodies, int numBodies,
                                     const btContactSolverInfo& infoGlobal) {
    for (int i = 0; i < numBodies; i++) {
        // Ids left from an earlier solve would point into a pool that is about to be emptied. All
        // are cleared before the second loop, which takes any id of 0 or more as already placed.
        bodies[i]->setCompanionId(-1);
    }
    // One more than the number of bodies, leaving room for the fixed body that all unmoving
    // objects share.
    m_tmpSolverBodyPool.reserve(numBodies + 1);
    // Bullet's resize(0): the pool is emptied, its room kept.
    m_tmpSolverBodyPool.resizeNoInitialize(0);

    for (int i = 0; i < numBodies; i++) {
        btCollisionObject& object = *bodies[i];
        btRigidBody* body = btRigidBody::upcast(&object);
        int bodyId = object.getCompanionId();
        if (bodyId < 0) {
            // Bullet's getOrInitSolverBody.
            if (body && (body->getInvMass() || body->isKinematicObject())) {
                // The size before the pool grows is the index of the entry added on the next line.
                bodyId = m_tmpSolverBodyPool.size();
                initMovingBody(m_tmpSolverBodyPool.expandNonInitializing(), *body,
                               infoGlobal.m_timeStep);
                object.setCompanionId(bodyId);
            } else {
                // Everything else, including objects that are not rigid bodies, is left to the
                // base class, which hands out the shared fixed body.
                bodyId = getOrInitSolverBody(object, infoGlobal.m_timeStep);
            }
        }
        // Bodies without mass, kinematic ones among them, are skipped, as no torque can turn them.
        if (body && body->getInvMass()) {
            btSolverBody& solverBody = m_tmpSolverBodyPool[bodyId];
            btVector3 gyroForce(0, 0, 0);
            // The explicit form gives a torque, so it still has to go through the inverse inertia
            // and the time step, and it is subtracted. The two implicit forms below already give a
            // change of angular velocity and are added as they are.
            if (body->getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT) {
                gyroForce = body->computeGyroscopicForceExplicit(infoGlobal.m_maxGyroscopicForce);
                solverBody.m_externalTorqueImpulse -=
                    gyroForce * body->getInvInertiaTensorWorld() * infoGlobal.m_timeStep;
            }
            if (body->getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD) {
                gyroForce = body->computeGyroscopicImpulseImplicit_World(infoGlobal.m_timeStep);
                solverBody.m_externalTorqueImpulse += gyroForce;
            }
            if (body->getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) {
                gyroForce = body->computeGyroscopicImpulseImplicit_Body(infoGlobal.m_timeStep);
                solverBody.m_externalTorqueImpulse += gyroForce;
            }
        }
    }
}

// A body's solver body, as Bullet's getOrInitSolverBody finds it: a body already given one keeps
// it, and every body that does not move gets the one fixed body once it is there; the rest is
// Bullet's own.
inline int ConstraintSolver::solverBodyOf(btCollisionObject& body, btScalar timeStep) {
    const int id = body.getCompanionId();
    if (id >= 0) {
        return id;
    }
    if (m_fixedBodyId >= 0) {
        const btRigidBody* rb = btRigidBody::upcast(&body);
        // An object that is not a rigid body has a null rb and counts as unmoving. Kinematic
        // bodies fall through to the base class, since they need a solver body of their own.
        if (!(rb && (rb->getInvMass() || rb->isKinematicObject()))) {
            return m_fixedBodyId;
        }
    }
    return getOrInitSolverBody(body, timeStep);
}

// Rows are added in manifold order, and without shuffling they are solved in that order too.
// Sorting or skipping manifolds here would change the outcome.
void ConstraintSolver::convertContacts(btPersistentManifold** manifoldPtr, int numManifolds,
                                       const btContactSolverInfo& infoGlobal) {
    for (int i = 0; i < numManifolds; i++) {
        convertManifold(*manifoldPtr[i], infoGlobal);
    }
}

// Bullet's convertContact, with its setupContactConstraint, addFrictionConstraint and
// setFrictionConstraintImpulse in line.
void ConstraintSolver::convertManifold(btPersistentManifold& manifold,
                                       const btContactSolverInfo& infoGlobal) {
    btCollisionObject* colObj0 = const_cast<btCollisionObject*>(manifold.getBody0());
    btCollisionObject* colObj1 = const_cast<btCollisionObject*>(manifold.getBody1());

    // Both places are looked up before the references below are taken, because the look-up may add
    // the fixed body and move the pool.
    const int solverBodyIdA = solverBodyOf(*colObj0, infoGlobal.m_timeStep);
    const int solverBodyIdB = solverBodyOf(*colObj1, infoGlobal.m_timeStep);

    btSolverBody& solverBodyA = m_tmpSolverBodyPool[solverBodyIdA];
    btSolverBody& solverBodyB = m_tmpSolverBodyPool[solverBodyIdB];

    // No response between two bodies that do not move.
    if (solverBodyA.m_invMass.fuzzyZero() && solverBodyB.m_invMass.fuzzyZero()) {
        return;
    }
    const int numContacts = manifold.getNumContacts();
    // Leaves before the two sides are read, which would be wasted work for a manifold with no
    // points.
    if (numContacts == 0) {
        return;
    }

    // Bullet's applyAnisotropicFriction: a call only for a body that has anisotropic friction.
    const auto anisotropic = [](btCollisionObject* colObj, btVector3& frictionDirection,
                                int frictionMode) {
        if (colObj && colObj->hasAnisotropicFriction(frictionMode)) {
            applyAnisotropicFriction(colObj, frictionDirection, frictionMode);
        }
    };

    // Built once per manifold, as all its contacts share the same two bodies; only the arms and
    // the normal differ from point to point.
    const Side a(solverBodyA);
    const Side b(solverBodyB);
    btRigidBody* rb0 = a.rb;
    btRigidBody* rb1 = b.rb;
    const __m128 zero = _mm_setzero_ps();
    const __m128 origin0 = load(colObj0->getWorldTransform().getOrigin());
    const __m128 origin1 = load(colObj1->getWorldTransform().getOrigin());
    const btScalar relaxation = infoGlobal.m_sor;
    const btScalar invTimeStep = btScalar(1) / infoGlobal.m_timeStep;
    const bool twoDirections = infoGlobal.m_solverMode & SOLVER_USE_2_FRICTION_DIRECTIONS;

    for (int j = 0; j < numContacts; j++) {
        btManifoldPoint& cp = manifold.getContactPoint(j);
        // Points further apart than the manifold's threshold get no rows. Written as a negated
        // comparison, the test also skips a distance that is not a number.
        if (!(cp.getDistance() <= manifold.getContactProcessingThreshold())) {
            continue;
        }
        // Taken before the pool grows, so it is the index of the row added next. The contact's
        // friction rows keep it to find their way back.
        const int frictionIndex = m_tmpSolverContactConstraintPool.size();
        btSolverConstraint& solverConstraint =
            m_tmpSolverContactConstraintPool.expandNonInitializing();
        solverConstraint.m_solverBodyIdA = solverBodyIdA;
        solverConstraint.m_solverBodyIdB = solverBodyIdB;
        // The base class writes the final impulse back through this pointer after the solve, which
        // is where the next step's warm start comes from.
        solverConstraint.m_originalContactPoint = &cp;

        const __m128 normal = load(cp.m_normalWorldOnB);
        // Each arm runs from the object's own origin to the contact point on its own surface.
        const __m128 rel_pos1 = _mm_sub_ps(load(cp.getPositionWorldOnA()), origin0);
        const __m128 rel_pos2 = _mm_sub_ps(load(cp.getPositionWorldOnB()), origin1);

        // getVelocityInLocalPointNoDelta on each side.
        const __m128 vel1 =
            rb0 ? _mm_add_ps(a.noDeltaLinear, cross(a.noDeltaAngular, rel_pos1)) : zero;
        const __m128 vel2 =
            rb1 ? _mm_add_ps(b.noDeltaLinear, cross(b.noDeltaAngular, rel_pos2)) : zero;
        const __m128 vel = _mm_sub_ps(vel1, vel2);
        // Velocity of the first body against the second along the normal, negative when they close
        // in. It is used further down to take the normal part out of the sliding velocity.
        const btScalar rel_vel = dot(normal, vel);

        // Bullet's setupContactConstraint.
        {
            btScalar cfm = infoGlobal.m_globalCfm;
            btScalar erp = infoGlobal.m_erp2;
            // A contact's own softness values win over the global ones, and either may be given
            // alone. Stiffness and damping are looked at only when neither is set.
            if ((cp.m_contactPointFlags & BT_CONTACT_FLAG_HAS_CONTACT_CFM) ||
                (cp.m_contactPointFlags & BT_CONTACT_FLAG_HAS_CONTACT_ERP)) {
                if (cp.m_contactPointFlags & BT_CONTACT_FLAG_HAS_CONTACT_CFM) {
                    cfm = cp.m_contactCFM;
                }
                if (cp.m_contactPointFlags & BT_CONTACT_FLAG_HAS_CONTACT_ERP) {
                    erp = cp.m_contactERP;
                }
            } else if (cp.m_contactPointFlags & BT_CONTACT_FLAG_CONTACT_STIFFNESS_DAMPING) {
                // With a step of 0.01, stiffness 1000 and damping 10, denom is 10 + 10 = 20, so
                // cfm is 0.05 and erp is 10 / 20 = 0.5. If both are zero, the floor below keeps
                // the division finite.
                btScalar denom = (infoGlobal.m_timeStep * cp.m_combinedContactStiffness1 +
                                  cp.m_combinedContactDamping1);
                if (denom < SIMD_EPSILON) {
                    denom = SIMD_EPSILON;
                }
                cfm = btScalar(1) / denom;
                erp = (infoGlobal.m_timeStep * cp.m_combinedContactStiffness1) / denom;
            }
            cfm *= invTimeStep;

            const __m128 torqueAxis0 = cross(rel_pos1, normal);
            const __m128 angularComponentA =
                rb0 ? _mm_mul_ps(times(a.invInertia, torqueAxis0), a.angularFactor) : zero;
            store(solverConstraint.m_angularComponentA, angularComponentA);
            // Kept unreversed, unlike the second side of a friction row; the minus sign is put in
            // where the angular component and the stored cross product are made.
            const __m128 torqueAxis1 = cross(rel_pos2, normal);
            const __m128 angularComponentB =
                rb1 ? _mm_mul_ps(times(b.invInertia, neg(torqueAxis1)), b.angularFactor) : zero;
            store(solverConstraint.m_angularComponentB, angularComponentB);
            {
                btScalar denom0 = 0.f;
                btScalar denom1 = 0.f;
                if (rb0) {
                    denom0 = a.invMass + dot(normal, cross(angularComponentA, rel_pos1));
                }
                if (rb1) {
                    denom1 = b.invMass + dot(normal, cross(neg(angularComponentB), rel_pos2));
                }
                // The softness joins the denominator, so a softer contact answers the same error
                // with a smaller impulse. Friction rows have no such term.
                solverConstraint.m_jacDiagABInv = relaxation / (denom0 + denom1 + cfm);
            }

            const __m128 contactNormal1 = rb0 ? normal : zero;
            const __m128 relpos1CrossNormal = rb0 ? torqueAxis0 : zero;
            const __m128 contactNormal2 = rb1 ? neg(normal) : zero;
            const __m128 relpos2CrossNormal = rb1 ? neg(torqueAxis1) : zero;
            if (rb0) {
                copy(solverConstraint.m_contactNormal1, contactNormal1);
            } else {
                store(solverConstraint.m_contactNormal1, zero);
            }
            store(solverConstraint.m_relpos1CrossNormal, relpos1CrossNormal);
            store(solverConstraint.m_contactNormal2, contactNormal2);
            store(solverConstraint.m_relpos2CrossNormal, relpos2CrossNormal);

            btScalar restitution = 0.f;
            // Negative when the bodies overlap by more than the slop, positive when there is still
            // a gap. The rest of the contact set-up goes by this sign.
            const btScalar penetration = cp.getDistance() + infoGlobal.m_linearSlop;
            {
                const __m128 v1 =
                    rb0 ? _mm_add_ps(a.bodyLinear, cross(a.bodyAngular, rel_pos1)) : zero;
                const __m128 v2 =
                    rb1 ? _mm_add_ps(b.bodyLinear, cross(b.bodyAngular, rel_pos2)) : zero;
                const btScalar relVel = dot(normal, _mm_sub_ps(v1, v2));
                solverConstraint.m_friction = cp.m_combinedFriction;
                // Bullet's restitutionCurve.
                if (btFabs(relVel) < infoGlobal.m_restitutionVelocityThreshold) {
                    restitution = 0.;
                } else {
                    restitution = cp.m_combinedRestitution * -relVel;
                }
                if (restitution <= btScalar(0.)) {
                    restitution = 0.f;
                }
            }

            // Warm start (or none).
            if (infoGlobal.m_solverMode & SOLVER_USE_WARMSTARTING) {
                // Starts from a share of the impulse this point needed last step, so a resting
                // stack needs fewer sweeps. The bodies must take it at once as well, or the row's
                // total and their velocities would disagree.
                solverConstraint.m_appliedImpulse =
                    cp.m_appliedImpulse * infoGlobal.m_warmstartingFactor;
                if (rb0) {
                    applyImpulse(solverBodyA,
                                 _mm_mul_ps(contactNormal1, load(solverBodyA.internalGetInvMass())),
                                 angularComponentA, solverConstraint.m_appliedImpulse);
                }
                if (rb1) {
                    // Normal, angular component and impulse are all given with their sign turned.
                    // The signs cancel, and the second body is pushed against the normal as it
                    // should be.
                    applyImpulse(
                        solverBodyB,
                        _mm_mul_ps(neg(contactNormal2), load(solverBodyB.internalGetInvMass())),
                        neg(angularComponentB), -(btScalar)solverConstraint.m_appliedImpulse);
                }
            } else {
                solverConstraint.m_appliedImpulse = 0.f;
            }
            solverConstraint.m_appliedPushImpulse = 0.f;

            {
                const btScalar vel1Dotn = dot(contactNormal1, a.contactLinear) +
                                          dot(relpos1CrossNormal, a.contactAngular);
                const btScalar vel2Dotn = dot(contactNormal2, b.contactLinear) +
                                          dot(relpos2CrossNormal, b.contactAngular);
                // Made from the starting velocities, without the warm start just applied. The row
                // solver takes that off later through the velocity changes, so counting it here
                // would count it twice.
                const btScalar relVel = vel1Dotn + vel2Dotn;

                btScalar positionalError = 0.f;
                btScalar velocityError = restitution - relVel;
                // Bodies still apart may close the gap within this step. With a gap of 0.01 and a
                // step of 0.01, closing at 1 costs no impulse, while closing at 3 leaves an error
                // of 2 to be stopped.
                if (penetration > 0) {
                    positionalError = 0;
                    velocityError -= penetration * invTimeStep;
                } else {
                    // An overlap asks for a speed that undoes part of it per step: 0.02 deep with
                    // erp 0.2 and a step of 0.01 gives 0.02 * 0.2 * 100 = 0.4.
                    positionalError = -penetration * erp * invTimeStep;
                }
                const btScalar penetrationImpulse =
                    positionalError * solverConstraint.m_jacDiagABInv;
                const btScalar velocityImpulse = velocityError * solverConstraint.m_jacDiagABInv;
                // Shallow overlaps are corrected together with the velocity, deep ones by the
                // split impulse pass. With a threshold of -0.04, a penetration of -0.01 goes into
                // m_rhs and one of -0.1 into m_rhsPenetration. It is one or the other, so no
                // overlap is corrected twice.
                if (!infoGlobal.m_splitImpulse ||
                    (penetration > infoGlobal.m_splitImpulsePenetrationThreshold)) {
                    solverConstraint.m_rhs = penetrationImpulse + velocityImpulse;
                    solverConstraint.m_rhsPenetration = 0.f;
                } else {
                    solverConstraint.m_rhs = velocityImpulse;
                    solverConstraint.m_rhsPenetration = penetrationImpulse;
                }
                // Scaled like m_rhs, because the row solver multiplies it by the applied impulse
                // and takes the product straight off an impulse.
                solverConstraint.m_cfm = cfm * solverConstraint.m_jacDiagABInv;
                solverConstraint.m_lowerLimit = 0;
                solverConstraint.m_upperLimit = 1e10f;
            }
        }

        // Friction rows.
        solverConstraint.m_frictionIndex = m_tmpSolverContactFrictionConstraintPool.size();
        // Adds one friction row to its pool and points it back at this contact. The friction pool
        // may move as it grows, but the contact row being filled lives in another pool, so its
        // reference stays good.
        const auto addFriction = [&](const btVector3& normalAxis, btScalar desiredVelocity,
                                     btScalar cfmSlip) __attribute__((always_inline)) {
            btSolverConstraint& friction =
                m_tmpSolverContactFrictionConstraintPool.expandNonInitializing();
            friction.m_frictionIndex = frictionIndex;
            setupFriction(friction, load(normalAxis), a, b, solverBodyIdA, solverBodyIdB, cp,
                          rel_pos1, rel_pos2, relaxation, infoGlobal, desiredVelocity, cfmSlip);
        };

        if (cp.m_combinedRollingFriction > 0.f) {
            btVector3 relPos1;
            btVector3 relPos2;
            // Bullet's own function takes btVector3, so the arms go back to memory with the fourth
            // lane cleared.
            store(relPos1, rel_pos1);
            store(relPos2, rel_pos2);
            // Resistance to spinning about the normal. It sits inside the test above, so it is
            // added only when the contact has rolling friction too.
            addTorsionalFrictionConstraint(cp.m_normalWorldOnB, solverBodyIdA, solverBodyIdB,
                                           frictionIndex, cp, cp.m_combinedSpinningFriction,
                                           relPos1, relPos2, colObj0, colObj1, relaxation);
            btVector3 axis0;
            btVector3 axis1;
            btPlaneSpace1(cp.m_normalWorldOnB, axis0, axis1);
            axis0.normalize();
            axis1.normalize();
            anisotropic(colObj0, axis0, btCollisionObject::CF_ANISOTROPIC_ROLLING_FRICTION);
            anisotropic(colObj1, axis0, btCollisionObject::CF_ANISOTROPIC_ROLLING_FRICTION);
            anisotropic(colObj0, axis1, btCollisionObject::CF_ANISOTROPIC_ROLLING_FRICTION);
            anisotropic(colObj1, axis1, btCollisionObject::CF_ANISOTROPIC_ROLLING_FRICTION);
            // Anisotropic friction may have scaled the axis down to almost nothing. An axis that
            // short has no usable direction, so it gets no row.
            if (axis0.length() > 0.001) {
                addTorsionalFrictionConstraint(axis0, solverBodyIdA, solverBodyIdB, frictionIndex,
                                               cp, cp.m_combinedRollingFriction, relPos1, relPos2,
                                               colObj0, colObj1, relaxation);
            }
            if (axis1.length() > 0.001) {
                addTorsionalFrictionConstraint(axis1, solverBodyIdA, solverBodyIdB, frictionIndex,
                                               cp, cp.m_combinedRollingFriction, relPos1, relPos2,
                                               colObj0, colObj1, relaxation);
            }
        }

        // Directions are chosen afresh unless caching is on and the point already has them.
        if (!(infoGlobal.m_solverMode & SOLVER_ENABLE_FRICTION_DIRECTION_CACHING) ||
            !(cp.m_contactPointFlags & BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED)) {
            // The sliding part of the velocity. For a velocity of (3, -2, 0) and a normal of (0,
            // 1, 0), rel_vel is -2 and dir1 becomes (3, 0, 0) with a squared length of 9, which is
            // then scaled to (1, 0, 0). Friction along it works straight against the slide.
            __m128 dir1 = _mm_sub_ps(vel, _mm_mul_ps(normal, splat(rel_vel)));
            const btScalar lat_rel_vel = dot(dir1, dir1);
            if (!(infoGlobal.m_solverMode & SOLVER_DISABLE_VELOCITY_DEPENDENT_FRICTION_DIRECTION) &&
                lat_rel_vel > SIMD_EPSILON) {
                dir1 = _mm_mul_ps(dir1, splat(1.f / btSqrt(lat_rel_vel)));
                store(cp.m_lateralFrictionDir1, dir1);
                anisotropic(colObj0, cp.m_lateralFrictionDir1,
                            btCollisionObject::CF_ANISOTROPIC_FRICTION);
                anisotropic(colObj1, cp.m_lateralFrictionDir1,
                            btCollisionObject::CF_ANISOTROPIC_FRICTION);
                addFriction(cp.m_lateralFrictionDir1, 0., 0.);
                if (twoDirections) {
                    // Bullet's normalize: times 1 over the length.
                    const __m128 dir2 = cross(load(cp.m_lateralFrictionDir1), normal);
                    // Crossed from the stored first direction, which anisotropic friction may have
                    // scaled, and then brought to unit length before any scaling of its own.
                    store(cp.m_lateralFrictionDir2,
                          _mm_mul_ps(dir2, splat(btScalar(1.0) / btSqrt(dot(dir2, dir2)))));
                    anisotropic(colObj0, cp.m_lateralFrictionDir2,
                                btCollisionObject::CF_ANISOTROPIC_FRICTION);
                    anisotropic(colObj1, cp.m_lateralFrictionDir2,
                                btCollisionObject::CF_ANISOTROPIC_FRICTION);
                    addFriction(cp.m_lateralFrictionDir2, 0., 0.);
                }
            } else {
                // Bullet writes the lateral directions' x, y and z only here.
                btPlaneSpace1(cp.m_normalWorldOnB, cp.m_lateralFrictionDir1,
                              cp.m_lateralFrictionDir2);
                // With next to no sliding, or with velocity left out by the solver mode, the
                // directions come from the normal alone. That keeps them the same from step to
                // step while the normal holds.
                anisotropic(colObj0, cp.m_lateralFrictionDir1,
                            btCollisionObject::CF_ANISOTROPIC_FRICTION);
                anisotropic(colObj1, cp.m_lateralFrictionDir1,
                            btCollisionObject::CF_ANISOTROPIC_FRICTION);
                addFriction(cp.m_lateralFrictionDir1, 0., 0.);
                if (twoDirections) {
                    anisotropic(colObj0, cp.m_lateralFrictionDir2,
                                btCollisionObject::CF_ANISOTROPIC_FRICTION);
                    anisotropic(colObj1, cp.m_lateralFrictionDir2,
                                btCollisionObject::CF_ANISOTROPIC_FRICTION);
                    addFriction(cp.m_lateralFrictionDir2, 0., 0.);
                }
                if (twoDirections && (infoGlobal.m_solverMode &
                                      SOLVER_DISABLE_VELOCITY_DEPENDENT_FRICTION_DIRECTION)) {
                    // Only directions that do not depend on velocity are marked for reuse. With
                    // caching on, the next set-up of this point then takes the branch below and
                    // leaves them as they are.
                    cp.m_contactPointFlags |= BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
                }
            }
        } else {
            // A cached point brings its own target speed and softness for the row, so a surface
            // can drag what rests on it instead of just stopping it.
            addFriction(cp.m_lateralFrictionDir1, cp.m_contactMotion1, cp.m_frictionCFM);
            if (twoDirections) {
                addFriction(cp.m_lateralFrictionDir2, cp.m_contactMotion2, cp.m_frictionCFM);
            }
        }

        // Bullet's setFrictionConstraintImpulse.
        m_tmpSolverContactFrictionConstraintPool[solverConstraint.m_frictionIndex]
            .m_appliedImpulse = 0.f;
        // Friction starts from zero even when the contact itself was warm started. The second row
        // is there to be written because every branch above adds it when two directions are on.
        if (twoDirections) {
            m_tmpSolverContactFrictionConstraintPool[solverConstraint.m_frictionIndex + 1]
                .m_appliedImpulse = 0.f;
        }
    }
}

} // namespace platform::physics_detail
