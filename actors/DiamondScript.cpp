// The end object's phases:
//
//   Locked     the stand's capsule is off while targets are left (and the finish line has not
//              opened it).
//   Open       the capsule is on for the rest of the level.
//   Circling   the head entered the capsule: the snake rides round the stand (the snake's
//              steering does the circling); for the figure the camera's pitch comes down first.
//   Squeezing  the head touched the figure: taps squeeze it, letting go relaxes it.
//   Ending     the burst or the coin shower runs, then the level's victory.

#include "actors/DiamondScript.hpp"

#include "actors/bridge.hpp"
#include "level/GameManager.hpp"
#include "level/GameTags.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/MathUtil.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MultiTargetCamera.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/SkinnedMeshRenderer.hpp"
#include "platform/tween/Tween.hpp"
#include "screens/AudioManager.hpp"
#include "screens/Ui.hpp"

#include <algorithm>

COIL_REGISTER_COMPONENT(DiamondScript)

void DiamondScript::Reflect(platform::TypeBuilder<DiamondScript>& t) {
    t.field("isRotating", &DiamondScript::isRotating)
        .field("diamondStand", &DiamondScript::diamondStand)
        .field("stairs", &DiamondScript::stairs)
        .field("_isEnabled", &DiamondScript::_isEnabled)
        .field("_isCheck", &DiamondScript::_isCheck)
        .field("isCrushObject", &DiamondScript::isCrushObject)
        .field("blendShapeValue", &DiamondScript::blendShapeValue)
        .field("renderer", &DiamondScript::renderer)
        .field("isCameraPosChange", &DiamondScript::isCameraPosChange)
        .field("isStoppedByFigure", &DiamondScript::isStoppedByFigure)
        .field("cam", &DiamondScript::cam)
        .field("snakeAnimatedPrefab", &DiamondScript::snakeAnimatedPrefab)
        .field("snakeBlendValue", &DiamondScript::snakeBlendValue)
        .field("animSpeed", &DiamondScript::animSpeed)
        .field("rotSpeed", &DiamondScript::rotSpeed)
        .field("pieces", &DiamondScript::pieces)
        .field("BloodEffect", &DiamondScript::BloodEffect)
        .field("bridgeScript", &DiamondScript::bridgeScript)
        .field("Changecolor", &DiamondScript::Changecolor)
        .field("dummyMat", &DiamondScript::dummyMat)
        .field("popEffects", &DiamondScript::popEffects)
        .field("blocker", &DiamondScript::blocker)
        .field("changeColorSpeed", &DiamondScript::changeColorSpeed)
        .field("MatNo", &DiamondScript::MatNo)
        .field("shrinkBodyRenderer", &DiamondScript::shrinkBodyRenderer)
        .field("shrinkHeadRenderer", &DiamondScript::shrinkHeadRenderer)
        .field("coins", &DiamondScript::coins)
        .field("coinParticle", &DiamondScript::coinParticle)
        .field("coinParticle1", &DiamondScript::coinParticle1)
        .field("blendTotal", &DiamondScript::blendTotal)
        .method("ChangeRed", &DiamondScript::ChangeRed);
}

namespace {

constexpr float kSqueezeRise = 40.f;    // a second, while tapping
constexpr float kSqueezeFall = 45.f;    // a second, once the tapping stops
constexpr float kStruggleChange = 2.5f; // animation speed a second
constexpr float kFullSqueeze = 100.f;
constexpr float kFastestStruggle = 10.f;
constexpr float kLastCoinBurst = 80.f;
constexpr float kBurstStrength = 90.f;
constexpr float kBurstRadius = 70.f;
constexpr float kPieceScale = 0.1f;
constexpr float kPieceShrinkDelay = 0.2f;
constexpr float kPieceShrinkTime = 0.8f;
constexpr float kCoinVariantWeight = 20.f;
constexpr float kCoinVariantStruggle = 2.f;

void show(const platform::Ref<platform::GameObject>& object, bool visible) {
    if (platform::GameObject* o = object.get()) {
        o->SetActive(visible);
    }
}

// Runs the cue only while an AudioManager is live, so callers can ask for a sound without checking
// for one first.
template <class Fn> void audio(Fn&& cue) {
    if (AudioManager* a = AudioManager::Instance.get()) {
        cue(*a);
    }
}

// The figure's animation controller sits on the parent of its mesh.
platform::Animator* figureAnimator(const platform::SkinnedMeshRenderer* mesh) {
    // A missing mesh, a mesh at the root and a parent without an Animator all come out as null,
    // which both callers test before setting a speed.
    platform::GameObject* parent = mesh ? mesh->gameObject().parent() : nullptr;
    return parent ? parent->GetComponent<platform::Animator>() : nullptr;
}

} // namespace

