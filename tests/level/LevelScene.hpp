/*
 * Builds a complete small level in code and gives tests the means to run it frame by frame. A test
 * saves any progress it needs, calls build(), which loads the scene through the engine and fills
 * the pointers below, and then steps time with frames() or seconds(). The pointers are null until
 * build() has run and refer to the scene of the latest load. Nothing advances between steps, so a
 * test can act, look and step again with exact timing.
 */
#pragma once

#include "level/GameManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/MultiTargetCamera.hpp"
#include "platform/render/SkinnedMeshRenderer.hpp"
#include "platform/storage/SaveStore.hpp"
#include "platform/tween/TweenSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "screens/LevelManager.hpp"
#include "screens/SnakePropsPopup.hpp"
#include "screens/Ui.hpp"
#include "snake/FollowObject.hpp"
#include "snake/SnakeMovement.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace leveltest {

// One step of simulated time. The tests turn seconds into frames with it, so 1 second is 60 steps.
constexpr float kFrame = 1.f / 60.f;

// A small level: target groups, camera rig, a snake of twelve segments with its two meshes
// and mouth, the HUD labels and panels the level manager writes, the popup and level order
// components, and the level manager itself. Every run starts from a fresh install.
class LevelScene : public ::testing::Test {
protected:
    // The store is shared by the whole process, so it is closed before and after each test to keep
    // one test's progress out of the next. Tests save their values in the body, after this
    // constructor and before build().
    LevelScene() {
        platform::SaveStore::Close();
        engine.addSubsystem(std::make_unique<platform::TweenSystem>());
    }
    ~LevelScene() override { platform::SaveStore::Close(); }

    // Loads the level as build index 3; `tune` runs on the level manager before any hook, as
    // a scene file would set its fields.
    void build(int targets = 1, const std::function<void(GameManager&)>& tune = {}) {
        // The callback is kept by the engine and runs on each load, after the arguments of build()
        // are gone, so it takes copies of `targets` and `tune`. Whatever `tune` itself captures by
        // reference must still live when a load happens.
        engine.setBuildList({"Start", "Level1", "Level2", "Level3"},
                            [this, targets, tune](int, platform::Scene& s, std::string&) {
                                populate(s, targets, tune);
                                return true;
                            });
        // A failed ASSERT leaves only this function, not the test that called it, so the test goes
        // on with whatever the pointers held before.
        ASSERT_TRUE(engine.loadNow(kBuildIndex));
    }

    // Position in the build list above, counted from 0, so 3 is "Level3". The callback ignores the
    // index it is given and would fill any of the four scenes the same way.
    static constexpr int kBuildIndex = 3;

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.step(kFrame);
        }
    }
    // Rounds to the nearest frame: 0.15 seconds is 9 frames and 1.05 seconds is 63. Cutting off
    // instead could lose a frame, as 1/60 has no exact float value.
    void seconds(float s) { frames(static_cast<int>(std::lround(s / kFrame))); }

    // One crowd-member death, as the members report it.
    void kill() {
        // The count goes up first, so SizeIncrease() already sees this kill in the streak. No
        // frame is stepped here, so several calls in a row happen at the same moment.
        ++gm->comboCalculator;
        gm->SizeIncrease();
    }

    // Indices of the segments marked as hit by a block, in ascending order from the head end of
    // the list. It relies on each segment having a FollowObject, which populate() adds.
    std::vector<int> collapsed() const {
        std::vector<int> out;
        for (std::size_t i = 0; i < movement->snakeBodyParts.size(); ++i) {
            if (movement->snakeBodyParts[i]->GetComponent<FollowObject>()->isHitByBlock) {
                out.push_back(static_cast<int>(i));
            }
        }
        return out;
    }

    static bool shown(const platform::Ref<platform::GameObject>& o) { return o->activeSelf(); }
    static const std::string& text(const platform::Ref<platform::Text>& t) { return t->text; }

    // The list owns each material through its own pointer, so the addresses handed out stay valid
    // when the vector grows. Two calls with one name give two different materials.
    platform::Material* material(const std::string& name) {
        materials.push_back(std::make_unique<platform::Material>(name));
        return materials.back().get();
    }

    // The assets outlive the scene that refers to them.
    std::vector<std::unique_ptr<platform::Material>> materials;
    // Declared after the materials, so it is destroyed before them, and the renderers in its scene
    // don't outlive what they point to.
    platform::Engine engine{7};
    platform::LogCapture log;
    platform::GameObject* targetHolder = nullptr;
    platform::MultiTargetCamera* rig = nullptr;
    platform::GameObject* head = nullptr;
    SnakeMovement* movement = nullptr;
    platform::MeshRenderer* bodyMesh = nullptr;
    platform::SkinnedMeshRenderer* headMesh = nullptr;
    platform::SphereCollider* mouth = nullptr;
    Ui* ui = nullptr;
    SnakePropsPopup* popup = nullptr;
    LevelManager* levels = nullptr;
    GameManager* gm = nullptr;

