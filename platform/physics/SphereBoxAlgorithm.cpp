// The sphere-box contact: Bullet's convex-convex algorithm and its closest-point query (a
// simplex pass that tells whether the shapes overlap at all, then GJK with Bullet's Voronoi
// simplex solver, the penetration-depth solver when they overlap, and a last check of the
// normal's direction), written out for one sphere and one box.
//
// Each step is the same floating-point operation on the same operands in the same order as in
// Bullet's code, through the same btVector3 / btMatrix3x3 / btTransform inline operations, so
// every result has the same bits; what differs is only that the two support functions are the
// sphere's and the box's own, inline, and that the GJK loop's simplex solver is our inline one
// (SimplexSolver). The penetration-depth solver, the manifold and the manifold result are
// Bullet's own code. The differential test in
// tests/physics holds the two algorithms side by side.

#include "platform/physics/SphereBoxAlgorithm.hpp"

#include "platform/physics/SimplexSolver.hpp"

#include <BulletCollision/NarrowPhaseCollision/btConvexPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <typeinfo>

// Exported by Bullet (the point-triangle distance its simplex pass uses): called, not copied.
btScalar btVec3PointTriDist2(const btVector3* P, const btVector3* x0, const btVector3* B,
                             const btVector3* C, btVector3* witness);
// Bullet's depth below which a degenerate GJK result is checked by the penetration solver.
extern btScalar gGjkEpaPenetrationTolerance;

namespace platform::physics_detail {

namespace {

// Bullet's relative error bound for the GJK loop (single precision).
constexpr btScalar kRelError2 = btScalar(1.0e-6);
constexpr int kMaxIterations = 1000;

// The two sides of the query, each in its frame for the query (both moved by the same offset).
// A side's support point towards a direction given in world axes, turned into the shape's axes
// by `basis`, is a world point worked out once per query and kept: the same operations on the
// same numbers give the same bits, however often the query asks.

// The sphere's support point without margin is its centre, whatever the direction.
class Ball {
public:
    Ball(const btVector3&, const btTransform& frame) : centre_(frame(btVector3(0, 0, 0))) {}
    SIMD_FORCE_INLINE const btVector3& support(const btVector3&, const btMatrix3x3&) {
        return centre_;
    }

private:
    btVector3 centre_;
};

// The box's support point without margin is the corner of its inner box towards the
// direction; which corner it is rests on the signs of the direction in the box's axes alone.
class Block {
public:
    Block(const btVector3& half, const btTransform& frame) : half_(half), frame_(frame) {}
    SIMD_FORCE_INLINE btVector3 support(const btVector3& dir, const btMatrix3x3& basis) {
        const btVector3 d = dir * basis;
        const unsigned corner =
            unsigned(d.x() >= 0) | unsigned(d.y() >= 0) << 1 | unsigned(d.z() >= 0) << 2;
        if (known_ & (1u << corner)) {
            return corners_[corner];
        }
        const btVector3 local(btFsels(d.x(), half_.x(), -half_.x()),
                              btFsels(d.y(), half_.y(), -half_.y()),
                              btFsels(d.z(), half_.z(), -half_.z()));
        const btVector3 world = frame_(local);
        corners_[corner] = world;
        known_ |= 1u << corner;
        return world;
    }

private:
    btVector3 half_;
    const btTransform& frame_;
    btVector3 corners_[8];
    unsigned known_ = 0;
};

// ---------------------------------------------------------------------------------------------
// The simplex pass: does the Minkowski difference hold the origin?

struct SupportPoint {
    btVector3 v;  // in the Minkowski difference
    btVector3 v1; // on the first shape
    btVector3 v2; // on the second shape
};

struct Simplex {
    SupportPoint ps[4];
    int last = -1;

