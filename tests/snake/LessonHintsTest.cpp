#include "tests/support/ShippedLevel.hpp"

#include "platform/ui/Text.hpp"
#include "screens/Ui.hpp"
#include "snake/EatScript.hpp"
#include "snake/LessonHints.hpp"

namespace {

using platform::GameObject;

// The first level as it ships: its lesson teaches swallowing once play begins, coiling once two
// people have been swallowed, and praises the first kill by the coils.
class LessonHintsOnLevelOne : public shipped::ShippedLevel {
protected:
    void SetUp() override {
        load(indexOf("Level1"));
        frame();
        GameObject* lessonObj = engine.activeScene().Find("Lesson");
        ASSERT_NE(lessonObj, nullptr);
        lesson = lessonObj->GetComponent<LessonHints>();
        ASSERT_NE(lesson, nullptr);
        ASSERT_FALSE(lesson->startHint.empty());
        ASSERT_FALSE(lesson->coilHint.empty());
        ASSERT_FALSE(lesson->praiseHint.empty());
        line = Ui::instance->tutorialText.get();
        ASSERT_NE(line, nullptr);
    }

    // The hint on the screen, or "" while the line is down.
    std::string shown() const {
        if (!line->activeInHierarchy()) {
            return "";
        }
        const auto* label = line->GetComponentInChildren<platform::Text>();
        return label ? label->text : "";
    }

    // A person just ahead of the mouth, swallowed through the physics step; then the recharge.
    void swallowOne() {
        const glm::vec3 ahead = movement->rotationObj->forward();
        GameObject* person = spawn("Person", head->position() + glm::vec3(ahead.x, 0.f, ahead.z));
        ASSERT_NE(person, nullptr);
        const int before = gm->TargetCount();
        for (int i = 0; i < 120 && gm->TargetCount() == before; ++i) {
            frame();
        }
        ASSERT_EQ(gm->TargetCount(), before - 1) << "the person was swallowed";
        seconds(gm->loaderLoadTime + 1.f);
    }

    LessonHints* lesson = nullptr;
    GameObject* line = nullptr;
};

TEST_F(LessonHintsOnLevelOne, TeachesSwallowingThenCoilingAndPraisesTheFirstCoil) {
    beginPlay();
    frame();
    EXPECT_EQ(shown(), lesson->startHint);
    // The screen's own prompt timer runs out meanwhile; the hint stays its full time.
    seconds(lesson->hintSeconds - 0.5f);
    EXPECT_EQ(shown(), lesson->startHint);
    seconds(1.f);
    EXPECT_EQ(shown(), "");

    for (int i = 0; i < lesson->coilAfter; ++i) {
        EXPECT_NE(shown(), lesson->coilHint) << "after " << i << " swallows";
        swallowOne();
    }
    EXPECT_EQ(shown(), lesson->coilHint);

    // A kill by the coils reaches the level through its growth rules.
    gm->SizeIncrease();
    frame();
    EXPECT_EQ(shown(), lesson->praiseHint);
}

} // namespace
