#include "tests/support/ShippedLevel.hpp"

#include "platform/render/OffScreenIndicator.hpp"

#include <vector>

namespace {

using platform::GameObject;
using platform::OffScreenIndicator;

// The first level's people, pointed at while the level is played.
class ShippedMarkers : public shipped::ShippedLevel {
protected:
    std::vector<GameObject*> targets() { return gm->targetHolder->children(); }
    static const OffScreenIndicator* marker(const GameObject* t) {
        return t->GetComponent<OffScreenIndicator>();
    }
    static bool pointedAt(const GameObject* t) {
        const OffScreenIndicator* m = marker(t);
        return m && m->isShown();
    }
};

TEST_F(ShippedMarkers, TargetsOutOfViewArePointedAtAndEveryOneOnceThreeAreLeft) {
    load(1);
    frame();
    seconds(1.f);
    for (GameObject* t : targets()) {
        EXPECT_FALSE(pointedAt(t)) << "nothing before play begins";
    }
    beginPlay();
    frame();
    ASSERT_GT(targets().size(), 3u);
    int inView = 0;
    int outOfView = 0;
    for (GameObject* t : targets()) {
        ASSERT_NE(marker(t), nullptr);
        EXPECT_EQ(pointedAt(t), marker(t)->isOffScreen()) << t->name();
        (marker(t)->isOffScreen() ? outOfView : inView)++;
    }
    EXPECT_GT(inView, 0);
    EXPECT_GT(outOfView, 0) << "some of them start behind the HUD's band";

    // Down to three: each one is pointed at, wherever it is.
    while (targets().size() > 3) {
        GameObject* t = targets().back();
        platform::Destroy(*t);
        gm->TargetCount(gm->TargetCount() - 1);
        frame();
    }
    GameObject* taken = targets().front();
    for (GameObject* t : targets()) {
        EXPECT_TRUE(pointedAt(t)) << t->name();
    }
    // One leaves the holder (as a swallowed one does): it is no longer pointed at.
    taken->SetParent(nullptr);
    frame();
    EXPECT_FALSE(pointedAt(taken));
}

} // namespace
