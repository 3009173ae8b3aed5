#pragma once

#include "level/LevelLink.hpp"
#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/TypeInfo.hpp"

#include <memory>

namespace platform {
class Material;
class MultiTargetCamera;
class ParticleSystem;
class Renderer;
class SkinnedMeshRenderer;
} // namespace platform

class bridge;
class GameManager;

// The level's end object: the pole of a pole-and-diamond level, or the giant figure of a
// giant-crush finish. It opens once the level's targets are gone (or the finish line is
// crossed), takes the snake round itself when the head arrives, lowers the camera for the
// figure, and runs the tap-driven squeeze that ends in a slow-motion burst or a coin shower,
// and then the level's victory.
class DiamondScript : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<DiamondScript>& t);
    static inline platform::Ref<DiamondScript> instance;

    // The camera's pitch is never lowered below this (degrees), at this rate (degrees a second).
    static constexpr float kLowestPitch = 25.f;
    static constexpr float kPitchRate = 2.f;

    bool isRotating = false;
    platform::Ref<platform::GameObject> diamondStand;
    platform::Ref<platform::GameObject> stairs;
    bool _isEnabled = false;
    bool _isCheck = false;
    bool isCrushObject = false;
    float blendShapeValue = 0.f;
    platform::Ref<platform::SkinnedMeshRenderer> renderer;
    bool isCameraPosChange = false;
    bool isStoppedByFigure = false;
    platform::Ref<platform::MultiTargetCamera> cam;
    platform::Ref<platform::GameObject> snakeAnimatedPrefab;
    float snakeBlendValue = 0.f;
    float animSpeed = 1.f;
    float rotSpeed = 5.f;
    platform::Ref<platform::GameObject> pieces;
    platform::Ref<platform::GameObject> BloodEffect;
    platform::Ref<bridge> bridgeScript;
    platform::Color Changecolor{1.f, 0.f, 0.f, 1.f};
    platform::Material* dummyMat = nullptr;
    platform::Ref<platform::GameObject> popEffects;
    platform::Ref<platform::GameObject> blocker;
    float changeColorSpeed = 0.35f;
    int MatNo = 2;
    platform::Ref<platform::Renderer> shrinkBodyRenderer;
    platform::Ref<platform::SkinnedMeshRenderer> shrinkHeadRenderer;
    bool coins = false;
    platform::Ref<platform::GameObject> coinParticle;
    platform::Ref<platform::ParticleSystem> coinParticle1;
    float blendTotal = 20.f;

    void ChangeRed();
    static void ClampedAngle(float min, float max, platform::GameObject& obj);
    platform::Routine EndMovement();
    platform::Routine coinEndMoment();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(platform::GameObject& other) override;
    void OnDestroy() override;

private:
    void Squeeze(GameManager& gm, float dt);
    void Recolour(const platform::Color& towards, float factor);
    void HideFigure();
    void HideTapMeter();
    void PlayCoiledModel(float speed);

    LevelLink _level;
    // The working colour lives in a copy of the scene's material, so the shared asset (and any
    // later level that uses it) keeps its own colour.
    std::unique_ptr<platform::Material> _workingMat;
};