private:
    platform::Scene* scene_ = nullptr;

    // Runs inside the load, before the components' hooks. The order matters in two places:
    // `scene_` is set first because tagged() creates its objects there, and the manager comes last
    // so that `tune` can already reach the meshes, HUD and snake through the fixture's pointers.
    void populate(platform::Scene& s, int targets, const std::function<void(GameManager&)>& tune) {
        scene_ = &s;

        targetHolder = &tagged("Targets", "Target");
        for (int i = 0; i < targets; ++i) {
            s.CreateObject("Person" + std::to_string(i), targetHolder);
        }
        tagged("First", "FirstSession");
        tagged("Second", "SeccondSession");
        tagged("Third", "ThirdSession");
        rig = &tagged("Camera", "MainCamera").AddComponent<platform::MultiTargetCamera>();

        head = &tagged("Head", "Head");
        movement = &head->AddComponent<SnakeMovement>();
        // Twelve segments, each with the follower, collider and body a test may inspect; their
        // order in snakeBodyParts is the order of creation.
        for (int i = 0; i < 12; ++i) {
            platform::GameObject& seg = s.CreateObject("Segment" + std::to_string(i));
            seg.AddComponent<FollowObject>();
            seg.AddComponent<platform::BoxCollider>();
            seg.AddComponent<platform::Rigidbody>();
            movement->snakeBodyParts.push_back(&seg);
        }
        bodyMesh = &tagged("BodyMesh", "Body").AddComponent<platform::MeshRenderer>();
        headMesh = &tagged("HeadMesh", "Shead").AddComponent<platform::SkinnedMeshRenderer>();
        mouth = &tagged("Mouth", "SnakeMouth").AddComponent<platform::SphereCollider>();
        // Starts switched off, so a test that finds it enabled knows that the level did it.
        mouth->setEnabled(false);

        buildHud(s);
        popup = &s.CreateObject("Popup").AddComponent<SnakePropsPopup>();
        levels = &s.CreateObject("Levels").AddComponent<LevelManager>();

        gm = &s.CreateObject("GameManager").AddComponent<GameManager>();
        // Ten bought skins and two reward skins. The names carry the index, so a test can tell
        // from "body4" or "rewardBody1" which entry was picked.
        for (int i = 0; i < 10; ++i) {
            gm->snakeBodyMaterial.push_back(material("body" + std::to_string(i)));
            gm->snakeHeadMaterial.push_back(material("head" + std::to_string(i)));
        }
        for (int i = 0; i < 2; ++i) {
            gm->snakeBodyRewardMaterial.push_back(material("rewardBody" + std::to_string(i)));
            gm->snakeHeadRewardMaterial.push_back(material("rewardHead" + std::to_string(i)));
        }
        gm->damageMat = material("damage");
        gm->healMat = material("heal");
        gm->RainbowMat = material("rainbow");
        // Runs after the defaults above, so a test can override them. The check is needed because
        // calling an empty std::function throws.
        if (tune) {
            tune(*gm);
        }
    }

    platform::GameObject& tagged(const std::string& name, const std::string& tag,
                                 platform::GameObject* parent = nullptr) {
        platform::GameObject& o = scene_->CreateObject(name, parent);
        o.setTag(tag);
        return o;
    }

    void buildHud(platform::Scene& s) {
        platform::GameObject& canvas = s.CreateObject("Canvas");
        ui = &canvas.AddComponent<Ui>();
        auto label = [&](const char* name) -> platform::Text* {
            return &s.CreateObject(name, &canvas).AddComponent<platform::Text>();
        };
        auto panel = [&](const char* name) { return &s.CreateObject(name, &canvas); };
        // Each row pairs the address of a Ui field with an object name, and the loop creates the
        // label and stores it through that address. A new label needs only a new row.
        for (auto [field, name] :
             std::initializer_list<std::pair<platform::Ref<platform::Text>*, const char*>>{
                 {&ui->targetCountText, "targets"},
                 {&ui->claimX3txt, "claimX3"},
                 {&ui->claimNormaltxt, "claimNormal"},
                 {&ui->foodText, "food"},
                 {&ui->goldText, "gold"},
                 {&ui->diamondText, "diamond"},
                 {&ui->comboValueText, "comboValue"},
                 {&ui->victoryPanelLevelScore, "levelScore"},
                 {&ui->victoryPanelTotalScore, "totalScore"},
                 {&ui->victoryPanelLevelDiamond, "levelDiamond"},
                 {&ui->victoryPanelTotalDiamond, "totalDiamond"},
                 {&ui->fellDownText, "fellDown"},
                 {&ui->totalGold, "hudTotalGold"},
                 {&ui->totalDiamond, "hudTotalDiamond"},
                 {&ui->killIndicator, "kills"},
                 {&ui->keyText, "keys"},
                 {&ui->diamondTextNormal, "diamondNormal"},
             }) {
            *field = label(name);
        }
        // Panels as a level scene starts them: play showing, results hidden.
        for (auto [field, name, active] : std::initializer_list<
                 std::tuple<platform::Ref<platform::GameObject>*, const char*, bool>>{
                 {&ui->inGameUi, "inGame", true},
                 {&ui->joystickCanvas, "joystick", true},
                 {&ui->victoryUi, "victory", false},
                 {&ui->defeatUi, "defeat", false},
                 {&ui->confettiEffect, "confetti", false},
                 {&ui->keyOpenPanel, "keyOpen", false},
                 {&ui->victorySubPanel, "victorySub", false},
                 {&ui->snakeSkinPanel, "skinPanel", false},
                 {&ui->normalClaimBtn, "normalClaim", false},
             }) {
            *field = panel(name);
            (*field)->SetActive(active);
        }
        for (const char* word : {"Nice", "Great", "Awesome"}) {
            ui->comboTextWords.push_back(panel(word));
        }
        // The filler gets a parent of its own below the canvas, because tests check whether the
        // whole meter is showing through the filler's parent.
        platform::GameObject& meter = *panel("meter");
        ui->filler = &s.CreateObject("filler", &meter).AddComponent<platform::Image>();
    }
};

} // namespace leveltest