    int size() const { return last + 1; }
    const SupportPoint* point(int i) const { return &ps[i]; }
    const SupportPoint* lastPoint() const { return &ps[last]; }
    void add(const SupportPoint& p) { ps[++last] = p; }
    void set(int i, const SupportPoint* p) { ps[i] = *p; }
    void setSize(int n) { last = n - 1; }
};

const btVector3 kOrigin(0, 0, 0);

void scale(btVector3& d, btScalar k) {
    d.m_floats[0] *= k;
    d.m_floats[1] *= k;
    d.m_floats[2] *= k;
}

void cross(btVector3& d, const btVector3& a, const btVector3& b) {
    d.m_floats[0] = (a.m_floats[1] * b.m_floats[2]) - (a.m_floats[2] * b.m_floats[1]);
    d.m_floats[1] = (a.m_floats[2] * b.m_floats[0]) - (a.m_floats[0] * b.m_floats[2]);
    d.m_floats[2] = (a.m_floats[0] * b.m_floats[1]) - (a.m_floats[1] * b.m_floats[0]);
}

void tripleCross(const btVector3& a, const btVector3& b, const btVector3& c, btVector3& d) {
    btVector3 e;
    cross(e, a, b);
    cross(d, e, c);
}

bool nearlyEqual(btScalar a0, btScalar b0) {
    const btScalar ab = btFabs(a0 - b0);
    if (btFabs(ab) < SIMD_EPSILON) {
        return true;
    }
    const btScalar a = btFabs(a0);
    const btScalar b = btFabs(b0);
    if (b > a) {
        return ab < SIMD_EPSILON * b;
    }
    return ab < SIMD_EPSILON * a;
}

bool nearlyEqual(const btVector3& a, const btVector3& b) {
    return nearlyEqual(a.x(), b.x()) && nearlyEqual(a.y(), b.y()) && nearlyEqual(a.z(), b.z());
}

int signOf(btScalar value) {
    if (btFuzzyZero(value)) {
        return 0;
    }
    return value < btScalar(0) ? -1 : 1;
}

bool atOrAbove(btScalar dot) {
    return btFuzzyZero(dot) || dot > btScalar(0);
}

int doSimplex2(Simplex& simplex, btVector3& dir) {
    const SupportPoint* A = simplex.lastPoint();
    const SupportPoint* B = simplex.point(0);
    btVector3 AB = B->v - A->v;
    btVector3 AO = A->v;
    scale(AO, -btScalar(1));
    const btScalar dot = AB.dot(AO);
    btVector3 tmp;
    cross(tmp, AB, AO);
    if (btFuzzyZero(tmp.dot(tmp)) && dot > btScalar(0)) {
        return 1;
    }
    if (btFuzzyZero(dot) || dot < btScalar(0)) {
        simplex.set(0, A);
        simplex.setSize(1);
        dir = AO;
    } else {
        tripleCross(AB, AO, AB, dir);
    }
    return 0;
}

int doSimplex3(Simplex& simplex, btVector3& dir) {
    const SupportPoint* A = simplex.lastPoint();
    const SupportPoint* B = simplex.point(1);
    const SupportPoint* C = simplex.point(0);

    const btScalar dist = btVec3PointTriDist2(&kOrigin, &A->v, &B->v, &C->v, nullptr);
    if (btFuzzyZero(dist)) {
        return 1;
    }
    if (nearlyEqual(A->v, B->v) || nearlyEqual(A->v, C->v)) {
        return -1;
    }

    btVector3 AO = A->v;
    scale(AO, -btScalar(1));
    btVector3 AB = B->v - A->v;
    btVector3 AC = C->v - A->v;
    btVector3 ABC, tmp;
    cross(ABC, AB, AC);

    // The origin lies beyond edge AB (the simplex keeps A and B) or beyond A alone.
    const auto towardEdgeABOrA = [&] {
        const btScalar along = AB.dot(AO);
        if (atOrAbove(along)) {
            simplex.set(0, B);
            simplex.set(1, A);
            simplex.setSize(2);
            tripleCross(AB, AO, AB, dir);
        } else {
            simplex.set(0, A);
            simplex.setSize(1);
            dir = AO;
        }
    };

    cross(tmp, ABC, AC);
    btScalar dot = tmp.dot(AO);
    if (atOrAbove(dot)) {
        dot = AC.dot(AO);
        if (atOrAbove(dot)) {
            simplex.set(1, A);
            simplex.setSize(2);
            tripleCross(AC, AO, AC, dir);
        } else {
            towardEdgeABOrA();
        }
    } else {
        cross(tmp, AB, ABC);
        dot = tmp.dot(AO);
        if (atOrAbove(dot)) {
            towardEdgeABOrA();
        } else {
            dot = ABC.dot(AO);
            if (atOrAbove(dot)) {
                dir = ABC;
            } else {
                const SupportPoint kept = *C;
                simplex.set(0, B);
                simplex.set(1, &kept);
                dir = ABC;
                scale(dir, -btScalar(1));
            }
        }
    }
    return 0;
}

int doSimplex4(Simplex& simplex, btVector3& dir) {
    const SupportPoint* A = simplex.lastPoint();
    const SupportPoint* B = simplex.point(2);
    const SupportPoint* C = simplex.point(1);
    const SupportPoint* D = simplex.point(0);

    // A flat tetrahedron cannot be grown: no intersection is found.
    if (btFuzzyZero(btVec3PointTriDist2(&A->v, &B->v, &C->v, &D->v, nullptr))) {
        return -1;
    }
    // The origin on a face: the shapes touch.
    if (btFuzzyZero(btVec3PointTriDist2(&kOrigin, &A->v, &B->v, &C->v, nullptr)) ||
        btFuzzyZero(btVec3PointTriDist2(&kOrigin, &A->v, &C->v, &D->v, nullptr)) ||
        btFuzzyZero(btVec3PointTriDist2(&kOrigin, &A->v, &B->v, &D->v, nullptr)) ||
        btFuzzyZero(btVec3PointTriDist2(&kOrigin, &B->v, &C->v, &D->v, nullptr))) {
        return 1;
    }

    btVector3 AO = A->v;
    scale(AO, -btScalar(1));
    btVector3 AB = B->v - A->v;
    btVector3 AC = C->v - A->v;
    btVector3 AD = D->v - A->v;
    btVector3 ABC, ACD, ADB;
    cross(ABC, AB, AC);
    cross(ACD, AC, AD);
    cross(ADB, AD, AB);

    const int bOnAcd = signOf(ACD.dot(AB));
    const int cOnAdb = signOf(ADB.dot(AC));
    const int dOnAbc = signOf(ABC.dot(AD));
    const bool abO = signOf(ACD.dot(AO)) == bOnAcd;
    const bool acO = signOf(ADB.dot(AO)) == cOnAdb;
    const bool adO = signOf(ABC.dot(AO)) == dOnAbc;

    if (abO && acO && adO) {
        return 1; // the origin is inside
    }
    if (!abO) {
        simplex.set(2, A);
        simplex.setSize(3);
    } else if (!acO) {
        simplex.set(1, D);
        simplex.set(0, B);
        simplex.set(2, A);
        simplex.setSize(3);
    } else {
        simplex.set(0, C);
        simplex.set(1, B);
        simplex.set(2, A);
        simplex.setSize(3);
    }
    return doSimplex3(simplex, dir);
}

int doSimplex(Simplex& simplex, btVector3& dir) {
    if (simplex.size() == 2) {
        return doSimplex2(simplex, dir);
    }
    if (simplex.size() == 3) {
        return doSimplex3(simplex, dir);
    }
    return doSimplex4(simplex, dir);
}

// ---------------------------------------------------------------------------------------------
// The closest-point query.

struct Query {
    const btConvexShape* shapeA;
    const btConvexShape* shapeB;
    btScalar marginA;
    btScalar marginB;
    btConvexPenetrationDepthSolver* depthSolver;
    btIDebugDraw* debugDraw;
};

template <class SideA, class SideB>
void closestPoints(const btVector3& boxHalf, const Query& q,
                   const btGjkPairDetector::ClosestPointInput& input,
                   btDiscreteCollisionDetectorInterface::Result& output) {
    btVector3 cachedAxis(btScalar(0.), btScalar(1.), btScalar(0.));
    btScalar distance = btScalar(0.);
    btVector3 normalInB(btScalar(0.), btScalar(0.), btScalar(0.));

    // Set before any use: the query only reports points it has worked out.
    btVector3 pointOnA(0, 0, 0);
    btVector3 pointOnB(0, 0, 0);
    btTransform localTransA = input.m_transformA;
    btTransform localTransB = input.m_transformB;
    btVector3 positionOffset = (localTransA.getOrigin() + localTransB.getOrigin()) * btScalar(0.5);
    localTransA.getOrigin() -= positionOffset;
    localTransB.getOrigin() -= positionOffset;
    const btMatrix3x3& basisA = localTransA.getBasis();
    const btMatrix3x3& basisB = localTransB.getBasis();
    SideA a(boxHalf, localTransA);
    SideB b(boxHalf, localTransB);

    const btScalar marginA = q.marginA;
    const btScalar marginB = q.marginB;

    int curIter = 0;
    cachedAxis.setValue(0, 1, 0);

    bool isValid = false;
    bool checkSimplex = false;
    const bool checkPenetration = true;
    int degenerateSimplex = 0;

    int status = -2;
    btVector3 orgNormalInB(0, 0, 0);
    btScalar margin = marginA + marginB;

    {
        btScalar squaredDistance = BT_LARGE_FLOAT;
        btScalar delta = btScalar(0.);

        Simplex simplex;
        btVector3 dir(1, 0, 0);
        {
            btVector3 supAworld = a.support(dir, basisA);
            btVector3 supBworld = b.support(-dir, basisB);
            btVector3 lastSupV = supAworld - supBworld;

            SupportPoint last;
            last.v = lastSupV;
            last.v1 = supAworld;
            last.v2 = supBworld;
            simplex.add(last);

            dir = -lastSupV;

            for (int iterations = 0; iterations < kMaxIterations; iterations++) {
                supAworld = a.support(dir, basisA);
                supBworld = b.support(-dir, basisB);
                lastSupV = supAworld - supBworld;

                const btScalar along = lastSupV.dot(dir);
                if (along < 0) {
                    status = -1;
                    break;
                }

                last.v = lastSupV;
                last.v1 = supAworld;
                last.v2 = supBworld;
                simplex.add(last);

                const int result = doSimplex(simplex, dir);
                if (result == 1) {
                    status = 0;
                    break;
                }
                if (result == -1) {
                    status = -1;
                    break;
                }
                if (btFuzzyZero(dir.dot(dir))) {
                    status = -1;
                }
                if (dir.length2() < SIMD_EPSILON) {
                    status = -1;
                    break;
                }
                if (dir.fuzzyZero()) {
                    status = -1;
                    break;
                }
            }
        }

        SimplexSolver solver;
        solver.reset();
        for (;;) {
            btVector3 pWorld = a.support(-cachedAxis, basisA);
            btVector3 qWorld = b.support(cachedAxis, basisB);

            btVector3 w = pWorld - qWorld;
            delta = cachedAxis.dot(w);

            // they are further apart than the query reaches
            if ((delta > btScalar(0.0)) &&
                (delta * delta > squaredDistance * input.m_maximumDistanceSquared)) {
                degenerateSimplex = 10;
                checkSimplex = true;
                break;
            }
            // the new point is already in the simplex
            if (solver.inSimplex(w)) {
                degenerateSimplex = 1;
                checkSimplex = true;
                break;
            }
            // no closer
            btScalar f0 = squaredDistance - delta;
            btScalar f1 = squaredDistance * kRelError2;
            if (f0 <= f1) {
                degenerateSimplex = f0 <= btScalar(0.) ? 2 : 11;
                checkSimplex = true;
                break;
            }

            solver.addVertex(w, pWorld, qWorld);
            btVector3 newCachedAxis;
            if (!solver.closest(newCachedAxis)) {
                degenerateSimplex = 3;
                checkSimplex = true;
                break;
            }
            if (newCachedAxis.length2() < kRelError2) {
                cachedAxis = newCachedAxis;
                degenerateSimplex = 6;
                checkSimplex = true;
                break;
            }

            btScalar previousSquaredDistance = squaredDistance;
            squaredDistance = newCachedAxis.length2();
            if (previousSquaredDistance - squaredDistance <=
                SIMD_EPSILON * previousSquaredDistance) {
                checkSimplex = true;
                degenerateSimplex = 12;
                break;
            }

            cachedAxis = newCachedAxis;
            if (curIter++ > kMaxIterations) {
                break;
            }
            if (solver.fullSimplex()) {
                degenerateSimplex = 13;
                break;
            }
        }

        if (checkSimplex) {
            solver.computePoints(pointOnA, pointOnB);
            normalInB = cachedAxis;
            btScalar lenSqr = cachedAxis.length2();
            if (lenSqr < kRelError2) {
                degenerateSimplex = 5;
            }
            if (lenSqr > SIMD_EPSILON * SIMD_EPSILON) {
                btScalar rlen = btScalar(1.) / btSqrt(lenSqr);
                normalInB *= rlen;
                btScalar s = btSqrt(squaredDistance);
                pointOnA -= cachedAxis * (marginA / s);
                pointOnB += cachedAxis * (marginB / s);
                distance = ((btScalar(1.) / rlen) - margin);
                isValid = true;
                orgNormalInB = normalInB;
            }
        }

        const bool catchDegeneratePenetrationCase =
            q.depthSolver && degenerateSimplex &&
            ((distance + margin) < gGjkEpaPenetrationTolerance);

        if ((checkPenetration && (!isValid || catchDegeneratePenetrationCase)) || (status == 0)) {
            if (q.depthSolver) {
                btVector3 tmpPointOnA, tmpPointOnB;
                cachedAxis.setZero();
                // The penetration solver starts its own simplex over: it gets one of Bullet's.
                btVoronoiSimplexSolver depthSimplex;
                bool isValid2 = q.depthSolver->calcPenDepth(depthSimplex, q.shapeA, q.shapeB,
                                                            localTransA, localTransB, cachedAxis,
                                                            tmpPointOnA, tmpPointOnB, q.debugDraw);
                if (cachedAxis.length2()) {
                    if (isValid2) {
                        btVector3 tmpNormalInB = tmpPointOnB - tmpPointOnA;
                        btScalar lenSqr = tmpNormalInB.length2();
                        if (lenSqr <= (SIMD_EPSILON * SIMD_EPSILON)) {
                            tmpNormalInB = cachedAxis;
                            lenSqr = cachedAxis.length2();
                        }
                        if (lenSqr > (SIMD_EPSILON * SIMD_EPSILON)) {
                            tmpNormalInB /= btSqrt(lenSqr);
                            btScalar distance2 = -(tmpPointOnA - tmpPointOnB).length();
                            // only a deeper penetration replaces a valid result
                            if (!isValid || (distance2 < distance)) {
                                distance = distance2;
                                pointOnA = tmpPointOnA;
                                pointOnB = tmpPointOnB;
                                normalInB = tmpNormalInB;
                                isValid = true;
                            }
                        }
                    } else if (cachedAxis.length2() > btScalar(0.)) {
                        // the solver found no penetration but a distance: take it if closer
                        btScalar distance2 = (tmpPointOnA - tmpPointOnB).length() - margin;
                        if (!isValid || (distance2 < distance)) {
                            distance = distance2;
                            pointOnA = tmpPointOnA;
                            pointOnB = tmpPointOnB;
                            pointOnA -= cachedAxis * marginA;
                            pointOnB += cachedAxis * marginB;
                            normalInB = cachedAxis;
                            normalInB.normalize();
                            isValid = true;
                        }
                    }
                }
            }
        }
    }

    if (isValid && ((distance < 0) || (distance * distance < input.m_maximumDistanceSquared))) {
        // The penetration solver can report a normal pointing the wrong way: the three support
        // queries below catch that and turn it round, as Bullet's query does.
        btScalar d2 = 0.f;
        {
            btVector3 pWorld = a.support(-orgNormalInB, basisA);
            btVector3 qWorld = b.support(orgNormalInB, basisB);
            btVector3 w = pWorld - qWorld;
            d2 = orgNormalInB.dot(w) - margin;
        }
        btScalar d1 = 0;
        {
            btVector3 pWorld = a.support(normalInB, basisA);
            btVector3 qWorld = b.support(-normalInB, basisB);
            btVector3 w = pWorld - qWorld;
            d1 = (-normalInB).dot(w) - margin;
        }
        btScalar d0 = 0.f;
        {
            btVector3 pWorld = a.support(-normalInB, input.m_transformA.getBasis());
            btVector3 qWorld = b.support(normalInB, input.m_transformB.getBasis());
            btVector3 w = pWorld - qWorld;
            d0 = normalInB.dot(w) - margin;
        }
        if (d1 > d0) {
            normalInB *= -1;
        }
        if (orgNormalInB.length2()) {
            if (d2 > d0 && d2 > d1 && d2 > distance) {
                normalInB = orgNormalInB;
                distance = d2;
            }
        }
        output.addContactPoint(normalInB, pointOnB + positionOffset, distance);
    }
}

const btBoxShape& boxOf(const btCollisionShape* shape) {
    return *static_cast<const btBoxShape*>(shape);
}

const btSphereShape& sphereOf(const btCollisionShape* shape) {
    return *static_cast<const btSphereShape*>(shape);
}

} // namespace

SphereBoxAlgorithm::SphereBoxAlgorithm(btPersistentManifold* manifold,
                                       const btCollisionAlgorithmConstructionInfo& ci,
                                       const btCollisionObjectWrapper* body0,
                                       const btCollisionObjectWrapper* body1,
                                       btConvexPenetrationDepthSolver* depthSolver)
    : btActivatingCollisionAlgorithm(ci, body0, body1), depthSolver_(depthSolver),
      manifold_(manifold) {}

SphereBoxAlgorithm::~SphereBoxAlgorithm() {
    if (ownManifold_ && manifold_) {
        m_dispatcher->releaseManifold(manifold_);
    }
}

bool SphereBoxAlgorithm::handles(const btCollisionShape& a, const btCollisionShape& b) {
    const std::type_info& ta = typeid(a);
    const std::type_info& tb = typeid(b);
    return (ta == typeid(btSphereShape) && tb == typeid(btBoxShape)) ||
           (ta == typeid(btBoxShape) && tb == typeid(btSphereShape));
}

void SphereBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                          const btCollisionObjectWrapper* body1,
                                          const btDispatcherInfo& info, btManifoldResult* result) {
    if (!manifold_) {
        manifold_ =
            m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
        ownManifold_ = true;
    }
    result->setPersistentManifold(manifold_);

    const auto* shape0 = static_cast<const btConvexShape*>(body0->getCollisionShape());
    const auto* shape1 = static_cast<const btConvexShape*>(body1->getCollisionShape());
    const bool sphereFirst = shape0->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    // A sphere's margin is its radius, a box's its collision margin.
    const btScalar margin0 = sphereFirst ? sphereOf(shape0).getRadius()
                                         : boxOf(shape0).btConvexInternalShape::getMargin();
    const btScalar margin1 = sphereFirst ? boxOf(shape1).btConvexInternalShape::getMargin()
                                         : sphereOf(shape1).getRadius();

    btGjkPairDetector::ClosestPointInput input;
    input.m_maximumDistanceSquared = margin0 + margin1 + manifold_->getContactBreakingThreshold() +
                                     result->m_closestPointDistanceThreshold;
    input.m_maximumDistanceSquared *= input.m_maximumDistanceSquared;
    input.m_transformA = body0->getWorldTransform();
    input.m_transformB = body1->getWorldTransform();

    const Query query{shape0, shape1, margin0, margin1, depthSolver_, info.m_debugDraw};
    if (sphereFirst) {
        closestPoints<Ball, Block>(boxOf(shape1).getImplicitShapeDimensions(), query, input,
                                   *result);
    } else {
        closestPoints<Block, Ball>(boxOf(shape0).getImplicitShapeDimensions(), query, input,
                                   *result);
    }

    if (ownManifold_) {
        result->refreshContactPoints();
    }
}

