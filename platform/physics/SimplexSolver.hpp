#pragma once

// Internal to platform/physics.

#include <LinearMath/btVector3.h>

#include <cfloat>

namespace platform::physics_detail {

// The closest point of a simplex of up to four points to the origin, for the sphere-box
// query's GJK loop: the very answers Bullet's Voronoi simplex solver gives (the same
// operations on the same numbers in the same order, through the same btVector3 inline
// operations, so the same bits), with the same state kept between calls, but all of it inline
// where the query calls it.
//
// As Bullet's solver is built: a new point equal to one already in the simplex is one within
// the default equal-vertex distance (0.0001, squared), and a tetrahedron whose fourth point is
// that close to a face's plane is degenerate.
class SimplexSolver {
public:
    // Empties the simplex.
    void reset() {
        cachedValidClosest_ = false;
        numVertices_ = 0;
        needsUpdate_ = true;
        lastW_ =
            btVector3(btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT));
        cached_.reset();
    }

    // Adds the point `w` of the Minkowski difference, `p` on the first shape minus `q` on the
    // second.
    void addVertex(const btVector3& w, const btVector3& p, const btVector3& q) {
        lastW_ = w;
        needsUpdate_ = true;
        w_[numVertices_] = w;
        p_[numVertices_] = p;
        q_[numVertices_] = q;
        numVertices_++;
    }

    // The simplex's point closest to the origin, into `v`; false when there is none to trust.
    bool closest(btVector3& v) {
        const bool success = update();
        v = cachedV_;
        return success;
    }

    bool fullSimplex() const { return numVertices_ == 4; }

    // Whether `w` is (within the equal-vertex distance) a point of the simplex, or the point
    // last added even if it has since been dropped.
    bool inSimplex(const btVector3& w) const {
        bool found = false;
        for (int i = 0; i < numVertices_; i++) {
            if (w_[i].distance2(w) <= kEqualVertexThreshold) {
                found = true;
                break;
            }
        }
        if (w == lastW_) {
            return true;
        }
        return found;
    }

    // The closest points on the two shapes.
    void computePoints(btVector3& p1, btVector3& p2) {
        update();
        p1 = cachedP1_;
        p2 = cachedP2_;
    }

private:
    static constexpr btScalar kEqualVertexThreshold = 0.0001f;

    struct Used {
        bool a = false;
        bool b = false;
        bool c = false;
        bool d = false;
        void reset() { a = b = c = d = false; }
    };

    struct SubResult {
        btVector3 closestPointOnSimplex;
        Used used;
        btScalar bary[4];
        bool degenerate;

        void reset() {
            degenerate = false;
            setBary();
            used.reset();
        }
        bool isValid() const {
            return (bary[0] >= btScalar(0.)) && (bary[1] >= btScalar(0.)) &&
                   (bary[2] >= btScalar(0.)) && (bary[3] >= btScalar(0.));
        }
        void setBary(btScalar a = btScalar(0.), btScalar b = btScalar(0.),
                     btScalar c = btScalar(0.), btScalar d = btScalar(0.)) {
            bary[0] = a;
            bary[1] = b;
            bary[2] = c;
            bary[3] = d;
        }
    };

    void removeVertex(int index) {
        numVertices_--;
        w_[index] = w_[numVertices_];
        p_[index] = p_[numVertices_];
        q_[index] = q_[numVertices_];
    }

    void reduceVertices(const Used& used) {
        if ((numVertices_ >= 4) && (!used.d)) {
            removeVertex(3);
        }
        if ((numVertices_ >= 3) && (!used.c)) {
            removeVertex(2);
        }
        if ((numVertices_ >= 2) && (!used.b)) {
            removeVertex(1);
        }
        if ((numVertices_ >= 1) && (!used.a)) {
            removeVertex(0);
        }
    }

    bool update();
    static void closestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                                  const btVector3& c, SubResult& result);
    static int outsideOfPlane(const btVector3& p, const btVector3& a, const btVector3& b,
                              const btVector3& c, const btVector3& d);
    static bool closestOnTetrahedron(const btVector3& p, const btVector3& a, const btVector3& b,
                                     const btVector3& c, const btVector3& d, SubResult& result);

    int numVertices_ = 0;
    btVector3 w_[4];
    btVector3 p_[4];
    btVector3 q_[4];
    btVector3 cachedP1_{0, 0, 0};
    btVector3 cachedP2_{0, 0, 0};
    btVector3 cachedV_{0, 0, 0};
    btVector3 lastW_;
    bool cachedValidClosest_ = false;
    SubResult cached_;
    bool needsUpdate_ = true;
};

