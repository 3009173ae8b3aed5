/*
 * Tests the camera following the head, the turning interpolation behind it, and the hand-over of
 * the head to a multi-target rig. The cameras are created while the scene is built, and a frame
 * then runs so they can find the head before anything is checked.
 */
#include "SnakeFixture.hpp"

#include "platform/render/MultiTargetCamera.hpp"
#include "snake/CameraFollow.hpp"
#include "snake/CameraTarget.hpp"

#include <glm/geometric.hpp>

namespace snake_test {
namespace {

class Cameras : public SnakeFixture {
protected:
    // The follower takes its offset from where it stands relative to the head, so the position
    // must be set before the first frame.
    CameraFollow& followCamera(const glm::vec3& at, float speed) {
        CameraFollow* follow = nullptr;
        build([&](Scene& s) {
            GameObject& cam = s.CreateObject("Camera");
            cam.setPosition(at);
            follow = &cam.AddComponent<CameraFollow>();
            follow->speed = speed;
        });
        frame();
        return *follow;
    }
};

TEST_F(Cameras, FastFollowSitsExactlyOnHeadPlusOffset) {
    CameraFollow& follow = followCamera({1.f, 7.f, -6.f}, 60.f); // speed x dt = 1
    EXPECT_EQ(follow.target.get(), head);
    // The head starts at (0, 0.5, 0), so the camera at (1, 7, -6) keeps (1, 6.5, -6) as its
    // offset.
    EXPECT_EQ(follow.cameraOffset, glm::vec3(1.f, 6.5f, -6.f));
    for (int i = 0; i < 5; ++i) {
        head->setPosition(head->position() + glm::vec3(0.7f, 0.f, 1.3f));
        frame();
        EXPECT_EQ(follow.gameObject().position(), head->position() + follow.cameraOffset);
    }
}

TEST_F(Cameras, FollowTurnsAboutTheOriginAndScalesItsDistance) {
    struct Case {
        const char* name;
        glm::vec3 from, to;
        float t;
        glm::vec3 expect;
    };
    // The sine and cosine of 45 degrees, half of the quarter turn. With a stretch from 10 to 20
    // the length halfway is 15, which gives (15r, 0, 15r).
    const float r = std::sqrt(0.5f);
    const Case cases[] = {
        {"same direction moves along the line", {0, 0, 10}, {0, 0, 20}, 0.5f, {0, 0, 15}},
        {"quarter turn", {10, 0, 0}, {0, 0, 10}, 0.5f, {10 * r, 0, 10 * r}},
        {"turn and stretch", {10, 0, 0}, {0, 0, 20}, 0.5f, {15 * r, 0, 15 * r}},
        {"no time", {10, 0, 0}, {0, 0, 20}, 0.f, {10, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 got = CameraFollow::Slerp(c.from, c.to, c.t);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(got[axis], c.expect[axis], 1e-4f);
        }
    }

    // In the scene: a camera straight behind the origin stays on its line as it catches up.
    CameraFollow& follow = followCamera({0.f, 0.5f, 10.f}, 6.f);
    head->setPosition({0.f, 1.f, 10.f}); // the goal (0, 1, 20) lies on the same line
    frame(10);
    const glm::vec3 at = follow.gameObject().position();
    EXPECT_NEAR(at.x, 0.f, 1e-5f);
    EXPECT_GT(at.z, 10.f);
    EXPECT_LT(at.z, 20.f);
    // The start (0.5, 10) and the goal (1, 20) share the ratio 0.05, so any drift off the line
    // shows here.
    EXPECT_NEAR(at.y / at.z, 0.05f, 1e-5f);
}

TEST_F(Cameras, CameraTargetHandsTheHeadToTheRig) {
    MultiTargetCamera* rig = nullptr;
    build([&](Scene& s) {
        GameObject& cam = s.CreateObject("MainCamera");
        rig = &cam.AddComponent<MultiTargetCamera>();
        cam.AddComponent<CameraTarget>();
    });
    frame();
    // Stops the test before the index below could read an empty list.
    ASSERT_EQ(rig->targets.size(), 1u);
    EXPECT_EQ(rig->targets[0].get(), head);
}

} // namespace
} // namespace snake_test
