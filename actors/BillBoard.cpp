/*
 * Gives its object the main camera's rotation every frame, combined with the rotation stored in
 * Start.
 */
#include "actors/BillBoard.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Camera.hpp"

COIL_REGISTER_COMPONENT(BillBoard)

namespace {
constexpr float kLifetime = 1.f;
} // namespace

void BillBoard::Reflect(platform::TypeBuilder<BillBoard>& t) {
    t.field("isSmile", &BillBoard::isSmile);
}

void BillBoard::Start() {
    _camera = platform::Camera::main();
    _startRotation = gameObject().rotation();
    if (!isSmile) {
        platform::Destroy(gameObject(), kLifetime);
    }
}

void BillBoard::Update() {
    if (const platform::Camera* camera = _camera.get()) {
        // The start rotation stands on the right, so the tilt is applied in the camera's frame and
        // looks the same from every view.
        gameObject().setRotation(camera->gameObject().rotation() * _startRotation);
    }
}