inline bool SimplexSolver::update() {
    if (needsUpdate_) {
        cached_.reset();
        needsUpdate_ = false;

        switch (numVertices_) {
        case 0:
            cachedValidClosest_ = false;
            break;
        case 1: {
            cachedP1_ = p_[0];
            cachedP2_ = q_[0];
            cachedV_ = cachedP1_ - cachedP2_;
            cached_.reset();
            cached_.setBary(btScalar(1.), btScalar(0.), btScalar(0.), btScalar(0.));
            cachedValidClosest_ = cached_.isValid();
            break;
        }
        case 2: {
            // the closest point of a segment
            const btVector3& from = w_[0];
            const btVector3& to = w_[1];
            btVector3 p(btScalar(0.), btScalar(0.), btScalar(0.));
            btVector3 diff = p - from;
            btVector3 v = to - from;
            btScalar t = v.dot(diff);
            if (t > 0) {
                btScalar dotVV = v.dot(v);
                if (t < dotVV) {
                    t /= dotVV;
                    diff -= t * v;
                    cached_.used.a = true;
                    cached_.used.b = true;
                } else {
                    t = 1;
                    diff -= v;
                    cached_.used.b = true;
                }
            } else {
                t = 0;
                cached_.used.a = true;
            }
            cached_.setBary(1 - t, t);
            cachedP1_ = p_[0] + t * (p_[1] - p_[0]);
            cachedP2_ = q_[0] + t * (q_[1] - q_[0]);
            cachedV_ = cachedP1_ - cachedP2_;
            reduceVertices(cached_.used);
            cachedValidClosest_ = cached_.isValid();
            break;
        }
        case 3: {
            // the closest point of a triangle
            btVector3 p(btScalar(0.), btScalar(0.), btScalar(0.));
            closestOnTriangle(p, w_[0], w_[1], w_[2], cached_);
            cachedP1_ = p_[0] * cached_.bary[0] + p_[1] * cached_.bary[1] + p_[2] * cached_.bary[2];
            cachedP2_ = q_[0] * cached_.bary[0] + q_[1] * cached_.bary[1] + q_[2] * cached_.bary[2];
            cachedV_ = cachedP1_ - cachedP2_;
            reduceVertices(cached_.used);
            cachedValidClosest_ = cached_.isValid();
            break;
        }
        case 4: {
            btVector3 p(btScalar(0.), btScalar(0.), btScalar(0.));
            const bool hasSeparation = closestOnTetrahedron(p, w_[0], w_[1], w_[2], w_[3], cached_);
            if (hasSeparation) {
                cachedP1_ = p_[0] * cached_.bary[0] + p_[1] * cached_.bary[1] +
                            p_[2] * cached_.bary[2] + p_[3] * cached_.bary[3];
                cachedP2_ = q_[0] * cached_.bary[0] + q_[1] * cached_.bary[1] +
                            q_[2] * cached_.bary[2] + q_[3] * cached_.bary[3];
                cachedV_ = cachedP1_ - cachedP2_;
                reduceVertices(cached_.used);
            } else {
                // the origin is inside: a penetration, unless the tetrahedron is flat
                if (cached_.degenerate) {
                    cachedValidClosest_ = false;
                } else {
                    cachedValidClosest_ = true;
                    cachedV_.setValue(btScalar(0.), btScalar(0.), btScalar(0.));
                }
                break;
            }
            cachedValidClosest_ = cached_.isValid();
            break;
        }
        default:
            cachedValidClosest_ = false;
        }
    }
    return cachedValidClosest_;
}

inline void SimplexSolver::closestOnTriangle(const btVector3& p, const btVector3& a,
                                             const btVector3& b, const btVector3& c,
                                             SubResult& result) {
    result.used.reset();

    // the vertex region outside a
    btVector3 ab = b - a;
    btVector3 ac = c - a;
    btVector3 ap = p - a;
    btScalar d1 = ab.dot(ap);
    btScalar d2 = ac.dot(ap);
    if (d1 <= btScalar(0.0) && d2 <= btScalar(0.0)) {
        result.closestPointOnSimplex = a;
        result.used.a = true;
        result.setBary(1, 0, 0);
        return;
    }

    // the vertex region outside b
    btVector3 bp = p - b;
    btScalar d3 = ab.dot(bp);
    btScalar d4 = ac.dot(bp);
    if (d3 >= btScalar(0.0) && d4 <= d3) {
        result.closestPointOnSimplex = b;
        result.used.b = true;
        result.setBary(0, 1, 0);
        return;
    }

    // the edge region of ab
    btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= btScalar(0.0) && d1 >= btScalar(0.0) && d3 <= btScalar(0.0)) {
        btScalar v = d1 / (d1 - d3);
        result.closestPointOnSimplex = a + v * ab;
        result.used.a = true;
        result.used.b = true;
        result.setBary(1 - v, v, 0);
        return;
    }

    // the vertex region outside c
    btVector3 cp = p - c;
    btScalar d5 = ab.dot(cp);
    btScalar d6 = ac.dot(cp);
    if (d6 >= btScalar(0.0) && d5 <= d6) {
        result.closestPointOnSimplex = c;
        result.used.c = true;
        result.setBary(0, 0, 1);
        return;
    }

    // the edge region of ac
    btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= btScalar(0.0) && d2 >= btScalar(0.0) && d6 <= btScalar(0.0)) {
        btScalar w = d2 / (d2 - d6);
        result.closestPointOnSimplex = a + w * ac;
        result.used.a = true;
        result.used.c = true;
        result.setBary(1 - w, 0, w);
        return;
    }

    // the edge region of bc
    btScalar va = d3 * d6 - d5 * d4;
    if (va <= btScalar(0.0) && (d4 - d3) >= btScalar(0.0) && (d5 - d6) >= btScalar(0.0)) {
        btScalar w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        result.closestPointOnSimplex = b + w * (c - b);
        result.used.b = true;
        result.used.c = true;
        result.setBary(0, 1 - w, w);
        return;
    }

    // inside the face
    btScalar denom = btScalar(1.0) / (va + vb + vc);
    btScalar v = vb * denom;
    btScalar w = vc * denom;
    result.closestPointOnSimplex = a + ab * v + ac * w;
    result.used.a = true;
    result.used.b = true;
    result.used.c = true;
    result.setBary(1 - v - w, v, w);
}

