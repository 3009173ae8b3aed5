/*
 * Checks how an object's local position, rotation and scale become world values through its chain
 * of parents, and how writes along that chain reach the objects below. Several tests start from
 * nestedParent(), whose two levels are both turned and scaled. Some compare within a tolerance,
 * while those on repeated or early reads compare bit for bit with freshRotation and freshWorld,
 * which recompute from local values alone. Euler angles, sibling order, path look-ups and LookAt
 * are tested as well.
 */
#include "tests/core/CoreFixture.hpp"

#include "platform/core/MathUtil.hpp"
#include "platform/core/Random.hpp"

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>

namespace coretest {
namespace {

using platform::eulerFromQuat;
using platform::GameObject;
using platform::quatFromEuler;

// Each component must differ by less than eps, an absolute gap whatever the size of the values. A
// NaN on either side is never near.
bool near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    return glm::all(glm::epsilonEqual(a, b, eps));
}
bool sameRotation(const glm::quat& a, const glm::quat& b) {
    // q and -q are the same turn, so the sign of the dot product is dropped. The dot is the cosine
    // of half the angle between the turns, so the limit lets through about 0.16 degrees.
    return std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) > 1.f - 1e-6f;
}
// Difference of two angles in degrees, on the circle.
float angleGap(float a, float b) {
    // For 359 and 1 the difference is 358, and the shorter way round is 360 - 358 = 2.
    float d = std::fmod(std::abs(a - b), 360.f);
    return std::min(d, 360.f - d);
}

