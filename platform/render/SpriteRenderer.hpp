#pragma once

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/render/Sprite.hpp"

#include <glm/vec2.hpp>

namespace platform {

// A sprite drawn in the world at its object, turned towards the camera (a billboard), tinted by
// `color`; `size` is in world units before the object's scale. The enabled flag is visibility.
class SpriteRenderer : public Component {
public:
    Sprite* sprite = nullptr;
    Color color = Color::white();
    glm::vec2 size{1.f, 1.f};
    bool billboard = true; // false: lies in the object's own x-y plane
    bool flipX = false;

    static void Reflect(TypeBuilder<SpriteRenderer>& t);

    // The sprite's colour times the tint.
    Color drawColor() const;
    bool isVisible() const { return isActiveAndEnabled(); }

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace platform
