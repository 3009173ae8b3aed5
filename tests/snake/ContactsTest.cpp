/*
 * Tests what the head does when it touches blocks, keys, enemies, pickups and the finish line. The
 * tests create a tagged object and call the head's collision or trigger handler directly, so the
 * outcome depends on the tag and the level state and not on physics. Results are read from the
 * level's counters, the labels on screen and the effects left in the scene. The level must be
 * built before any object is added to it.
 */
#include "SnakeFixture.hpp"

#include "platform/ui/Text.hpp"
#include "screens/Ui.hpp"

#include <glm/geometric.hpp>

namespace snake_test {
namespace {

// The snake on open ground with a screen holding the labels the contacts write.
class Contacts : public SnakeFixture {
protected:
    void buildLevel() {
        build([&](Scene& s) {
            GameObject& screen = s.CreateObject("Ui");
            ui = &screen.AddComponent<Ui>();
            ui->keyText = &s.CreateObject("Keys", &screen).AddComponent<Text>();
            ui->fellDownText = &s.CreateObject("Reason", &screen).AddComponent<Text>();
            ui->goldText = &s.CreateObject("Gold", &screen).AddComponent<Text>();
            confetti = &s.CreateObject("Confetti", &screen);
            // Starts hidden, so that a later active state proves the finish line switched it on.
            confetti->SetActive(false);
            ui->confettiEffect = confetti;
            holder = &s.CreateObject("Targets");
            holder->setTag("Target");
            gm->targetHolder = holder;
            // Spawned effects appear as root objects named HitFx, which is how the tests count
            // them.
            movement->hitEffect =
                ObjectTemplate("HitFx", [](Scene& scene) { return &scene.CreateObject("HitFx"); });
        });
        headBody->setMass(500.f);
        frame();
    }
    GameObject& thing(const std::string& tag, const glm::vec3& at) {
        GameObject& o = engine.activeScene().CreateObject(tag);
        o.setTag(tag);
        o.setPosition(at);
        return o;
    }
    // Fills in the other object alone; there are no contact points or forces in this collision.
    void collide(GameObject& other) {
        Collision c;
        c.gameObject = &other;
        movement->OnCollisionEnter(c);
    }
    int spawned(const std::string& name) {
        int n = 0;
        for (GameObject* o : engine.activeScene().roots()) {
            // A destroyed object can stay among the roots until the next frame, so it is left out
            // of the count.
            n += o->name() == name && !o->isDestroyed();
        }
        return n;
    }