testing::AssertionResult nearVec(const glm::vec3& a, const glm::vec3& b) {
    if (near(a, b)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

class Transforms : public CoreFixture {
protected:
    // A turned, unevenly scaled parent under a turned, scaled grandparent.
    GameObject& nestedParent() {
        GameObject& grand = scene().CreateObject("Grand");
        grand.setLocalPosition({5.f, -1.f, 2.f});
        grand.setLocalEulerAngles({0.f, 90.f, 0.f});
        grand.setLocalScale({2.f, 2.f, 2.f});
        GameObject& parent = scene().CreateObject("Parent", &grand);
        // In the world this place is (11, 3, 0): the grandparent's scale doubles it to (2, 4, 6),
        // its yaw turns that to (6, 4, -2), and its own place (5, -1, 2) is added.
        parent.setLocalPosition({1.f, 2.f, 3.f});
        parent.setLocalEulerAngles({30.f, 0.f, 45.f});
        // Uneven scale above a turned child skews the child's axes, so its world matrix is no
        // longer a plain turn and scale.
        parent.setLocalScale({1.f, 3.f, 0.5f});
        return parent;
    }
};

TEST(Euler, AxesFollowTheGameConventions) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 axis;
        glm::vec3 turnedInto;
    };
    const glm::vec3 fwd{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    // The rows with two angles fix the order of the turns: roll and pitch come before yaw. For
    // (45, 90, 0) forward first tips down to (0, -0.71, 0.71), then the yaw swings it to (0.71,
    // -0.71, 0).
    for (const Case& c :
         {Case{{0, 90, 0}, fwd, right}, Case{{0, 180, 0}, fwd, -fwd},
          Case{{0, -90, 0}, fwd, -right}, Case{{90, 0, 0}, fwd, -up}, Case{{-90, 0, 0}, fwd, up},
          Case{{0, 0, 90}, right, up}, Case{{0, 90, 90}, right, up}, Case{{90, 90, 0}, fwd, -up},
          Case{{45, 90, 0}, fwd, glm::normalize(glm::vec3(1, -1, 0))}}) {
        EXPECT_TRUE(nearVec(quatFromEuler(c.euler) * c.axis, c.turnedInto))
            << c.euler.x << " " << c.euler.y << " " << c.euler.z;
    }
}

TEST(Euler, ReadingAnglesBackInvertsMakingTheRotation) {
    // Pitch in [0, 90) or (270, 360): the range the angles are read back in.
    const glm::vec3 table[] = {{0, 0, 0},      {10, 20, 30},        {0, 90, 0},     {45, 180, 0},
                               {300, 10, 350}, {89.5f, 30, 60},     {270.5f, 5, 5}, {0, 270, 45},
                               {80, 359, 1},   {1, 0.25f, 359.75f}, {60, 120, 240}, {5, 355, 180}};
    for (const glm::vec3& e : table) {
        glm::vec3 back = eulerFromQuat(quatFromEuler(e));
        for (int i = 0; i < 3; ++i) {
            // Compared on the circle, as an angle of 0 could come back as just under 360. The
            // range checks below still refuse 360 itself.
            EXPECT_LT(angleGap(back[i], e[i]), 2e-3f) << e.x << " " << e.y << " " << e.z;
            EXPECT_GE(back[i], 0.f);
            EXPECT_LT(back[i], 360.f);
        }
    }
    // Close to straight up or down, yaw and roll still read back apart (to the precision a
    // float rotation holds there).
    for (const glm::vec3& e : {glm::vec3(89.9f, 30, 60), glm::vec3(270.1f, 300, 20)}) {
        // So near a pole yaw and roll turn about almost the same axis, and rounding shifts one
        // into the other. The gap allowed is five times wider than above.
        glm::vec3 back = eulerFromQuat(quatFromEuler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_LT(angleGap(back[i], e[i]), 1e-2f) << e.x << " " << e.y << " " << e.z;
        }
    }
    // Any angles (also past the pitch range, and at the poles) read back as the same rotation.
    const glm::vec3 anyAngles[] = {{120, 0, 0},   {90, 30, 0},     {90, 30, 40},    {-90, 10, 20},
                                   {180, 45, 90}, {-400, 725, 12}, {89.99f, 10, 80}};
    for (const glm::vec3& e : anyAngles) {
        // The angles themselves need not come back: (120, 0, 0) is the same turn as (60, 180,
        // 180), and at a pitch of 90 only the difference of yaw and roll counts, so (90, 30, 40)
        // equals (90, 350, 0).
        EXPECT_TRUE(sameRotation(quatFromEuler(eulerFromQuat(quatFromEuler(e))), quatFromEuler(e)))
            << e.x << " " << e.y << " " << e.z;
    }
}

TEST_F(Transforms, WorldPointsRoundTripThroughTurnedAndScaledParents) {
    GameObject& parent = nestedParent();
    GameObject& child = scene().CreateObject("Child", &parent);
    child.setLocalPosition({0.5f, -2.f, 4.f});
    child.setLocalEulerAngles({0.f, 0.f, 10.f});

    // The child's world place is the parents' transforms applied in turn.
    GameObject& grand = *parent.parent();
    // At each level scale comes first, then the turn, then the shift. Another order would give
    // another place, since the parent's scale is uneven and acts along its own axes.
    glm::vec3 inParent = parent.localPosition() +
                         parent.localRotation() * (parent.localScale() * child.localPosition());
    glm::vec3 expected =
        grand.localPosition() + grand.localRotation() * (grand.localScale() * inParent);
    EXPECT_TRUE(nearVec(child.position(), expected));
    EXPECT_TRUE(sameRotation(child.rotation(), grand.localRotation() * parent.localRotation() *
                                                   child.localRotation()));

    for (const glm::vec3& p : {glm::vec3(0, 0, 0), glm::vec3(1, 2, 3), glm::vec3(-7, 0.5f, 100)}) {
        EXPECT_TRUE(nearVec(child.InverseTransformPoint(child.TransformPoint(p)), p));
        EXPECT_TRUE(nearVec(child.TransformPoint(child.InverseTransformPoint(p)), p));
        glm::vec3 d = child.TransformDirection(p);
        EXPECT_NEAR(glm::length(d), glm::length(p), 1e-3f); // directions ignore scale
        EXPECT_TRUE(nearVec(child.InverseTransformDirection(d), p));
    }
    EXPECT_TRUE(nearVec(child.forward(), child.rotation() * glm::vec3(0, 0, 1)));

    // Setting the world place of a nested object lands it there.
    child.setPosition({3.f, 3.f, 3.f});
    child.setRotation(quatFromEuler({0.f, 200.f, 0.f}));
    EXPECT_TRUE(nearVec(child.position(), {3.f, 3.f, 3.f}));
    EXPECT_TRUE(sameRotation(child.rotation(), quatFromEuler({0.f, 200.f, 0.f})));
}

TEST_F(Transforms, ReparentingKeepsTheWorldPlaceOrTheLocalOneWhenAsked) {
    GameObject& parent = nestedParent();
    GameObject& a = scene().CreateObject("A");
    a.setPosition({1.f, 2.f, 3.f});
    a.setEulerAngles({0.f, 30.f, 0.f});
    // By default the world place is kept, so the local values have to change to fit the new
    // parent.
    a.SetParent(&parent);
    EXPECT_EQ(a.parent(), &parent);
    EXPECT_TRUE(nearVec(a.position(), {1.f, 2.f, 3.f}));
    EXPECT_TRUE(sameRotation(a.rotation(), quatFromEuler({0.f, 30.f, 0.f})));
    a.SetParent(nullptr);
    EXPECT_TRUE(nearVec(a.position(), {1.f, 2.f, 3.f}));
    EXPECT_TRUE(nearVec(a.localPosition(), {1.f, 2.f, 3.f}));

    GameObject& b = scene().CreateObject("B");
    b.setLocalPosition({1.f, 0.f, 0.f});
    // With false the local values stay and the world place changes instead.
    b.SetParent(&parent, false);
    EXPECT_TRUE(nearVec(b.localPosition(), {1.f, 0.f, 0.f}));
    EXPECT_TRUE(nearVec(b.position(), parent.TransformPoint({1.f, 0.f, 0.f})));

    // A parent never goes under its own descendant.
    GameObject& grand = *parent.parent();
    // b sits under parent, which sits under grand, so this would close a loop. The call leaves the
    // tree as it was, and so does putting an object under itself.
    grand.SetParent(&b);
    EXPECT_EQ(grand.parent(), nullptr);
    b.SetParent(&b);
    EXPECT_EQ(b.parent(), &parent);
}

TEST_F(Transforms, MovingAnAncestorBumpsTheVersionOfEverythingUnderIt) {
    GameObject& parent = nestedParent();
    GameObject& child = scene().CreateObject("Child", &parent);
    GameObject& other = scene().CreateObject("Other");
    const auto childVersion = child.transformVersion();
    const auto otherVersion = other.transformVersion();
    const glm::vec3 before = child.position();
    // This is two links above child. With turn and scale unchanged, everything below shifts by the
    // same amount.
    parent.parent()->setLocalPosition({0.f, 50.f, 0.f});
    EXPECT_GT(child.transformVersion(), childVersion);
    EXPECT_EQ(other.transformVersion(), otherVersion);
    EXPECT_NEAR(child.position().y - before.y, 51.f, 1e-3f); // 50 up from (5,-1,2)'s y of -1
}

// What the world rotation and matrix of `o` are, worked out afresh from the local values up the
// chain of parents.
glm::quat freshRotation(const GameObject& o) {
    // Normalised once per link from the top down, while a top-level rotation is returned as
    // stored. The tests compare bits, so rotation() has to round in these same steps; a change to
    // its arithmetic needs the same change here.
    return o.parent() ? glm::normalize(freshRotation(*o.parent()) * o.localRotation())
                      : o.localRotation();
}
glm::mat4 freshWorld(const GameObject& o) {
    // Scale stands last so that it acts first on a point. Regrouping these products could change
    // the rounding, and with it the bits compared.
    glm::mat4 local = glm::translate(glm::mat4(1.f), o.localPosition()) *
                      glm::mat4_cast(o.localRotation()) *
                      glm::scale(glm::mat4(1.f), o.localScale());
    return o.parent() ? freshWorld(*o.parent()) * local : local;
}
template <class T> bool sameBits(const T& a, const T& b) {
    // Stricter than ==: 0 and -0 differ here, yet a NaN matches a NaN with the same bits. T must
    // have no padding, as those bytes would be compared too.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST_F(Transforms, WorldValuesReadAgainFollowEveryWriteAlongTheChain) {
    GameObject& parent = nestedParent();
    GameObject& grand = *parent.parent();
    GameObject& child = scene().CreateObject("Child", &parent);
    child.setLocalPosition({0.5f, -2.f, 4.f});
    child.setLocalEulerAngles({0.f, 0.f, 10.f});
    GameObject& elsewhere = scene().CreateObject("Elsewhere");
    elsewhere.setLocalEulerAngles({0.f, 45.f, 0.f});
    elsewhere.setLocalScale({1.f, 2.f, 1.f});

    // Each write is followed by reads of every object, so that a value kept from before the
    // write would be returned if it were not worked out again.
    const std::function<void()> writes[] = {
        [&] {
            grand.setLocalEulerAngles({10.f, 20.f, 30.f});
        },
        [&] {
            parent.setLocalRotation(quatFromEuler({0.f, 75.f, 5.f}));
        },
        [&] {
            child.setRotation(quatFromEuler({3.f, 200.f, 0.f}));
        },
        [&] {
            grand.setLocalPosition({-3.f, 4.f, 1.f});
        },
        [&] {
            parent.setLocalScale({2.f, 1.f, 0.5f});
        },
        [&] {
            grand.Rotate({0.f, 15.f, 0.f});
        },
        [&] { parent.SetParent(&elsewhere); },
        [&] {
            // parent and child now hang under elsewhere, so this turn has to reach child over two
            // links.
            elsewhere.setLocalEulerAngles({0.f, 100.f, 20.f});
        },
        [&] { child.SetParent(&grand, false); },
        [&] {
            grand.setPositionAndRotation({1.f, 1.f, 1.f}, quatFromEuler({5.f, 5.f, 5.f}));
        },
        [&] { child.SetParent(nullptr); },
        [&] { child.SetParent(&parent); },
        [&] {
            elsewhere.LookAt({10.f, 0.f, -3.f});
        },
    };
    // The writes build on each other, so their order matters: one added in the middle changes the
    // tree the later ones start from.
    for (std::size_t i = 0; i < std::size(writes); ++i) {
        writes[i]();
        for (const GameObject* o : {&grand, &parent, &child, &elsewhere}) {
            // The second read may return a value kept from the first; both must have the right
            // bits.
            for (int read = 0; read < 2; ++read) {
                EXPECT_TRUE(sameBits(o->rotation(), freshRotation(*o)))
                    << o->name() << " after write " << i;
                EXPECT_TRUE(sameBits(o->localToWorld(), freshWorld(*o)))
                    << o->name() << " after write " << i;
                EXPECT_TRUE(sameBits(o->forward(), freshRotation(*o) * glm::vec3(0, 0, 1)))
                    << o->name() << " after write " << i;
                EXPECT_TRUE(sameBits(o->position(), glm::vec3(freshWorld(*o)[3])))
                    << o->name() << " after write " << i;
            }
        }
    }
}

// A moved child's position is read without its world matrix being brought up to date first;
// it must come out as that matrix's last column to the bit, for the zeros of either sign, the
// mirrored and flattened scales and the far-off places a level can hold, and for the values
// that no matrix can hold finite.
TEST_F(Transforms, APositionReadBeforeTheMatrixIsTheMatrixColumnToTheBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        glm::vec3 position, euler, scale;
    };
    const Case cases[] = {
        {{0.f, -0.f, 0.f}, {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}},
        {{-0.f, -0.f, -0.f}, {0.f, 180.f, 0.f}, {-1.f, 1.f, -0.f}},
        {{0.3f, -7.25f, 1e-30f}, {33.f, -71.f, 12.f}, {0.f, 2.f, -3.f}},
        {{-1e7f, 3.5e5f, -0.001f}, {-90.f, 0.f, 90.f}, {1e-3f, 1e3f, 1.f}},
        {{1e30f, -1e30f, 2.f}, {10.f, 20.f, 30.f}, {inf, 1.f, 1.f}},
        {{inf, 0.f, 1.f}, {0.f, 45.f, 0.f}, {1.f, 1.f, 1.f}},
        {{nan, 1.f, 1.f}, {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}},
        {{1.f, 2.f, 3.f}, {nan, 0.f, 0.f}, {1.f, 1.f, 1.f}},
    };
    GameObject& parent = nestedParent();
    GameObject& child = scene().CreateObject("Child", &parent);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        child.setLocalPosition(c.position);
        child.setLocalEulerAngles(c.euler);
        child.setLocalScale(c.scale);
        // Must stay ahead of the localToWorld() call further down, which would bring the matrix up
        // to date. freshWorld goes by local values alone, so it does not touch that matrix.
        const glm::vec3 read = child.position();
        const glm::vec3 column(freshWorld(child)[3]);
        // NaNs can differ in their bits, so it is enough that the read holds one too. An infinite
        // local place ends up here as well, since building the matrix multiplies it by zeros.
        if (std::isnan(column.x) || std::isnan(column.y) || std::isnan(column.z)) {
            EXPECT_TRUE(std::isnan(read.x) || std::isnan(read.y) || std::isnan(read.z))
                << "case " << i;
        } else {
            EXPECT_TRUE(sameBits(read, column)) << "case " << i;
        }
        // The sum is NaN when a component is, or when infinities of opposite sign meet, and the
        // matrix bits do not count then.
        EXPECT_TRUE(sameBits(child.localToWorld(), freshWorld(child)) ||
                    std::isnan(column.x + column.y + column.z))
            << "case " << i;
    }
    // Places and turns drawn at random along the chain: the sums have to round as the matrix
    // product rounds them.
    platform::Random random(11);
    GameObject& grand = *parent.parent();
    for (int i = 0; i < 300; ++i) {
        auto draw = [&random](float range) {
            return glm::vec3(random.rangeFloat(-range, range), random.rangeFloat(-range, range),
                             random.rangeFloat(-range, range));
        };
        // One draw in three moves the grandparent, so the position has to follow changes both one
        // and two links up.
        GameObject& moved = i % 3 == 0 ? grand : parent;
        moved.setLocalPosition(draw(500.f));
        moved.setLocalEulerAngles(draw(180.f));
        child.setLocalPosition(draw(50.f));
        child.setLocalEulerAngles(draw(180.f));
        child.setLocalScale({1.f, 2.f, 0.5f});
        const glm::vec3 read = child.position();
        EXPECT_TRUE(sameBits(read, glm::vec3(freshWorld(child)[3]))) << "draw " << i;
    }
}

