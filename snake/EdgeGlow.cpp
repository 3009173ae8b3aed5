/*
 * Turns ground probes around the snake's head into the alpha of a warning image. Each Update asks
 * Look for a danger level, scales it by maxAlpha and moves the shown alpha toward that goal by a
 * limited step. Look also follows the head from frame to frame, because its probes are laid out
 * along the direction of that movement.
 */
#include "snake/EdgeGlow.hpp"

#include "level/GameManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/ui/Image.hpp"
#include "snake/SnakeMovement.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

COIL_REGISTER_COMPONENT(EdgeGlow)

void EdgeGlow::Reflect(platform::TypeBuilder<EdgeGlow>& t) {
    t.field("glow", &EdgeGlow::glow)
        .field("reach", &EdgeGlow::reach, platform::FieldRange::above(0))
        .field("maxAlpha", &EdgeGlow::maxAlpha, platform::FieldRange::between(0, 1))
        .field("fadeSpeed", &EdgeGlow::fadeSpeed, platform::FieldRange::above(0));
}

namespace {

// As far down as the head's own ground check looks, from a little above the head.
constexpr float kRise = 0.5f;
// The ray starts kRise above the head, so it ends 5 below it.
constexpr float kDepth = 5.5f;

void show(platform::Image& image, float alpha) {
    image.color.a = alpha;
    image.gameObject().SetActive(alpha > 0.f);
}

} // namespace

void EdgeGlow::Start() {
    if (platform::Image* image = glow.get()) {
        show(*image, 0.f);
    }
}

float EdgeGlow::Look() {
    const SnakeMovement* snake = SnakeMovement::instance.get();
    const GameManager* gm = GameManager::Instance.get();
    if (!snake) {
        // Forgets the last position, so a head that appears later takes no heading from the jump
        // in between.
        _seen = false;
        return 0.f;
    }
    // The head keeps its own rotation while it steers: the way it goes is the way it moved.
    const platform::GameObject& head = snake->gameObject();
    const glm::vec3 here = head.position();
    glm::vec3 moved = here - _last;
    moved.y = 0.f;
    // A head that moved less than 0.0001 keeps its old heading, since a vector of almost no length
    // gives no usable direction.
    if (_seen && glm::dot(moved, moved) > 1e-8f) {
        _heading = glm::normalize(moved);
    }
    // Stored before the return below, so the first look after a break measures one frame's
    // movement and not the whole gap.
    _last = here;
    _seen = true;
    if (!gm || !snake->isAbilitiesDisabled || !snake->isGrounded || gm->stopSnake ||
        gm->isVictory || gm->isLevelFailed || gm->_victoryRuns > 0 || gm->_defeatRuns > 0) {
        return 0.f;
    }
    const glm::vec3 ahead = _heading;
    const glm::vec3 side{ahead.z, 0.f, -ahead.x};
    const glm::vec3 from = here + glm::vec3(0.f, kRise, 0.f);
    const glm::vec3 down{0.f, -1.f, 0.f};
    auto ground = [&](const glm::vec3& offset) {
        return platform::Physics::Raycast(from + offset, down, kDepth, snake->groundLayer);
    };
    const float near = reach * 0.5f;
    // ahead + side is longer than 1 by the root of 2; this factor puts the diagonal probes as far
    // out as the one ahead. With reach 4, near is 2 and each part about 1.41.
    const float diagonal = near * std::sqrt(0.5f);
    const float beside = reach / 3.f;
    const glm::vec3 nearProbes[] = {ahead * near, (ahead + side) * diagonal,
                                    (ahead - side) * diagonal, side * beside, -side * beside};
    for (const glm::vec3& offset : nearProbes) {
        if (!ground(offset)) {
            return 1.f;
        }
    }
    return ground(ahead * reach) ? 0.f : 0.5f;
}

void EdgeGlow::Update() {
    _danger = Look();
    const float goal = _danger * maxAlpha;
    const float step = fadeSpeed * platform::Time::deltaTime();
    // The clamps stop at the goal: at fadeSpeed 4 a 0.02 s frame moves 0.08, so 0 to 0.8 takes ten
    // such frames.
    _alpha = _alpha < goal ? std::min(goal, _alpha + step) : std::max(goal, _alpha - step);
    if (platform::Image* image = glow.get()) {
        show(*image, _alpha);
    }
}