void DiamondScript::Awake() {
    instance = this;
    _level.open([this](GameManager& gm) {
        // The callback touches only what it is given: a null body or head material leaves that
        // renderer looking as it did.
        gm.SetEndObject(*this, [this](platform::Material* body, platform::Material* head) {
            if (body) {
                if (platform::Renderer* r = shrinkBodyRenderer.get()) {
                    r->setSharedMaterial(body);
                }
            }
            if (head) {
                if (platform::Renderer* r = shrinkHeadRenderer.get()) {
                    r->setSharedMaterial(head);
                }
            }
        });
    });
}

void DiamondScript::OnDestroy() {
    _level.close();
    // Another end object may have taken over the static link in its own Awake; clearing it only
    // when it still points here keeps that newer link intact.
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void DiamondScript::Start() {
    show(stairs, false);
    GameManager* gm = GameManager::Instance.get();
    if (gm && gm->isGiantCrush) {
        show(snakeAnimatedPrefab, false);
    }
    if (platform::GameObject* camera = platform::FindWithTag(GameTags::MainCamera)) {
        cam = camera->GetComponent<platform::MultiTargetCamera>();
    }
    // _workingMat owns the copy and dummyMat becomes a plain pointer into it, so dummyMat is never
    // null after Start. Recolour and EndMovement rely on that and use it unchecked.
    _workingMat = dummyMat ? dummyMat->clone() : std::make_unique<platform::Material>("Squeeze");
    dummyMat = _workingMat.get();
    if (platform::SkinnedMeshRenderer* mesh = renderer.get()) {
        // The working colour starts from the figure's own slot, so the first Recolour blends on
        // from what is on screen instead of jumping. A negative MatNo is read as slot 0.
        dummyMat->setColor(mesh->material(static_cast<std::size_t>(std::max(MatNo, 0)))->color());
    }
}

void DiamondScript::Update() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        return;
    }
    const float dt = platform::Time::deltaTime();

    // _isCheck makes this a one-time latch: once the count has reached zero, targets that turn up
    // later cannot run this branch again, and nothing here closes the stand.
    if (!_isCheck && gm->TargetCount() <= 0) {
        _isEnabled = true;
        _isCheck = true;
    }
    if (platform::GameObject* stand = diamondStand.get()) {
        if (auto* capsule = stand->GetComponent<platform::CapsuleCollider>()) {
            // Copied to the collider every frame, so code that wants the stand open only has to
            // set _isEnabled; the next Update carries it over.
            capsule->setEnabled(_isEnabled);
        }
    }

    if (isCameraPosChange) {
        platform::MultiTargetCamera* rig = cam.get();
        if (!rig) {
            // Without a camera rig there is no pitch to wait for.
            isCameraPosChange = false;
        } else {
            // At 2 degrees a second, a pitch of 30 needs 2.5 seconds to reach 25, where the flag
            // is cleared and the rig is left alone.
            rig->pitch -= kPitchRate * dt;
            if (rig->pitch <= kLowestPitch) {
                rig->pitch = kLowestPitch;
                isCameraPosChange = false;
            }
        }
    }

    // Squeeze uses the mesh without a null check when it sets the blend weight, so the renderer
    // test has to stay in front of the call.
    if (isCrushObject && renderer) {
        Squeeze(*gm, dt);
    }
}

