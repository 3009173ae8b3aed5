/*
 * Tests the key chest through its buttons, from the values its slots are given to the victory that
 * goes on when it closes. win loads the level and runs the victory, which opens the chest; press
 * then clicks a slot's mask, and the chest pays the gift and spends a key. Keys and totals exist
 * twice, in the save store and in the game manager, so several tests compare both. Saved values
 * have to be in place before win, since the level reads them as it loads.
 */
#include "tests/screens/ScreensFixture.hpp"

#include "level/GameManager.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/animation/AnimatorController.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "screens/AudioManager.hpp"
#include "screens/KeyOpenChest.hpp"
#include "screens/Ui.hpp"

#include <limits>
#include <set>

namespace screenstest {
namespace {

using platform::SaveStore;

// A level won with three keys: the key chest (on the HUD's key chest panel) with its slots,
// key icons and extra-keys button; the level manager (switched off: only its victory runs
// here) and a HUD. The player holds 100 gold and 10 diamonds.
class KeyChest : public ScreensFixture {
protected:
    KeyChest() {
        // The chest pulls this trigger on the panel's animator, and changed() reads it back.
        panelAnimation.addTrigger("change");
        SaveStore::SetInt("totalKey", 3);
        SaveStore::SetInt("totalScore", 100);
        SaveStore::SetInt("totalDiamond", 10);
        // The builder runs when a level is loaded, not here, so a test may still change slots
        // before it calls start or win.
        useScenes({[this](Scene& s) { build(s); }});
    }

    void build(Scene& s) {
        GameObject& panel = s.CreateObject("KeyChest");
        auto& c = panel.AddComponent<KeyOpenChest>();
        // The upper limits are not reached. Gold is drawn from 10 to 19 and multiplied by 5,
        // giving 50 to 95, while gems are used as drawn, 2 to 5.
        c.goldMinValue = 10;
        c.goldMaxValue = 20;
        c.gemMinValue = 2;
        c.gemMaxValue = 6;
        c.buttonValues.assign(static_cast<std::size_t>(slots), 0);
        for (int j = 0; j < slots; ++j) {
            const std::string n = std::to_string(j);
            auto& mask = s.CreateObject("Mask" + n, &panel).AddComponent<platform::Button>();
            // The handler is attached by name, as a string the compiler cannot check, so the
            // result is tested here; a failed match would leave the masks without effect.
            EXPECT_TRUE(mask.AddPersistentListener(panel, "KeyOpenChest.AddButtonCount"));
            c.maskButtons.emplace_back(mask);
            GameObject& gift = s.CreateObject("Gift" + n, &panel);
            // Gift and animator both start switched off, so the tests can see that a press turns
            // them on.
            gift.AddComponent<platform::Animator>().setEnabled(false);
            gift.SetActive(false);
            s.CreateObject("Back", &gift);
            GameObject& front = s.CreateObject("Front", &gift);
            GameObject* face = nullptr;
            for (int k = 0; k < 5; ++k) {
                // After the loop face is the fifth part, Part4, which carries the mark and the
                // value text; the tests reach them by the path "Front/Part4".
                face = &s.CreateObject("Part" + std::to_string(k), &front);
            }
            s.CreateObject("Shine", face);
            s.CreateObject("DiamondMark", face);
            s.CreateObject("Value", face).AddComponent<platform::Text>();
            c.hiddenGifts.emplace_back(gift);
        }
        for (int k = 0; k < 3; ++k) {
            c.keySprite.emplace_back(s.CreateObject("Key" + std::to_string(k), &panel));
        }
        c.extra3keysBtn = s.CreateObject("Extra", &panel).AddComponent<platform::Button>();
        auto& anim = panel.AddComponent<platform::Animator>();
        anim.controller = &panelAnimation;
        c.myanimator = anim;

        GameObject& sound = s.CreateObject("AudioManager");
        sound.AddComponent<platform::AudioSource>();
        auto& cues = sound.AddComponent<AudioManager>();
        cues.chestOpenSound = &chestClip;
        cues.diamond = &diamondClip;

        add<GameManager>(s, "GameManager").setEnabled(false);
        auto& ui = add<Ui>(s, "Hud");
        // The chest's panel doubles as the HUD's key panel, so its active state tells whether the
        // victory has stopped at the chest or gone on to the claim.
        ui.keyOpenPanel = panel;
        ui.victorySubPanel = s.CreateObject("Claim", &ui.gameObject());
        ui.victoryUi = s.CreateObject("Victory", &ui.gameObject());
    }

    // Loads the level and wins it with three keys, which opens the chest.
    void win() {
        start(0);
        gm().totalKey = 3;
        gm().Victory();
        ASSERT_TRUE(ui().keyOpenPanel->activeSelf());
    }