    Ui* ui = nullptr;
    GameObject* confetti = nullptr;
    GameObject* holder = nullptr;
};

TEST_F(Contacts, BlockFreezesSteeringForExactlyOneSecondOnlyWhereBlocksShorten) {
    for (const bool shortens : {true, false}) {
        SCOPED_TRACE(shortens);
        segments.clear();
        for (GameObject* o : std::vector<GameObject*>(engine.activeScene().roots())) {
            Destroy(*o);
        }
        frame();
        buildLevel();
        gm->isSizeDecreaseByHit = shortens;
        beginPlay();
        input.injectJoystick(0.f, 1.f);
        seconds(0.3f);
        GameObject& block = thing("block", head->position() + glm::vec3(0.f, 0.f, 0.5f));
        // Position and game time at the moment of the hit are the references for the push back and
        // the one-second freeze.
        const float hitAt = head->position().z;
        const double hitTime = engine.gameTime();
        collide(block);

        EXPECT_EQ(gm->stopSnake, shortens);
        EXPECT_EQ(block.activeSelf(), !shortens);
        EXPECT_EQ(gm->count, shortens ? gm->countIncrementFactor : 0);
        EXPECT_EQ(spawned("HitFx"), shortens ? 1 : 0);
        // A block that does not shorten the snake must leave it running: it stays active, costs
        // nothing, and the head keeps moving forward. The freeze checks below do not apply to it.
        if (!shortens) {
            frame(3);
            EXPECT_GT(head->position().z, hitAt);
            EXPECT_EQ(movement->v, 1.f);
            continue;
        }
        frame(3);
        const float pushedTo = head->position().z;
        EXPECT_LT(pushedTo, hitAt); // carried back by the push
        // Stops short of a second on purpose: 0.98 plus one more frame of 1/60 s is still under 1,
        // so the freeze must hold in every frame of the loop. The 0.05 s that follow carry it
        // safely past the end.
        while (engine.gameTime() - hitTime < 0.98) {
            frame();
            EXPECT_EQ(movement->v, 0.f);
            EXPECT_TRUE(gm->stopSnake);
        }
        // Once the push is over the head must stand still, although the stick is still held
        // forward.
        EXPECT_NEAR(head->position().z, pushedTo, 1e-4f);
        seconds(0.05f);
        EXPECT_FALSE(gm->stopSnake);
        frame(3);
        EXPECT_EQ(movement->v, 1.f);
        EXPECT_GT(head->position().z, pushedTo);
    }
}

TEST_F(Contacts, KeysSaturateAtThreeAndAreStored) {
    struct Case {
        int held, after;
    };
    // A fourth key is picked up and destroyed like the others, but the total stays at 3.
    const Case cases[] = {{0, 1}, {2, 3}, {3, 3}};
    buildLevel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        gm->totalKey = c.held;
        GameObject& key = thing("Key", head->position());
        movement->OnTriggerEnter(key);
        EXPECT_EQ(gm->totalKey, c.after);
        // The default of -1 cannot be a real total, so a value that was never stored would show.
        EXPECT_EQ(SaveStore::GetInt("totalKey", -1), c.after);
        EXPECT_EQ(ui->keyText->text, std::to_string(c.after));
        EXPECT_TRUE(key.isDestroyed());
        frame();
    }
}

TEST_F(Contacts, EnemySnakeHeadFailsTheLevelOnceAndSpikesFailItWithTheirOwnReason) {
    buildLevel();
    GameObject& enemy = thing("EnemySnakeHead", {0.f, 0.5f, 1.f});
    collide(enemy);
    EXPECT_TRUE(gm->isLevelFailed);
    EXPECT_TRUE(movement->_isDead);
    EXPECT_EQ(ui->fellDownText->text, "You are hit");
    EXPECT_EQ(spawned("HitFx"), 1);
    // Cleared so that a second failure would reveal itself by writing the text again.
    ui->fellDownText->text.clear();
    collide(enemy);
    EXPECT_EQ(ui->fellDownText->text, "");
    EXPECT_EQ(spawned("HitFx"), 1);

    GameObject& spikes = thing("Enemy", {0.f, 0.5f, 1.f});
    // The spikes write their own reason even though the snake is already dead.
    collide(spikes);
    EXPECT_TRUE(gm->isLevelEnd);
    EXPECT_EQ(ui->fellDownText->text, "You hit the Spikes");
}

TEST_F(Contacts, GoldContactOnlyShowsTheCountAndDiamondPaysTwo) {
    buildLevel();
    gm->CurrentLevelGold(40);
    gm->CurrentLevelDiamond(1);
    // A text that cannot be a count proves the label was rewritten, while the gold itself stays at
    // 40.
    ui->goldText->text = "stale";
    GameObject& gold = thing("Gold", head->position());
    collide(gold);
    EXPECT_EQ(gm->CurrentLevelGold(), 40);
    EXPECT_EQ(ui->goldText->text, "40");
    EXPECT_TRUE(gold.isDestroyed());
    GameObject& diamond = thing("Diamond", head->position());
    collide(diamond);
    // 1 held before and 2 paid make 3.
    EXPECT_EQ(gm->CurrentLevelDiamond(), 3);
    EXPECT_TRUE(diamond.isDestroyed());
}

TEST_F(Contacts, FinishLineWinsOnlyAfterTheLastTarget) {
    buildLevel();
    gm->isFinishLineEnabled = true;
    GameObject& last = engine.activeScene().CreateObject("LastTarget", holder);
    GameObject& finish = thing("Finish", {0.f, 0.5f, 5.f});
    movement->OnTriggerEnter(finish);
    EXPECT_FALSE(confetti->activeSelf());

    Destroy(last);
    // The destroyed target leaves its holder during this frame; until then the line would still
    // find one.
    frame();
    movement->OnTriggerEnter(finish);
    EXPECT_TRUE(confetti->activeSelf());
    // Crossing the line does not decide the victory; it follows two seconds later.
    EXPECT_FALSE(gm->isVictory);
    seconds(1.9f);
    // 1.9 s is just under the delay, and the 0.2 s below take it to 2.1 s. The counter also shows
    // that the victory ran once and not repeatedly.
    EXPECT_EQ(gm->_victoryRuns, 0);
    seconds(0.2f);
    EXPECT_EQ(gm->_victoryRuns, 1);
}

} // namespace
} // namespace snake_test
