#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/TypeInfo.hpp"

#include <vector>

namespace platform {
class Animator;
class Collider;
} // namespace platform

class WayPoint;

// An automatic ladder behind a row of doors. When its stretch is cleared the doors open one
// after another and its collider lets the snake in; when the head arrives, steering is taken
// away and the snake is carried along the ladder's waypoint path, which hands steering back at
// its last point.
class ladderAutoScript : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<ladderAutoScript>& t);

    static constexpr float kDoorInterval = 0.15f;

    platform::Ref<WayPoint> wP;
    platform::Ref<platform::Collider> colls;
    bool isChild = false;
    std::vector<platform::Ref<platform::Animator>> doorAnim;
    platform::Ref<platform::GameObject> animParent;

    // Whether the ladder's stretch is cleared.
    bool Unlocked() const;
    platform::Routine OpenDoors();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(platform::GameObject& other) override;

private:
    // The door routine runs once: opening a door that is open already changes nothing, so one
    // run is all the doors ever show, without a new routine every frame.
    bool _doorsOpening = false;
};
