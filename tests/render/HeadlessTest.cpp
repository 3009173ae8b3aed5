#include "RenderFixture.hpp"

#include "platform/render/OffScreenIndicator.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "tests/render/RenderDemo.hpp"

using platform::OffScreenIndicator;

using HeadlessTest = RenderFixture;

TEST_F(HeadlessTest, DemoRunsWithoutAWindowAndDrawsNothing) {
    rendertest::buildRenderDemo(scene());
    ASSERT_NE(platform::Camera::main(), nullptr);
    EXPECT_GT(render->renderers().size(), 20u);
    EXPECT_EQ(render->sprites().size(), 2u);
    EXPECT_EQ(render->lights().size(), 1u);
    run(2.f);
    EXPECT_EQ(render->framesDrawn(), 0u);
    EXPECT_EQ(render->objectsDrawn(), 0);
    bool anyParticles = false;
    for (const auto* p : render->particleSystems()) {
        anyParticles = anyParticles || p->particleCount() > 0;
    }
    EXPECT_TRUE(anyParticles);
    const platform::Status shot = render->screenshot("/nonexistent/never.png");
    EXPECT_FALSE(shot);
    EXPECT_FALSE(shot.message().empty());
    platform::Sprite shape("Dot", platform::Sprite::Shape::Circle);
    EXPECT_EQ(render->spriteTexture(shape), 0u);
}

TEST(HeadlessBare, EngineWithoutRenderSystemStillSimulates) {
    platform::Engine bare(1);
    auto& p = bare.activeScene().CreateObject("Fx").AddComponent<platform::ParticleSystem>();
    p.duration = 0.5f;
    p.startLifetime = 0.2f;
    EXPECT_TRUE(p.isPlaying());
    bare.run(2.f); // its first burst flew with the default lifetime
    EXPECT_FALSE(p.isPlaying());
    auto& cam = bare.activeScene().CreateObject("Cam").AddComponent<platform::Camera>();
    EXPECT_EQ(platform::Camera::main(), nullptr);
    cam.gameObject().setTag("MainCamera");
    EXPECT_EQ(platform::Camera::main(), &cam);
}

TEST_F(HeadlessTest, OffScreenIndicatorClampsToTheEdge) {
    mainCamera();
    platform::GameObject& target = scene().CreateObject("Finish");
    auto& marker = target.AddComponent<OffScreenIndicator>();
    marker.edgeMargin = 40.f;

    struct Case {
        glm::vec3 position;
        bool shown;
        glm::vec2 where; // expected position, or negative to skip a coordinate
        float angle;
    };
    const Case cases[] = {
        {{0, 0, 10}, false, {-1, -1}, 0.f},
        {{100, 0, 10}, true, {680, 640}, 0.f},   // far right: the right edge, pointing right
        {{0, 100, 10}, true, {360, 1240}, 90.f}, // far up: the top edge
        {{-100, 0, 10}, true, {40, 640}, 180.f}, // far left
        {{5, 0, -10}, true, {680, 640}, 0.f},    // behind and to the right still points right
        {{0, 0, -10}, true, {360, 40}, -90.f},   // straight behind: the bottom edge
    };
    for (const Case& c : cases) {
        target.setPosition(c.position);
        engine.step(1.f / 60.f);
        EXPECT_EQ(marker.isShown(), c.shown) << c.position.x << "," << c.position.z;
        if (!c.shown) {
            continue;
        }
        EXPECT_NEAR(marker.screenPosition().x, c.where.x, 0.5f) << c.position.x;
        EXPECT_NEAR(marker.screenPosition().y, c.where.y, 0.5f) << c.position.y;
        EXPECT_NEAR(marker.angle(), c.angle, 0.5f);
    }
    ASSERT_EQ(render->indicators().size(), 1u);
    marker.setEnabled(false);
    EXPECT_FALSE(marker.isShown());
    EXPECT_TRUE(render->indicators().empty());
}

// A band at the top of the screen (the HUD's) counts as out of view and keeps the arrows below
// it; marking targets in view as well puts an arrow just above each, pointing down.
TEST_F(HeadlessTest, OffScreenIndicatorKeepsBelowTheBandAndMarksTargetsInViewWhenAsked) {
    const platform::Camera& cam = mainCamera();
    platform::GameObject& target = scene().CreateObject("Target");
    auto& marker = target.AddComponent<OffScreenIndicator>();
    marker.edgeMargin = 40.f;
    marker.size = 64.f;
    marker.topInset = 280.f; // the view is 0 to 1000 high
    // A height that shows in the band.
    float inBand = 0.f;
    while (cam.WorldToScreenPoint({0, inBand, 10}).y < 1100.f) {
        inBand += 0.05f;
    }

    struct Case {
        glm::vec3 position;
        bool onScreen;
        bool shown;
        glm::vec2 where;
        float angle;
    };
    const Case cases[] = {
        {{0, 0, 10}, false, false, {}, 0.f},
        {{0, 0, 10}, true, true, {360, 640 + 48}, -90.f}, // in view, marked from above
        {{0, inBand, 10}, false, true, {360, 960}, 90.f}, // behind the band: its lower edge
        {{0, 100, 10}, true, true, {360, 960}, 90.f},     // far up: the same
    };
    for (const Case& c : cases) {
        marker.onScreen = c.onScreen;
        target.setPosition(c.position);
        engine.step(1.f / 60.f);
        EXPECT_EQ(marker.isShown(), c.shown) << c.position.y << " " << c.onScreen;
        if (!c.shown) {
            continue;
        }
        EXPECT_NEAR(marker.screenPosition().x, c.where.x, 0.5f) << c.position.y;
        EXPECT_NEAR(marker.screenPosition().y, c.where.y, 0.5f) << c.position.y;
        EXPECT_NEAR(marker.angle(), c.angle, 0.5f) << c.position.y;
    }
}

TEST(HeadlessLate, RenderSystemMadeAfterTheSceneTakesItIn) {
    platform::Engine engine(1);
    rendertest::buildRenderDemo(engine.activeScene());
    auto& render = engine.addSubsystem(std::make_unique<platform::RenderSystem>());
    EXPECT_GT(render.renderers().size(), 20u);
    EXPECT_EQ(render.cameras().size(), 1u);
    EXPECT_EQ(render.indicators().size(), 1u);
    EXPECT_FALSE(render.particleSystems().empty());
    // Switched off later, they leave the lists as usual.
    engine.activeScene().Find("Main Camera")->SetActive(false);
    EXPECT_TRUE(render.cameras().empty());
}
