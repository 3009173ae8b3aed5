#include "tests/support/ShippedLevel.hpp"

#include "platform/ui/Image.hpp"
#include "screens/Ui.hpp"
#include "snake/EdgeGlow.hpp"

#include <algorithm>

namespace {

// The first level as shipped, its snake steered straight at the ground's left edge.
class ShippedEdge : public shipped::ShippedLevel {};

TEST_F(ShippedEdge, TheScreenGlowsBeforeTheHeadRunsOffTheGroundAndNotBeforeOrAfter) {
    load(1);
    frame();
    EdgeGlow* glow = Ui::instance->gameObject().GetComponent<EdgeGlow>();
    ASSERT_NE(glow, nullptr);
    platform::Image* image = glow->glow.get();
    ASSERT_NE(image, nullptr);
    beginPlay();

    float before = 0.f; // while the head is still in the middle of the ground
    float warned = 0.f; // the most the glow showed while the head was still on the ground
    int frames = 0;
    for (; frames < 600 && movement->isGrounded; ++frames) {
        input->injectJoystick(-1.f, 0.f);
        frame();
        if (frames < 20) {
            before = std::max(before, glow->alpha());
        }
        warned = std::max(warned, glow->alpha());
        ASSERT_EQ(image->gameObject().activeSelf(), glow->alpha() > 0.f);
        ASSERT_FLOAT_EQ(image->color.a, glow->alpha());
    }
    ASSERT_FALSE(movement->isGrounded) << "the head never left the ground";
    EXPECT_EQ(before, 0.f);
    EXPECT_FLOAT_EQ(warned, glow->maxAlpha) << "the glow was full before the fall";

    // Gone over the edge: nothing is left to warn of.
    seconds(0.5f);
    EXPECT_EQ(glow->alpha(), 0.f);
    EXPECT_FALSE(image->gameObject().activeSelf());
}

} // namespace
