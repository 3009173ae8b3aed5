#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/vec3.hpp>

namespace platform {
class Animator;
class Collider;
class Image;
class MeshCollider;
class SphereCollider;
} // namespace platform

// The mouth: catches a person who touches it, swallows them down the throat, and then needs
// the loader bar to recharge before the next catch (unless the eat upgrade allows several).
class EatScript : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<EatScript>& t);
    static inline platform::Ref<EatScript> instance;
    // Animation parameter names, looked up once.
    static inline const char* Eat = "Eat";
    static inline const char* Fall = "Fall";

    bool isEating = false;
    bool isSwallow = false;
    platform::Ref<platform::GameObject> _hitTarget;
    bool _isAnimPlay = false;
    platform::Ref<platform::GameObject> targetPos;
    platform::Ref<platform::GameObject> endPos;
    glm::vec3 _newScale{0.185f, 0.185f, 0.185f};
    bool isTimerStarted = false;
    platform::Ref<platform::GameObject> vaccumEnd;
    int eatCountModifier = 1;
    platform::Ref<platform::Image> _imageComp;
    // The mouth's two triggers: the mesh on bonus levels, the sphere on every other level.
    platform::Ref<platform::MeshCollider> mcoll;
    platform::Ref<platform::SphereCollider> scoll;
    int eatCount = 0;
    bool isLastCharacterEat = false;
    bool _isLastStarted = false;
    // The mouth's animation controller (its bool "Eat"); found on first frame when not set.
    platform::Ref<platform::Animator> _anim;

    void ColEnabler();
    void AbandonSwallow();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(platform::GameObject& other) override;

private:
    // The trigger this level catches with (chosen on first frame): the catch closes it and a
    // completed swallow opens it again, so the other one stays off.
    platform::Collider* liveCollider() const;

    // The recharge's progress, shown in the bar's fill image.
    float _loaderFill = 0.f;
    bool _isBonusMouth = false;
    void setLoaderFill(float fill);
};
