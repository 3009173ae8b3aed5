/*
 * Checks collider shapes from three sides: the triangles they hand out, the bounds they report and
 * how they rest in the simulation. Volumes, boxes and resting heights are worked out from size,
 * centre offset and scale, then compared with what the colliders give. Closed shapes are tested
 * through their signed volume, which catches both holes and faces turned inwards. The resting test
 * changes one live body step by step, so each expected height builds on the changes before it.
 */
#include "PhysicsFixture.hpp"

#include "platform/physics/MeshCollider.hpp"

#include <glm/geometric.hpp>

namespace physics_test {
namespace {

// Signed volume by the divergence theorem: positive when every triangle faces outwards.
float enclosedVolume(const Collider& c) {
    std::vector<glm::vec3> v{{99, 99, 99}}; // something already there: indices must offset
    std::vector<int> idx{0, 0, 0};
    c.appendWorldTriangles(v, idx);
    float volume = 0.f;
    for (std::size_t i = 3; i < idx.size(); i += 3) {
        // Adds the signed volume of the tetrahedron between the origin and each triangle. For a
        // closed shape the parts outside it cancel, so it may lie anywhere. The loop starts at 3
        // to skip the triangle put in beforehand.
        volume += glm::dot(v[idx[i]], glm::cross(v[idx[i + 1]], v[idx[i + 2]])) / 6.f;
    }
    return volume;
}

using ColliderTest = PhysicsFixture;

TEST_F(ColliderTest, WorldTrianglesCloseTheShapeFacingOutwards) {
    GameObject& o = object("Thing", {4, -2, 7});
    o.setEulerAngles({10, 35, -20});
    o.setLocalScale({2, 1, 0.5f});
    auto& b = box(o, {1, 2, 3});
    b.setCenter({0.5f, 0, 0});
    // Turning, moving and the centre offset leave the volume alone; only size and scale count,
    // which gives 6 * 1 = 6.
    EXPECT_NEAR(enclosedVolume(b), 1 * 2 * 3 * (2 * 1 * 0.5f), 1e-3f);

    GameObject& s = object("Ball", {1, 2, 3});
    auto& sc = sphere(s, 1.f);
    float v = enclosedVolume(sc);
    EXPECT_GT(v, 0.6f * 4.19f); // coarse, but closed and outward
    EXPECT_LT(v, 4.19f);

    GameObject& p = object("Pole", {-3, 0, 0});
    p.setLocalScale({1, 2, 1});
    auto& cap = p.AddComponent<CapsuleCollider>();
    cap.setDirection(2);
    cap.setHeight(4.f); // along z, unscaled; the radius 0.5 scales by max(x, y) = 2
    // The height includes both caps. With the scaled radius 1, a height of 4 leaves a cylinder 2
    // long, so the volume is 2π plus a unit sphere, about 10.47.
    const float capsule = 3.14159f * 2.f + 4.18879f;
    float cv = enclosedVolume(cap);
    EXPECT_GT(cv, 0.6f * capsule);
    EXPECT_LT(cv, capsule);

    GameObject& m = object("Ramp", {0, 0, 0});
    m.setLocalScale({-1, 1, 1}); // mirrored: faces must still point out
    // A corner tetrahedron of volume 1/6. The last triangle names vertex 7 of only four, and the
    // result holds only if that triangle is left out.
    m.AddComponent<MeshCollider>().setMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                           {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3, 7, 0, 1});
    EXPECT_NEAR(enclosedVolume(*m.GetComponent<MeshCollider>()), 1.f / 6.f, 1e-5f);
}

TEST_F(ColliderTest, BoundsFollowTheTransformAndScale) {
    GameObject& parent = object("Area", {10, 0, 0});
    parent.setLocalScale({2, 2, 2});
    GameObject& o = object("Spawn", {10, 1, 0}, &parent);
    o.setEulerAngles({0, 90, 0});
    auto& b = box(o, {4, 1, 2});
    b.setCenter({0, 0, 1});
    Bounds bb = b.bounds();
    // The centre offset (0, 0, 1) turns to (+x) and doubles; size (4, 1, 2) turns and doubles.
    EXPECT_NEAR(glm::distance(bb.center, glm::vec3(12, 1, 0)), 0.f, 1e-4f);
    // Size (4, 1, 2) doubles to (8, 2, 4); the quarter turn about y swaps x and z to (4, 2, 8),
    // and the extents are half of that.
    EXPECT_NEAR(glm::distance(bb.extents, glm::vec3(2, 1, 4)), 0.f, 1e-4f);

    auto& s = sphere(o, 0.5f);
    s.setCenter({0, 1, 0});
    // The parent's scale also doubles the offset, so the middle is at 1 + 2 = 3, and the radius of
    // 0.5 becomes 1.
    EXPECT_NEAR(glm::distance(s.bounds().center, glm::vec3(10, 3, 0)), 0.f, 1e-4f);
    EXPECT_NEAR(s.bounds().extents.x, 1.f, 1e-5f);
}

TEST_F(ColliderTest, ShapeChangesAndScaleReachTheSimulation) {
    ground();
    GameObject& o = object("Crate", {0, 3, 0});
    auto& b = box(o, {1, 1, 1});
    body(o);
    steps(80);
    EXPECT_NEAR(o.position().y, 0.5f, 0.02f);
    // The crate now reaches into the ground and has to be pushed out until its middle is half the
    // new height up, at 1.5.
    b.setSize({1, 3, 1});
    steps(60);
    EXPECT_NEAR(o.position().y, 1.5f, 0.02f);
    // Height 3 at scale 0.5 is 1.5, so it comes to rest at 0.75.
    o.setLocalScale({1, 0.5f, 1});
    steps(60);
    EXPECT_NEAR(o.position().y, 0.75f, 0.02f);
    // The offset is scaled as well: the shape moves 0.5 above the object's origin, which therefore
    // settles at 0.75 - 0.5 = 0.25.
    b.setCenter({0, 1, 0});
    steps(60);
    EXPECT_NEAR(o.position().y, 0.25f, 0.02f);
}

TEST_F(ColliderTest, ForEachColliderListsTheSwitchedOnOnes) {
    GameObject& a = object("A", {0, 0, 0});
    box(a, {1, 1, 1});
    GameObject& b = object("B", {0, 0, 0});
    auto& off = sphere(b, 1.f);
    GameObject& c = object("C", {0, 0, 0});
    box(c, {1, 1, 1});
    // Two ways to be left out: this collider is switched off itself, while the next one's whole
    // object is made inactive.
    off.setEnabled(false);
    c.SetActive(false);
    std::vector<std::string> names;
    world.forEachCollider([&](const Collider& col) { names.push_back(col.gameObject().name()); });
    EXPECT_EQ(names, std::vector<std::string>{"A"});
}

} // namespace
} // namespace physics_test
