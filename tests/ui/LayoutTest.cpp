/*
 * Checks where UI rectangles end up on screen and how a canvas scales from its 720 x 1280
 * reference to the window. Each fixture test sets the window size, places elements by anchors,
 * pivot, size and scale, and compares the resulting pixels. No frame is stepped, so a rectangle
 * must follow a changed window, parent or scale as soon as it is read. Pixels count from the
 * bottom left, with y up. The window size is global, so the fixture resets it after each test.
 */
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/UiRect.hpp"

#include <gtest/gtest.h>

using namespace platform;

namespace {

void expectNear(glm::vec2 got, glm::vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
}

class LayoutTest : public ::testing::Test {
protected:
    LayoutTest() {
        canvasObject = &engine.activeScene().CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
    }
    ~LayoutTest() override { Screen::reset(); }
    // With no parent given, the element sits directly under the canvas, so its anchors are
    // fractions of the window.
    UiRect& element(const char* name, GameObject* parent = nullptr) {
        auto& o = engine.activeScene().CreateObject(name, parent ? parent : canvasObject);
        return o.AddComponent<UiRect>();
    }

    Engine engine;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(LayoutTest, TopRightElementStaysTopRightAndScalesWithTheWindow) {
    UiRect& corner = element("coins");
    // Anchors and pivot at (1, 1) tie the element's own top right corner to the window's; the
    // negative offset then moves it inwards.
    corner.anchorMin = corner.anchorMax = corner.pivot = {1.f, 1.f};
    corner.anchoredPosition = {-20.f, -30.f};
    corner.sizeDelta = {200.f, 80.f};

    struct Case {
        int w, h;
        float scale; // the whole 720 x 1280 reference fits in the window
    };
    for (const Case c : {Case{720, 1280, 1.f}, Case{1080, 1920, 1.5f}, Case{1280, 720, 0.5625f}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Screen::setSize(c.w, c.h);
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale);
        const ScreenRect r = corner.screenRect();
        const glm::vec2 screen(static_cast<float>(c.w), static_cast<float>(c.h));
        // At 1080 x 1920 the scale is 1.5 and the offset becomes (30, 45) pixels: the corner is at
        // (1050, 1875) and the size is (300, 120).
        expectNear(r.max, screen - glm::vec2(20.f, 30.f) * c.scale);
        expectNear(r.size(), glm::vec2(200.f, 80.f) * c.scale);
    }
}

TEST_F(LayoutTest, StretchedPanelFillsItsParentAndChildrenFollowItsScale) {
    Screen::setSize(720, 1280);
    UiRect& panel = element("panel");
    panel.anchorMin = {0.f, 0.f};
    panel.anchorMax = {1.f, 1.f};
    panel.sizeDelta = {-40.f, -40.f}; // 20 in from every edge
    expectNear(panel.screenRect().min, {20.f, 20.f});
    expectNear(panel.screenRect().max, {700.f, 1260.f});

    UiRect& label = element("label", &panel.gameObject());
    label.anchorMin = label.anchorMax = {0.f, 0.f};
    label.pivot = {0.f, 0.f};
    label.sizeDelta = {100.f, 50.f};
    expectNear(label.screenRect().min, {20.f, 20.f});

    // A popup growing from its centre takes its content with it.
    panel.gameObject().setLocalScale({0.5f, 0.5f, 1.f});
    // The scale works about the panel's centre (360, 640). Its 680 x 1240 shrinks to 340 x 620, so
    // the left edge is 360 - 170 = 190 and the bottom 640 - 310 = 330.
    expectNear(panel.screenRect().min, {190.f, 330.f});
    expectNear(label.screenRect().min, {190.f, 330.f});
    expectNear(label.screenRect().size(), {50.f, 25.f});

    // An object without a rectangle fills its parent; the local position offsets an element.
    auto& group = engine.activeScene().CreateObject("group", &panel.gameObject());
    expectNear(UiRect::screenRectOf(group).max, panel.screenRect().max);
    label.gameObject().setLocalScale({1.f, 1.f, 1.f});
    // Back at full size, the label's local position counts in whole pixels: 20 + 10 and 20 + 5.
    panel.gameObject().setLocalScale({1.f, 1.f, 1.f});
    label.gameObject().setLocalPosition({10.f, 5.f, 0.f});
    expectNear(label.screenRect().min, {30.f, 25.f});
}

// An element's pivot lands on the pixel asked for, under scaled, moved and stretched parents
// and on a window of another shape, and the element keeps its place in the layout (only its
// local position changes).
TEST_F(LayoutTest, PivotIsPutOnThePixelUnderScaledAndStretchedParents) {
    UiRect& panel = element("panel");
    panel.anchorMin = {0.f, 0.f};
    panel.anchorMax = {1.f, 1.f};
    panel.sizeDelta = {-40.f, -100.f};
    UiRect& group = element("group", &panel.gameObject());
    group.anchorMin = group.anchorMax = {0.25f, 0.75f};
    group.sizeDelta = {300.f, 200.f};
    UiRect& bar = element("bar", &group.gameObject());
    bar.pivot = {0.f, 0.5f};
    bar.anchoredPosition = {15.f, -8.f};
    bar.sizeDelta = {120.f, 30.f};
    struct Case {
        int w, h;
        glm::vec3 panelScale;
        glm::vec3 groupScale;
        glm::vec2 pixel;
    };
    const Case cases[] = {
        {720, 1280, {1.f, 1.f, 1.f}, {1.f, 1.f, 1.f}, {100.f, 200.f}},
        {720, 1280, {0.5f, 0.5f, 1.f}, {1.f, 1.f, 1.f}, {360.f, 640.f}},
        {1080, 1920, {1.f, 2.f, 1.f}, {0.8f, 1.25f, 1.f}, {12.5f, 1800.f}},
        {1280, 720, {1.5f, 0.75f, 1.f}, {2.f, 2.f, 1.f}, {1000.f, 40.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.w << "x" << c.h << " at " << c.pixel.x << "," << c.pixel.y);
        Screen::setSize(c.w, c.h);
        panel.gameObject().setLocalScale(c.panelScale);
        group.gameObject().setLocalScale(c.groupScale);
        // The local position set by the case before is still there, so the offset must also come
        // out right from a displaced start.
        bar.placePivotAt(c.pixel);
        // To a hundredth of a pixel: the offset is found from float pixels far from the origin.
        EXPECT_NEAR(bar.screenPivot().x, c.pixel.x, 1e-2f);
        EXPECT_NEAR(bar.screenPivot().y, c.pixel.y, 1e-2f);
        EXPECT_EQ(bar.anchoredPosition, glm::vec2(15.f, -8.f));
        EXPECT_EQ(bar.gameObject().localPosition().z, 0.f);
    }
}

TEST(CanvasScale, ModesBetweenWidthAndHeight) {
    const glm::vec2 ref(720.f, 1280.f);
    const glm::vec2 landscape(1280.f, 720.f);
    // The width ratio is 1280 / 720 = 1.778 and the height ratio 720 / 1280 = 0.5625. Expand takes
    // the smaller, Shrink the larger.
    EXPECT_FLOAT_EQ(Canvas::scaleFactorFor(landscape, ref, CanvasScaleMode::Expand, 0.f), 0.5625f);
    EXPECT_FLOAT_EQ(Canvas::scaleFactorFor(landscape, ref, CanvasScaleMode::Shrink, 0.f),
                    1280.f / 720.f);
    EXPECT_FLOAT_EQ(
        Canvas::scaleFactorFor(landscape, ref, CanvasScaleMode::MatchWidthOrHeight, 0.f),
        1280.f / 720.f);
    EXPECT_FLOAT_EQ(
        Canvas::scaleFactorFor(landscape, ref, CanvasScaleMode::MatchWidthOrHeight, 1.f), 0.5625f);
    // The two ratios are reciprocals, so an even blend by multiplying gives sqrt(1.778 x 0.5625) =
    // 1; a plain average would give about 1.17.
    EXPECT_NEAR(Canvas::scaleFactorFor(landscape, ref, CanvasScaleMode::MatchWidthOrHeight, 0.5f),
                1.f, 1e-5f);
    // A window without size must give 1, not the 0 its ratios would.
    EXPECT_FLOAT_EQ(Canvas::scaleFactorFor({0.f, 0.f}, ref, CanvasScaleMode::Expand, 0.f), 1.f);
}

} // namespace
