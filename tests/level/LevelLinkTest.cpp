#include "level/GameManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/storage/SaveStore.hpp"
#include "platform/ui/Text.hpp"
#include "screens/Ui.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float kFrame = 1.f / 60.f;

// A level with a target holder of `targets` people, a GameManager and a screen with its
// targets label, the two in either order; every reload builds them anew.
class Link : public ::testing::Test {
protected:
    Link() { platform::SaveStore::Close(); }
    ~Link() override { platform::SaveStore::Close(); }

    void useLevel(bool managerFirst, int targets) {
        engine.setBuildList({"Start", "Level"}, [=, this](int, platform::Scene& s, std::string&) {
            platform::GameObject& holder = s.CreateObject("Targets");
            holder.setTag("Target");
            for (int i = 0; i < targets; ++i) {
                s.CreateObject("Person" + std::to_string(i), &holder);
            }
            if (managerFirst) {
                addManager(s);
            }
            platform::GameObject& canvas = s.CreateObject("Canvas");
            ui = &canvas.AddComponent<Ui>();
            ui->targetCountText =
                &s.CreateObject("Targets", &canvas).AddComponent<platform::Text>();
            if (!managerFirst) {
                addManager(s);
            }
            return true;
        });
    }
    void addManager(platform::Scene& s) {
        gm = &s.CreateObject("Managers").AddComponent<GameManager>();
    }
    void load() {
        ASSERT_TRUE(engine.loadNow(1));
        engine.step(kFrame);
    }
    const std::string& targetsLabel() const { return ui->targetCountText->text; }

    platform::Engine engine;
    GameManager* gm = nullptr;
    Ui* ui = nullptr;
};

TEST_F(Link, TheScreenFollowsTheLevelWhicheverWakesFirst) {
    for (bool managerFirst : {true, false}) {
        SCOPED_TRACE(managerFirst ? "manager first" : "screen first");
        useLevel(managerFirst, 4);
        load();
        // The level's first frame wrote the count; later changes follow.
        EXPECT_EQ(targetsLabel(), "4");
        gm->TargetCount(3);
        EXPECT_EQ(targetsLabel(), "3");
    }
}

TEST_F(Link, AfterAReloadOnlyTheNewScreenFollowsTheNewLevel) {
    useLevel(false, 2);
    load();
    const platform::Ref<Ui> first(ui);
    load();
    EXPECT_FALSE(first);
    // One screen, subscribed once: nothing of the first load listens any more.
    EXPECT_EQ(gm->events.targetCountChanged.size(), 1u);
    gm->TargetCount(1);
    EXPECT_EQ(targetsLabel(), "1");
}

} // namespace
