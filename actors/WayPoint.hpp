#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <vector>

// Carries the snake head from point to point without steering: up and over an automatic
// ladder (then steering comes back), or from the finish line to the giant figure (then it holds
// the head on the last point). Switched off in the scene; whoever starts the ride switches it
// on.
class WayPoint : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<WayPoint>& t);

    // The body's follow speed on a ladder ride, whatever the path's own speed.
    static constexpr float kLadderBodySpeed = 7.f;

    std::vector<platform::Ref<platform::GameObject>> waypoints;
    platform::Ref<platform::GameObject> waypointHolder;
    platform::Ref<platform::GameObject> target;
    int index = 0;
    float speed = 5.f;
    bool isLadderLevel = false;
    float minDistance = 0.2f;

    void Start() override;
    void Update() override;

private:
    void Arrive();
};