// Whether p and d lie on opposite sides of the plane through a, b and c (1 or 0), or -1 when d
// is too close to the plane to tell.
inline int SimplexSolver::outsideOfPlane(const btVector3& p, const btVector3& a, const btVector3& b,
                                         const btVector3& c, const btVector3& d) {
    btVector3 normal = (b - a).cross(c - a);
    btScalar signp = (p - a).dot(normal);
    btScalar signd = (d - a).dot(normal);
    if (signd * signd < (btScalar(1e-4) * btScalar(1e-4))) {
        return -1;
    }
    return signp * signd < btScalar(0.);
}

inline bool SimplexSolver::closestOnTetrahedron(const btVector3& p, const btVector3& a,
                                                const btVector3& b, const btVector3& c,
                                                const btVector3& d, SubResult& result) {
    SubResult face;

    // the point starts out inside every half space, so closest to itself
    result.closestPointOnSimplex = p;
    result.used.reset();
    result.used.a = true;
    result.used.b = true;
    result.used.c = true;
    result.used.d = true;

    const int outsideAbc = outsideOfPlane(p, a, b, c, d);
    const int outsideAcd = outsideOfPlane(p, a, c, d, b);
    const int outsideAdb = outsideOfPlane(p, a, d, b, c);
    const int outsideBdc = outsideOfPlane(p, b, d, c, a);

    if (outsideAbc < 0 || outsideAcd < 0 || outsideAdb < 0 || outsideBdc < 0) {
        result.degenerate = true;
        return false;
    }
    if (!outsideAbc && !outsideAcd && !outsideAdb && !outsideBdc) {
        return false;
    }

    btScalar bestSqDist = FLT_MAX;
    if (outsideAbc) {
        closestOnTriangle(p, a, b, c, face);
        btVector3 q = face.closestPointOnSimplex;
        btScalar sqDist = (q - p).dot(q - p);
        if (sqDist < bestSqDist) {
            bestSqDist = sqDist;
            result.closestPointOnSimplex = q;
            result.used.reset();
            result.used.a = face.used.a;
            result.used.b = face.used.b;
            result.used.c = face.used.c;
            result.setBary(face.bary[0], face.bary[1], face.bary[2], 0);
        }
    }
    if (outsideAcd) {
        closestOnTriangle(p, a, c, d, face);
        btVector3 q = face.closestPointOnSimplex;
        btScalar sqDist = (q - p).dot(q - p);
        if (sqDist < bestSqDist) {
            bestSqDist = sqDist;
            result.closestPointOnSimplex = q;
            result.used.reset();
            result.used.a = face.used.a;
            result.used.c = face.used.b;
            result.used.d = face.used.c;
            result.setBary(face.bary[0], 0, face.bary[1], face.bary[2]);
        }
    }
    if (outsideAdb) {
        closestOnTriangle(p, a, d, b, face);
        btVector3 q = face.closestPointOnSimplex;
        btScalar sqDist = (q - p).dot(q - p);
        if (sqDist < bestSqDist) {
            bestSqDist = sqDist;
            result.closestPointOnSimplex = q;
            result.used.reset();
            result.used.a = face.used.a;
            result.used.b = face.used.c;
            result.used.d = face.used.b;
            result.setBary(face.bary[0], face.bary[2], 0, face.bary[1]);
        }
    }
    if (outsideBdc) {
        closestOnTriangle(p, b, d, c, face);
        btVector3 q = face.closestPointOnSimplex;
        btScalar sqDist = (q - p).dot(q - p);
        if (sqDist < bestSqDist) {
            bestSqDist = sqDist;
            result.closestPointOnSimplex = q;
            result.used.reset();
            result.used.b = face.used.a;
            result.used.c = face.used.c;
            result.used.d = face.used.b;
            result.setBary(0, face.bary[0], face.bary[2], face.bary[1]);
        }
    }
    return true;
}

} // namespace platform::physics_detail
