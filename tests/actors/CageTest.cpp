// Cages opened by the body closing around them, the gift pickup, and the key spawner.
#include "ActorFixture.hpp"

#include "actors/CageCrush.hpp"
#include "actors/GiftInterstitial.hpp"
#include "actors/KeySpawnScript.hpp"

#include "platform/core/Time.hpp"

namespace crowdtest {
namespace {

class Cages : public ActorFixture {
protected:
    platform::GameObject* holder = nullptr;

    CageCrush& cage(bool gift, const glm::vec3& at = {4.f, 0.f, 4.f}) {
        holder = &plain("Target", {0.f, 0.f, 0.f});
        platform::GameObject& c = plain("Cage", at, holder);
        platform::GameObject& origin = plain("RayOrigin", at + glm::vec3(0.f, kRayHeight, 0.f), &c);
        platform::SceneBuild build(engine.activeScene());
        c.AddComponent<platform::BoxCollider>().setSize({0.2f, 1.f, 0.2f});
        auto& crush = c.AddComponent<CageCrush>();
        crush.isGift = gift;
        crush.rayOrigin = &origin;
        crush.rayDist = kRayDist;
        crush.minDistToEnableBoolCheck = kCloseDist;
        crush.snakebodyLayer = 1 << kBodyLayer;
        gm->TargetCount(1);
        return crush;
    }

    // Four body segments around the cage, 0.55 from it.
    std::vector<platform::GameObject*> surround(const CageCrush& c) {
        std::vector<platform::GameObject*> out;
        const platform::GameObject& o = c.gameObject();
        for (const glm::vec3 axis : {o.forward(), -o.forward(), o.right(), -o.right()}) {
            platform::SceneBuild build(engine.activeScene());
            platform::GameObject& s = engine.activeScene().CreateObject("Segment");
            s.setLayer(kBodyLayer);
            const float along = std::sqrt(0.55f * 0.55f - kRayHeight * kRayHeight);
            s.setPosition(o.position() + glm::vec3(0.f, kRayHeight, 0.f) +
                          axis * (along + kSegmentHalf));
            s.AddComponent<platform::BoxCollider>().setSize(glm::vec3(2.f * kSegmentHalf));
            s.AddComponent<platform::Rigidbody>().setIsKinematic(true);
            out.push_back(&s);
        }
        return out;
    }
};

// The body closes around the cage for a single frame and leaves at once: the cage still opens
// half a second later, lowers the targets by exactly one, leaves the target holder and stops
// colliding; closing around it again later changes nothing.
TEST_F(Cages, CageLeftWithinHalfASecondStillOpensOnce) {
    CageCrush& c = cage(false);
    frames(1);
    auto body = surround(c);
    frames(1);
    for (platform::GameObject* s : body) {
        s->setPosition(s->position() + glm::vec3(20.f, 0.f, 0.f));
    }
    frames(1);
    EXPECT_FALSE(c._hitFront);
    EXPECT_FALSE(c.isOpened);
    seconds(0.5f);
    EXPECT_TRUE(c.isOpened);
    EXPECT_EQ(gm->TargetCount(), 0);
    EXPECT_EQ(holder->childCount(), 0u);
    EXPECT_EQ(c.gameObject().parent(), nullptr);
    EXPECT_FALSE(c.gameObject().GetComponent<platform::Collider>()->enabled());

    for (platform::GameObject* s : body) {
        s->setPosition(s->position() - glm::vec3(20.f, 0.f, 0.f));
    }
    seconds(2.f);
    EXPECT_EQ(gm->TargetCount(), 0) << "an opened cage counts once, however long it is held";
}

// A gift cage is no target: it sets the in-game bonus flag for the ad's close and, with no
// service hub, shows no ad and leaves the time scale alone.
TEST_F(Cages, GiftCageNeverChangesTheTargetsAndWithoutAHubLeavesTimeRunning) {
    CageCrush& c = cage(true);
    frames(1);
    surround(c);
    seconds(1.f);
    EXPECT_TRUE(c.isOpened);
    EXPECT_TRUE(gm->isRewardIngameDiamond);
    EXPECT_EQ(gm->TargetCount(), 1);
    EXPECT_EQ(platform::Time::timeScale(), 1.f);
    EXPECT_FALSE(c.gameObject().GetComponent<platform::Collider>()->enabled());
}

TEST_F(Cages, GiftPickupTouchedWithoutAHubIsHidden) {
    platform::GameObject& gift = plain("Gift", {3.f, 0.f, 0.f});
    {
        platform::SceneBuild build(engine.activeScene());
        auto& zone = gift.AddComponent<platform::SphereCollider>();
        zone.setRadius(0.5f);
        zone.setIsTrigger(true);
        gift.AddComponent<GiftInterstitial>();
    }
    frames(2);
    EXPECT_TRUE(gift.activeSelf());
    EXPECT_EQ(GiftInterstitial::instance.get(), gift.GetComponent<GiftInterstitial>());
    head->setPosition({3.f, 0.3f, 0.f});
    frames(3);
    EXPECT_TRUE(log.contains("hahahahah"));
    EXPECT_FALSE(gift.activeSelf());
}

// The key lies at least one unit inside the area's sides, 0.15 above its top; a timer of 0 or
// less places it in the first frame, and each spawner places one key only.
TEST_F(Cages, KeySpawnerPlacesOneKeyInsideItsArea) {
    std::vector<platform::GameObject*> keys;
    gm->keyPrefab = spawned("Key", keys);
    struct Case {
        float timer;
        int framesToKey;
    };
    for (const Case c : {Case{0.f, 1}, Case{-2.f, 1}, Case{0.5f, 30}}) {
        SCOPED_TRACE(c.timer);
        keys.clear();
        platform::GameObject& area = plain("Area", {2.f, 0.f, 5.f});
        platform::GameObject& spawner = plain("Spawner", {0.f, 0.f, 0.f});
        {
            platform::SceneBuild build(engine.activeScene());
            area.AddComponent<platform::BoxCollider>().setSize({6.f, 0.2f, 4.f});
            auto& k = spawner.AddComponent<KeySpawnScript>();
            k.keySpawnArea = &area;
            k.keySpawnTimer = c.timer;
        }
        frames(c.framesToKey - 1);
        EXPECT_TRUE(keys.empty());
        frames(1);
        ASSERT_EQ(keys.size(), 1u);
        const glm::vec3 p = keys[0]->position();
        EXPECT_GE(p.x, 2.f - 2.f - 1e-4f);
        EXPECT_LE(p.x, 2.f + 2.f + 1e-4f);
        EXPECT_GE(p.z, 5.f - 1.f - 1e-4f);
        EXPECT_LE(p.z, 5.f + 1.f + 1e-4f);
        EXPECT_NEAR(p.y, 0.1f + 0.15f, 1e-4f);
        seconds(1.f);
        EXPECT_EQ(keys.size(), 1u);
        platform::Destroy(area);
        platform::Destroy(spawner);
        frames(1);
    }
}

} // namespace
} // namespace crowdtest