    KeyOpenChest& chest() { return *KeyOpenChest::instance.get(); }
    GameManager& gm() { return *GameManager::Instance.get(); }
    Ui& ui() { return *Ui::instance.get(); }
    // With an empty path this is the gift itself, otherwise the object at that path below it.
    GameObject& slotPart(int j, const std::string& path = {}) {
        const std::string gift = "KeyChest/Gift" + std::to_string(j);
        return *scene().Find(path.empty() ? gift : gift + "/" + path);
    }
    void press(int j) {
        scene()
            .Find("KeyChest/Mask" + std::to_string(j))
            ->GetComponent<platform::Button>()
            ->Click();
    }
    bool keyShown(int k) { return chest().keySprite[static_cast<std::size_t>(k)]->activeSelf(); }
    // Whether "change" was pulled since the last look.
    bool changed() {
        // Looking also clears the trigger, so a second call in a row gives false, and a test can
        // call this just to forget an earlier pull.
        const bool pulled = chest().myanimator->GetBool("change");
        chest().myanimator->ResetTrigger("change");
        return pulled;
    }
    // True when all masks are in the expected state. Passing false therefore asks whether every
    // mask is locked, which is not the opposite of passing true.
    bool masksInteractable(bool expected) {
        for (const auto& m : chest().maskButtons) {
            if (m->interactable != expected) {
                return false;
            }
        }
        return true;
    }
    int value(int j) { return chest().buttonValues[static_cast<std::size_t>(j)]; }