// One frame of the tapping contest. canAddPower is false while the taps count, which drives
// squeeze, struggle, colour and coiled model forward; when it is true, all four run back. From 0,
// unbroken tapping at 40 a second reaches 100 in 2.5 seconds, while letting go loses 45 a second.
void DiamondScript::Squeeze(GameManager& gm, float dt) {
    platform::SkinnedMeshRenderer* mesh = renderer.get();
    if (platform::Animator* figure = figureAnimator(mesh)) {
        // Applied before animSpeed changes below, so the figure plays at the speed worked out on
        // the previous frame.
        figure->speed = animSpeed;
    }
    platform::GameObject* coiled = snakeAnimatedPrefab.get();
    if (!gm.canAddPower) {
        // The limit is tested before the step, so the last step may carry the value slightly past
        // 100. The end test below therefore uses >= and not equality.
        if (blendShapeValue <= kFullSqueeze) {
            blendShapeValue += kSqueezeRise * dt;
        }
        // With the default start of 1, the 2.5 seconds of an unbroken squeeze add 6.25, so the
        // figure ends near 7.25 and the cap of 10 matters only when the contest drags on.
        if (animSpeed <= kFastestStruggle) {
            animSpeed += kStruggleChange * dt;
        }
        if (coiled) {
            coiled->Rotate({0.f, rotSpeed * dt, 0.f});
            ClampedAngle(0.f, 90.f, *coiled);
        }
        Recolour(Changecolor, changeColorSpeed * dt);
        PlayCoiledModel(1.f);
    } else {
        if (blendShapeValue >= 0.f) {
            blendShapeValue -= kSqueezeFall * dt;
        }
        if (animSpeed >= 1.f) {
            animSpeed -= kStruggleChange * dt;
        }
        // The colour fades back to white half as fast again as it moves towards Changecolor.
        Recolour(platform::Color::white(), changeColorSpeed * 1.5f * dt);
        if (coiled) {
            coiled->Rotate({0.f, -rotSpeed * dt, 0.f});
            ClampedAngle(0.f, 90.f, *coiled);
        }
        PlayCoiledModel(-1.f);
    }

    mesh->SetBlendShapeWeight(0, blendShapeValue);
    if (coiled) {
        if (auto* coiledMesh = coiled->GetComponentInChildren<platform::SkinnedMeshRenderer>()) {
            coiledMesh->SetBlendShapeWeight(0, snakeBlendValue);
        }
    }

    // blendTotal is the next threshold and doubles at each burst. From 20 it fires at 20, 40 and
    // 80, then becomes 160 and fails the test against 80. Doubling also keeps one threshold from
    // firing every frame, and since relaxing never lowers it, squeezing back up to 20 pays no
    // second burst.
    if (blendShapeValue >= blendTotal && blendTotal <= kLastCoinBurst && coins) {
        if (platform::ParticleSystem* burst = coinParticle1.get()) {
            burst->Play();
        }
        blendTotal *= 2.f;
        audio([](AudioManager& a) { a.DiamondCatch(); });
    }

    if (blendShapeValue >= kFullSqueeze) {
        // Cleared before the routine starts, because Update would otherwise call Squeeze again
        // next frame and start a second ending, with a second Victory.
        isCrushObject = false;
        StartCoroutine(coins ? coinEndMoment() : EndMovement());
    }
}

void DiamondScript::Recolour(const platform::Color& towards, float factor) {
    // Blends from the current colour, not from a fixed start, so the change slows as it nears the
    // goal. At the default 0.35 and a frame of 0.02 seconds, each step covers 0.7 percent of what
    // is left. The clamp stops a very long frame from shooting past the goal.
    const platform::Color now =
        platform::Color::lerp(dummyMat->color(), towards, std::clamp(factor, 0.f, 1.f));
    dummyMat->setColor(now);
    if (platform::SkinnedMeshRenderer* mesh = renderer.get()) {
        // The mesh slot gets the same colour as the working copy; the copy is what the next blend
        // and the burst pieces read.
        mesh->material(static_cast<std::size_t>(std::max(MatNo, 0)))
            ->SetColor(platform::Material::kMainColor, now);
    }
}

void DiamondScript::PlayCoiledModel(float speed) {
    if (platform::GameObject* coiled = snakeAnimatedPrefab.get()) {
        if (auto* anim = coiled->GetComponentInChildren<platform::Animator>()) {
            anim->speed = speed;
        }
    }
}

void DiamondScript::ClampedAngle(float min, float max, platform::GameObject& obj) {
    glm::vec3 angles = obj.eulerAngles();
    // Angles above 180 are turned into negative ones first. A small turn below zero that reads as
    // 350 becomes -10 and clamps to 0; without this step it would clamp to 90 and flip the model
    // to the far end.
    if (angles.y > 180.f) {
        angles.y -= 360.f;
    }
    angles.y = std::clamp(angles.y, min, max);
    obj.setEulerAngles(angles);
}

