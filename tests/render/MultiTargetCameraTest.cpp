#include "RenderFixture.hpp"

#include "platform/render/MultiTargetCamera.hpp"

#include <glm/geometric.hpp>

using platform::Camera;
using platform::GameObject;
using platform::MultiTargetCamera;

class MultiTargetCameraTest : public RenderFixture {
protected:
    MultiTargetCameraTest() : cam(mainCamera({0, 5, -10}, {30, 0, 0})) {
        rig = &cam.gameObject().AddComponent<MultiTargetCamera>();
        rig->pitch = 45.f;
        rig->smoothTime = 0.3f;
        rig->SetMargins(2.f, 2.f, 3.f, 1.f);
        a = &scene().CreateObject("A");
        b = &scene().CreateObject("B");
        a->setPosition({-30, 0, 5});
        b->setPosition({25, 3, 60});
        rig->SetTargets(std::vector<GameObject*>{a, b});
    }

    // Each target, pushed out by its margins across the view, is still inside the picture.
    void expectFramed() {
        const GameObject& o = cam.gameObject();
        for (GameObject* t : {a, b}) {
            glm::vec3 p = t->position();
            glm::vec3 l = cam.WorldToScreenPoint(p - o.right() * rig->marginLeft);
            glm::vec3 r = cam.WorldToScreenPoint(p + o.right() * rig->marginRight);
            glm::vec3 top = cam.WorldToScreenPoint(p + o.up() * rig->marginTop);
            glm::vec3 bottom = cam.WorldToScreenPoint(p - o.up() * rig->marginBottom);
            EXPECT_GE(l.x, -0.5f) << t->name();
            EXPECT_LE(r.x, 720.5f) << t->name();
            EXPECT_LE(top.y, 1280.5f) << t->name();
            EXPECT_GE(bottom.y, -0.5f) << t->name();
            EXPECT_GT(l.z, 0.f);
        }
    }

    // The largest camera step of a frame over `seconds`.
    float largestStep(float seconds) {
        float largest = 0.f;
        glm::vec3 last = cam.gameObject().position();
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) {
            engine.step(1.f / 60.f);
            glm::vec3 now = cam.gameObject().position();
            largest = std::max(largest, glm::distance(now, last));
            last = now;
        }
        return largest;
    }

    Camera& cam;
    MultiTargetCamera* rig = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
};

TEST_F(MultiTargetCameraTest, SettlesWithEveryTargetInsideItsMargins) {
    run(4.f);
    expectFramed();
    // Tight: some target's margin touches an edge of the picture.
    const GameObject& o = cam.gameObject();
    float slack = 1e9f;
    for (GameObject* t : {a, b}) {
        glm::vec3 p = t->position();
        slack = std::min({slack, cam.WorldToScreenPoint(p - o.right() * 2.f).x,
                          720.f - cam.WorldToScreenPoint(p + o.right() * 2.f).x,
                          1280.f - cam.WorldToScreenPoint(p + o.up() * 3.f).y,
                          cam.WorldToScreenPoint(p - o.up() * 1.f).y});
    }
    EXPECT_LT(slack, 5.f);
    EXPECT_NEAR(cam.gameObject().eulerAngles().x, 45.f, 0.1f);
}

TEST_F(MultiTargetCameraTest, MovesSmoothlyWhenTheTargetsChange) {
    run(4.f);
    glm::vec3 settled = cam.gameObject().position();
    // Game code hands the rig a new array far away: no frame jumps more than a fraction of
    // the way, and the camera gets there.
    GameObject& c = scene().CreateObject("C");
    c.setPosition({200, 0, 300});
    rig->SetTargets(std::vector<GameObject*>{&c});
    float distance = glm::distance(settled, [&] {
        glm::vec3 p;
        glm::quat q;
        EXPECT_TRUE(rig->goal(p, q));
        return p;
    }());
    EXPECT_LT(largestStep(4.f), distance * 0.1f);
    glm::vec3 s = cam.WorldToScreenPoint(c.position());
    EXPECT_NEAR(s.x, 360.f, 2.f);
    // With a single target the margins set the zoom: narrower margins bring it closer.
    float before = glm::distance(cam.gameObject().position(), c.position());
    rig->minDistance = 0.5f;
    rig->SetMargins(1.f, 1.f, 1.f, 1.f);
    run(4.f);
    EXPECT_LT(glm::distance(cam.gameObject().position(), c.position()), before * 0.7f);
}

// A band at the top of the picture kept clear: the targets and their margins fit below it, as
// tightly as the whole picture without one.
TEST_F(MultiTargetCameraTest, FramesItsTargetsBelowATopInset) {
    const GameObject& o = cam.gameObject();
    for (const float inset : {0.f, 0.25f, 0.5f}) {
        rig->topInset = inset;
        run(4.f);
        const float top = 1280.f * (1.f - inset);
        float slack = 1e9f;
        for (GameObject* t : {a, b}) {
            const glm::vec3 p = t->position();
            const float up = cam.WorldToScreenPoint(p + o.up() * 3.f).y;
            const float down = cam.WorldToScreenPoint(p - o.up() * 1.f).y;
            const float left = cam.WorldToScreenPoint(p - o.right() * 2.f).x;
            const float right = cam.WorldToScreenPoint(p + o.right() * 2.f).x;
            EXPECT_LE(up, top + 0.5f) << inset;
            EXPECT_GE(down, -0.5f) << inset;
            EXPECT_GE(left, -0.5f) << inset;
            EXPECT_LE(right, 720.5f) << inset;
            slack = std::min({slack, top - up, down, left, 720.f - right});
        }
        // Tight: the framing touches an edge of the picture or the band.
        EXPECT_LT(slack, 5.f) << inset;
    }
}

TEST_F(MultiTargetCameraTest, IgnoresInactiveAndDestroyedTargetsAndKeepsStillWithNone) {
    run(3.f);
    b->SetActive(false);
    run(3.f);
    glm::vec3 s = cam.WorldToScreenPoint(a->position());
    EXPECT_NEAR(s.x, 360.f, 2.f);
    platform::Destroy(*a);
    engine.step(1.f / 60.f);
    glm::vec3 still = cam.gameObject().position();
    run(1.f);
    EXPECT_EQ(cam.gameObject().position(), still);
}