    // Read while the level is built; nine slots make three sets of three keys.
    int slots = 9;
    platform::AnimatorController panelAnimation{"KeyChestPanel"};
    platform::AudioClip chestClip{"chestOpenSound", 0.2f};
    platform::AudioClip diamondClip{"diamond", 0.2f};
};

TEST_F(KeyChest, EveryThirdSlotHoldsDiamondsAndGoldComesInFives) {
    // 300 slots give 200 gold and 100 gem values, enough draws for each possible value to turn up,
    // so the sets below can be compared exactly.
    slots = 300;
    start(0);
    std::set<int> gold, gems;
    for (int j = 0; j < slots; ++j) {
        // Counting from one, every third slot holds gems: indices 2, 5, 8 and so on.
        const bool diamonds = (j + 1) % 3 == 0;
        (diamonds ? gems : gold).insert(value(j));
        EXPECT_EQ(slotPart(j, "Front/Part4/Value").GetComponent<platform::Text>()->text,
                  std::to_string(value(j)));
        EXPECT_EQ(slotPart(j, "Front/Part4/DiamondMark").activeSelf(), diamonds) << j;
    }
    EXPECT_EQ(gold, (std::set<int>{50, 55, 60, 65, 70, 75, 80, 85, 90, 95}));
    EXPECT_EQ(gems, (std::set<int>{2, 3, 4, 5}));
    EXPECT_EQ(chest().refCount, slots);
    EXPECT_EQ(chest().count, slots);
}

TEST_F(KeyChest, AKeySetPaysThreeGiftsAndTheThirdPressSpendsTheKeysFirst) {
    win();
    // The saved keys as each gold gift is paid.
    std::vector<int> keysAtGoldLine;
    // The sink reads the store at the moment a gold line is logged, which reveals the order of
    // paying and spending that the final values would hide.
    const int sink = platform::Log::addSink([&](std::string_view line) {
        if (line.rfind("Gold value ", 0) == 0) {
            keysAtGoldLine.push_back(SaveStore::GetInt("totalKey"));
        }
    });

    press(0);
    EXPECT_EQ(SaveStore::GetInt("totalKey"), 2);
    EXPECT_EQ(SaveStore::GetInt("totalScore"), 100 + value(0));
    EXPECT_EQ(gm().totalGold, 100 + value(0));
    EXPECT_TRUE(slotPart(0).activeSelf());
    EXPECT_TRUE(slotPart(0).GetComponent<platform::Animator>()->enabled());
    EXPECT_FALSE(keyShown(0));
    EXPECT_FALSE(changed());
    EXPECT_EQ(audio->playedClips(), std::vector<std::string>{"chestOpenSound"});

    press(2); // diamonds
    EXPECT_EQ(SaveStore::GetInt("totalKey"), 1);
    EXPECT_EQ(SaveStore::GetInt("totalDiamond"), 10 + value(2));
    EXPECT_EQ(gm().totalDiamond, 10 + value(2));
    EXPECT_FALSE(keyShown(1));
    EXPECT_TRUE(masksInteractable(true));

    press(3);
    // At the first gift 3 keys were still saved, so that key was spent after the line was logged.
    // At the third the store already held 0. The diamond gift in between logs no gold line and
    // adds no entry.
    EXPECT_EQ(keysAtGoldLine, (std::vector<int>{3, 0}));
    EXPECT_EQ(SaveStore::GetInt("totalKey"), 0);
    EXPECT_EQ(gm().totalKey, 0);
    EXPECT_EQ(SaveStore::GetInt("totalScore"), 100 + value(0) + value(3));
    EXPECT_FALSE(keyShown(2));
    EXPECT_TRUE(masksInteractable(false));
    EXPECT_TRUE(changed());
    EXPECT_EQ(chest().showCount, 3);
    // The sink refers to a local vector, so it has to be removed before the test returns.
    platform::Log::removeSink(sink);
}

TEST_F(KeyChest, GiftsPaidAtTheIntegerLimitHoldTheTotalsThere) {
    constexpr int kMax = std::numeric_limits<int>::max();
    // Both totals are saved at the limit before the level loads, so any gift added without a check
    // would overflow; store and manager must both stay at the limit.
    SaveStore::SetInt("totalScore", kMax);
    SaveStore::SetInt("totalDiamond", kMax);
    win();
    press(0); // gold
    press(2); // diamonds
    EXPECT_EQ(SaveStore::GetInt("totalScore"), kMax);
    EXPECT_EQ(SaveStore::GetInt("totalDiamond"), kMax);
    EXPECT_EQ(gm().totalGold, kMax);
    EXPECT_EQ(gm().totalDiamond, kMax);
}

TEST_F(KeyChest, ExtraKeysUnlockEveryMaskButAnOpenedGiftPaysOnce) {
    win();
    for (int j : {0, 1, 2}) {
        press(j);
    }
    // Clears the pull left by the third press, so the next look sees only the one caused by the
    // extra keys.
    changed();
    chest().extra3KeysAds = true;
    chest().AddingExtra3Keys();
    EXPECT_FALSE(chest().extra3KeysAds);
    EXPECT_EQ(SaveStore::GetInt("totalKey"), 3);
    EXPECT_EQ(gm().totalKey, 3);
    EXPECT_TRUE(changed());
    EXPECT_TRUE(keyShown(0) && keyShown(1) && keyShown(2));
    EXPECT_TRUE(masksInteractable(true));
    EXPECT_EQ(chest().buttonPressCount, 0);
    EXPECT_EQ(audio->playedClips().back(), "diamond");

    const int gold = SaveStore::GetInt("totalScore");
    const int gems = SaveStore::GetInt("totalDiamond");
    // Slots 0 and 2 are already open. Their masks can be pressed again, but no gift is paid, no
    // key is spent and neither the press count nor the show count moves.
    press(0);
    press(2);
    EXPECT_EQ(SaveStore::GetInt("totalScore"), gold);
    EXPECT_EQ(SaveStore::GetInt("totalDiamond"), gems);
    EXPECT_EQ(SaveStore::GetInt("totalKey"), 3);
    EXPECT_EQ(chest().buttonPressCount, 0);
    EXPECT_EQ(chest().showCount, 3);
    EXPECT_TRUE(keyShown(0));

    // An unopened slot still pays as usual: (4 + 1) % 3 is 2, so it holds gold, and the first key
    // icon goes out again.
    press(4);
    EXPECT_EQ(SaveStore::GetInt("totalScore"), gold + value(4));
    EXPECT_EQ(SaveStore::GetInt("totalKey"), 2);
    EXPECT_FALSE(keyShown(0));
}

TEST_F(KeyChest, TheNinthGiftClosesTheChestAndTheVictoryGoesOn) {
    win();
    const int runs = gm()._victoryRuns;
    // Opens slots 0 to 2, 3 to 5 and 6 to 8. The first set uses the keys of the win, so extra keys
    // are added only before the second and third.
    for (int set = 0; set < 3; ++set) {
        if (set > 0) {
            chest().AddingExtra3Keys();
        }
        for (int k = 0; k < 3; ++k) {
            press(set * 3 + k);
        }
    }
    EXPECT_EQ(chest().showCount, 9);
    EXPECT_FALSE(chest().extra3keysBtn->interactable);
    // The chest waits 1.5 s after the ninth gift before it runs the victory again: one frame
    // earlier the count is unchanged, on the next it has gone up by one.
    run(1.5f - kFrame);
    EXPECT_EQ(gm()._victoryRuns, runs);
    run(kFrame);
    EXPECT_EQ(gm()._victoryRuns, runs + 1);
    EXPECT_TRUE(gm().isVictory);
    // No keys are left, so the victory goes on to the claim panel.
    EXPECT_FALSE(ui().keyOpenPanel->activeSelf());
    EXPECT_TRUE(ui().victorySubPanel->activeSelf());
}

TEST_F(KeyChest, LeavingKeepsTheUnusedKeys) {
    struct Case {
        int presses;
        const char* logLine;
        bool chestAgain;
    };
    // With all three keys unused, the victory opens the chest again. After one press 2 are left,
    // too few for the chest, so the claim panel comes up and the 2 stay saved.
    for (const Case c : {Case{0, "key 3", true}, Case{1, "key 2", false}}) {
        SaveStore::SetInt("totalKey", 3);
        win();
        for (int j = 0; j < c.presses; ++j) {
            press(j);
        }
        // Capturing starts after the win and the presses, so the key line has to come from leaving
        // the chest.
        platform::LogCapture log;
        chest().Victory();
        EXPECT_TRUE(log.contains(c.logLine)) << c.presses;
        EXPECT_EQ(ui().keyOpenPanel->activeSelf(), c.chestAgain) << c.presses;
        EXPECT_EQ(ui().victorySubPanel->activeSelf(), !c.chestAgain) << c.presses;
        EXPECT_EQ(SaveStore::GetInt("totalKey"), 3 - c.presses) << c.presses;
    }
}

} // namespace
} // namespace screenstest