void DiamondScript::ChangeRed() {}

// Hides the figure's mesh. When the mesh sits on this object or above it, only the mesh is
// switched off: hiding the object would stop the routine that is to end the level, and leave the
// game in slow motion.
void DiamondScript::HideFigure() {
    platform::SkinnedMeshRenderer* mesh = renderer.get();
    if (!mesh) {
        return;
    }
    platform::GameObject& figure = mesh->gameObject();
    if (&figure == &gameObject() || gameObject().IsChildOf(figure)) {
        mesh->setEnabled(false);
    } else {
        figure.SetActive(false);
    }
}

void DiamondScript::HideTapMeter() {
    if (Ui* ui = Ui::instance.get()) {
        show(ui->barmeter, false);
    }
}

platform::Routine DiamondScript::EndMovement() {
    show(stairs, false);
    show(snakeAnimatedPrefab, false);
    HideFigure();
    HideTapMeter();

    if (platform::GameObject* parent = pieces.get()) {
        const glm::vec3 centre = parent->position();
        for (platform::GameObject* piece : parent->children()) {
            piece->SetActive(true);
            if (auto* body = piece->GetComponent<platform::Rigidbody>()) {
                // The body has to leave kinematic mode before the explosion further down, since
                // forces do not move a kinematic body.
                body->setIsKinematic(false);
            }
            if (auto* look = piece->GetComponent<platform::Renderer>()) {
                // Pieces take the colour the squeeze ended on, so they match the figure they
                // replace.
                look->material(0)->setColor(dummyMat->color());
            }
            if (auto* body = piece->GetComponent<platform::Rigidbody>()) {
                body->AddExplosionForce(kBurstStrength, centre, kBurstRadius);
            }
            // The pieces fly at full size for 0.2 seconds, then shrink over the next 0.8.
            platform::Tween::Scale(*piece, kPieceScale, kPieceShrinkTime)
                .SetDelay(kPieceShrinkDelay);
        }
    }
    show(BloodEffect, true);

    // The time scale is global and climbs 0.2, 0.6, 1. The routine must live to the last step, or
    // the whole game stays slow.
    platform::Time::setTimeScale(0.2f);
    co_await platform::wait_seconds(0.2f);
    platform::Time::setTimeScale(0.6f);
    co_await platform::wait_seconds(0.3f);
    platform::Time::setTimeScale(1.f);
    co_await platform::wait_seconds(1.7f);
    // Looked up only after the waits, because the manager may have gone while the routine was
    // suspended.
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->Victory();
    }
}

platform::Routine DiamondScript::coinEndMoment() {
    show(stairs, false);
    show(coinParticle, true);
    audio([](AudioManager& a) { a.DiamondCatch(); });
    if (platform::SkinnedMeshRenderer* mesh = renderer.get()) {
        // The figure stays visible here and springs back from 100 to 20. The weight holds because
        // isCrushObject is already false, so Squeeze no longer writes it.
        mesh->SetBlendShapeWeight(0, kCoinVariantWeight);
    }
    show(snakeAnimatedPrefab, false);
    if (platform::Animator* figure = figureAnimator(renderer.get())) {
        figure->speed = kCoinVariantStruggle;
    }
    HideTapMeter();

    platform::Time::setTimeScale(0.2f);
    co_await platform::wait_seconds(0.2f);
    platform::Time::setTimeScale(1.f);
    co_await platform::wait_seconds(2.f);
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->Victory();
    }
}

void DiamondScript::OnTriggerEnter(platform::GameObject& other) {
    if (!other.CompareTag(GameTags::Head)) {
        return;
    }
    GameManager* gm = GameManager::Instance.get();
    if (gm) {
        gm->BeginClimb();
        // Only the giant finish lowers the camera: the flag set here is worked off by Update over
        // the following frames.
        if (gm->isGiantCrush) {
            gm->SnakePhysicsOn();
            isCameraPosChange = true;
        }
    }
    // Stairs and isRotating follow even without a manager, so the ride does not depend on one.
    show(stairs, true);
    isRotating = true;
}
