/*
 * Checks the camera's conversions between world, screen and viewport, and which camera counts as
 * the main one. Expected values come from plain geometry: the middle of a 720 by 1280 screen,
 * round trips through the inverse conversions, and a projection worked out by hand from the
 * camera's pose. Screen y grows upwards and z carries the distance along the view direction in
 * world units. Cameras are changed between reads, so a result left over from an earlier state
 * fails.
 */
#include "RenderFixture.hpp"

#include "platform/core/MathUtil.hpp"

#include <glm/geometric.hpp>

using platform::Camera;

using CameraTest = RenderFixture;

TEST_F(CameraTest, WorldToScreenFollowsTheScreenAxes) {
    Camera& cam = mainCamera();
    ASSERT_EQ(Camera::main(), &cam);

    struct Case {
        glm::vec3 world;
        int dx; // sign of the offset from the centre
        int dy;
    };
    const Case cases[] = {
        {{0, 0, 10}, 0, 0}, {{3, 0, 10}, 1, 0},   {{-3, 0, 10}, -1, 0},
        {{0, 3, 10}, 0, 1}, {{0, -3, 10}, 0, -1}, {{2, 2, 30}, 1, 1},
    };
    for (const Case& c : cases) {
        glm::vec3 s = cam.WorldToScreenPoint(c.world);
        // Offsets under a thousandth of a pixel count as zero, so rounding on a centred axis does
        // not read as a direction.
        auto sign = [](float v) { return std::abs(v) < 1e-3f ? 0 : (v > 0 ? 1 : -1); };
        EXPECT_EQ(sign(s.x - 360.f), c.dx) << c.world.x << "," << c.world.y;
        EXPECT_EQ(sign(s.y - 640.f), c.dy) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.z, c.world.z, 1e-4f);
    }
    // At the edge of the vertical field of view the point lands on the top edge.
    float halfHeight = 10.f * std::tan(glm::radians(cam.fieldOfView * 0.5f));
    EXPECT_NEAR(cam.WorldToScreenPoint({0, halfHeight, 10}).y, 1280.f, 0.05f);
}

TEST_F(CameraTest, TurnedCameraAndInverseConversions) {
    // Yawed right by 90 degrees it looks along +x; its right is then -z.
    Camera& cam = mainCamera({1, 2, 3}, {20, 90, 0});
    // Twelve units along the camera's own forward must land mid-screen at depth 12, whatever the
    // pitch and yaw.
    glm::vec3 ahead = cam.gameObject().position() + cam.gameObject().forward() * 12.f;
    glm::vec3 s = cam.WorldToScreenPoint(ahead);
    EXPECT_NEAR(s.x, 360.f, 1e-2f);
    EXPECT_NEAR(s.y, 640.f, 1e-2f);
    EXPECT_NEAR(s.z, 12.f, 1e-3f);
    EXPECT_GT(cam.WorldToScreenPoint(ahead + cam.gameObject().right()).x, 360.f);

    const glm::vec3 points[] = {{100, 900, 5}, {0, 0, 40}, {720, 1280, 2.5f}, {360, 640, 1}};
    for (const glm::vec3& p : points) {
        glm::vec3 back = cam.WorldToScreenPoint(cam.ScreenToWorldPoint(p));
        EXPECT_NEAR(back.x, p.x, 1e-2f);
        EXPECT_NEAR(back.y, p.y, 1e-2f);
        EXPECT_NEAR(back.z, p.z, 1e-3f);
        platform::Ray ray = cam.ScreenPointToRay(p);
        // The distance 7 is arbitrary: every point on the ray shares the pixel, so only x and y
        // are compared, not depth.
        glm::vec3 onRay = cam.WorldToScreenPoint(ray.GetPoint(7.f));
        EXPECT_NEAR(onRay.x, p.x, 1e-2f);
        EXPECT_NEAR(onRay.y, p.y, 1e-2f);
    }
}

TEST_F(CameraTest, MainCameraIsTheEnabledTaggedOne) {
    // Added before the main camera exists, to show that an enabled camera alone does not become
    // main.
    auto& other = scene().CreateObject("Side").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& cam = mainCamera();
    EXPECT_EQ(Camera::main(), &cam);
    cam.setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    cam.setEnabled(true);
    // The component is enabled again by now, so only the inactive object can rule it out.
    cam.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    (void)other;
}

TEST_F(CameraTest, ScreenSizeChangesTheProjection) {
    Camera& cam = mainCamera();
    platform::Screen::setSize(1280, 720);
    glm::vec3 s = cam.WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(s.x, 640.f, 1e-3f);
    EXPECT_NEAR(s.y, 360.f, 1e-3f);
}

TEST_F(CameraTest, ProjectionFollowsTheCameraAndItsFieldOfViewFromFrameToFrame) {
    // The camera hangs under a rig, as the game's does: moving either one moves the picture.
    platform::GameObject& rig = scene().CreateObject("Rig");
    Camera& cam = mainCamera();
    cam.gameObject().SetParent(&rig);
    const glm::vec3 target{1.f, 2.f, 20.f};
    // Where the target lands, worked out from the camera's pose and field of view as they are.
    auto expected = [&] {
        const platform::GameObject& o = cam.gameObject();
        glm::vec3 local = glm::inverse(o.rotation()) * (target - o.position());
        const float t = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
        // Dividing by depth times t gives -1 to 1 across the view, and halving plus 0.5 makes that
        // 0 to 1. Only x also divides by the aspect, as the field of view is vertical.
        return glm::vec3(local.x / (local.z * t * cam.aspect()) * 0.5f + 0.5f,
                         local.y / (local.z * t) * 0.5f + 0.5f, local.z);
    };
    auto check = [&](const char* what) {
        // The second read follows with nothing changed, so a repeated result is checked as well as
        // the first after a change.
        for (int read = 0; read < 2; ++read) {
            const glm::vec3 v = cam.WorldToViewportPoint(target);
            const glm::vec3 e = expected();
            EXPECT_NEAR(v.x, e.x, 1e-4f) << what;
            EXPECT_NEAR(v.y, e.y, 1e-4f) << what;
            EXPECT_NEAR(v.z, e.z, 1e-3f) << what;
        }
    };
    check("at the start");
    // Only the parent moves here; the camera's local pose stays the same while its world pose
    // changes.
    rig.setPosition({0.5f, 0.f, 2.f});
    check("rig moved");
    rig.setEulerAngles({0.f, 10.f, 0.f});
    check("rig turned");
    cam.gameObject().setLocalEulerAngles({5.f, 0.f, 0.f});
    check("camera turned");
    cam.fieldOfView = 35.f;
    check("narrower field of view");
    cam.gameObject().setLocalPosition({0.f, 1.f, -1.f});
    // Frames pass between this move and the read, whereas the other changes are read at once.
    run(0.1f);
    check("camera moved, frames on");
    cam.fieldOfView = 80.f;
    check("wider field of view");
}