TEST_F(Transforms, ChildrenKeepTheirOrderAndAreFoundByPath) {
    GameObject& root = scene().CreateObject("Root");
    GameObject& a = scene().CreateObject("A", &root);
    GameObject& b = scene().CreateObject("B", &root);
    GameObject& c = scene().CreateObject("C", &root);
    GameObject& deep = scene().CreateObject("Deep", &b);
    EXPECT_EQ(root.children(), (std::vector<GameObject*>{&a, &b, &c}));
    c.SetSiblingIndex(0);
    EXPECT_EQ(root.children(), (std::vector<GameObject*>{&c, &a, &b}));
    EXPECT_EQ(a.siblingIndex(), 1);
    c.SetParent(&b);
    c.SetParent(&root); // reparenting appends
    EXPECT_EQ(root.children(), (std::vector<GameObject*>{&a, &b, &c}));
    EXPECT_EQ(root.child(2), &c);
    EXPECT_EQ(root.child(3), nullptr);

    // From the scene a path names the top-level object first; from an object it starts with a
    // child, without the object's own name.
    EXPECT_EQ(scene().Find("Root/B/Deep"), &deep);
    EXPECT_EQ(root.Find("B/Deep"), &deep);
    EXPECT_EQ(scene().Find("Root"), &root);
    EXPECT_EQ(scene().Find("Root/Missing"), nullptr);
    EXPECT_EQ(scene().Find("B"), nullptr); // paths start at the top level
    // Holds for more than direct children: deep is two links below root.
    EXPECT_TRUE(deep.IsChildOf(root));
    EXPECT_FALSE(root.IsChildOf(deep));
    EXPECT_EQ(deep.root(), &root);
}

TEST_F(Transforms, LookAtTurnsForwardToTheTarget) {
    GameObject& o = scene().CreateObject("O");
    o.setPosition({1.f, 1.f, 1.f});
    o.LookAt({1.f, 1.f, 11.f});
    EXPECT_TRUE(nearVec(o.forward(), {0.f, 0.f, 1.f}));
    o.LookAt({-4.f, 1.f, 1.f});
    EXPECT_TRUE(nearVec(o.forward(), {-1.f, 0.f, 0.f}));
    EXPECT_TRUE(nearVec(o.up(), {0.f, 1.f, 0.f}));
    o.LookAt({1.f, 10.f, 1.f}); // straight up still gives a valid turn
    // Forward now lies along the world's up axis, and the cross product of the two is zero, so it
    // gives no side axis. Only forward is checked, as the target alone does not settle where up
    // points.
    EXPECT_TRUE(nearVec(o.forward(), {0.f, 1.f, 0.f}));
}

} // namespace
} // namespace coretest
