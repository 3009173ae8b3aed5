#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/vec3.hpp>

namespace platform {
class Image;
} // namespace platform

// A warning glow round the screen's edge while the snake's head nears the edge of the ground it
// moves on, on any level. A few rays look down for ground around the head, along the way it
// last moved: ahead and half left and right at half `reach`, to either side at a third of it,
// and straight ahead at `reach`. A missing ground near the head lights `glow` fully, one only at
// full reach half as much. The glow fades in and out at `fadeSpeed` (alpha per second of game
// time, so a paused game keeps it as it is).
//
// It looks only while the head stands on ground during play: before the first touch, on a
// ladder or a pole, after a fall and once the level has ended the glow fades away.
class EdgeGlow : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<EdgeGlow>& t);

    platform::Ref<platform::Image> glow;
    float reach = 4.f;
    float maxAlpha = 0.8f;
    float fadeSpeed = 4.f;

    // The warning as the rays see it this frame (0, 0.5 or 1), and the glow's alpha now.
    float danger() const { return _danger; }
    float alpha() const { return _alpha; }

    void Start() override;
    void Update() override;

private:
    float Look();

    float _danger = 0.f;
    float _alpha = 0.f;
    // Where the head was last frame, and the way it last moved (flat).
    glm::vec3 _last{0.f};
    glm::vec3 _heading{0.f, 0.f, 1.f};
    bool _seen = false;
};