btScalar SphereBoxAlgorithm::calculateTimeOfImpact(btCollisionObject* body0,
                                                   btCollisionObject* body1,
                                                   const btDispatcherInfo& info,
                                                   btManifoldResult* result) {
    // Bullet's answer, from an algorithm of its own that keeps no manifold.
    btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
    ci.m_manifold = nullptr;
    btConvexConvexAlgorithm bullet(nullptr, ci, nullptr, nullptr, depthSolver_, 0, 3);
    return bullet.calculateTimeOfImpact(body0, body1, info, result);
}

void SphereBoxAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (manifold_ && ownManifold_) {
        manifolds.push_back(manifold_);
    }
}

SphereBoxAlgorithm::CreateFunc::CreateFunc(btConvexConvexAlgorithm::CreateFunc& bullet)
    : bullet_(bullet) {}

btCollisionAlgorithm*
SphereBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                         const btCollisionObjectWrapper* body0,
                                                         const btCollisionObjectWrapper* body1) {
    if (bullet_.m_numPerturbationIterations != 0 ||
        !handles(*body0->getCollisionShape(), *body1->getCollisionShape())) {
        return bullet_.CreateCollisionAlgorithm(ci, body0, body1);
    }
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereBoxAlgorithm));
    return new (memory) SphereBoxAlgorithm(ci.m_manifold, ci, body0, body1, bullet_.m_pdSolver);
}

} // namespace platform::physics_detail
