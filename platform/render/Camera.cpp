/*
 * A perspective camera that turns world points into screen points and back, and supplies the
 * matrices for drawing. Enabling puts it on the RenderSystem's list, which main() searches in
 * order, and disabling takes it off. The conversions work from the object's position and rotation,
 * half the field of view's tangent and the Screen's size. View matrix and tangent are cached in
 * mutable members and worked out again when their input changes, so const calls write to the
 * camera.
 */
#include "platform/render/Camera.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/RenderSystem.hpp"
#include "platform/render/Screen.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <bit>
#include <cmath>

namespace platform {

COIL_REGISTER_COMPONENT(Camera)

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("fogStart", &Camera::fogStart)
        .field("fogEnd", &Camera::fogEnd)
        .field("cullingMask", &Camera::cullingMask)
        .field("renderToTexture", &Camera::renderToTexture)
        .field("textureSize", &Camera::textureSize);
}

// The first match in list order wins, so with two enabled cameras tagged alike the one listed
// earlier is used. The result is looked up on each call and not kept.
Camera* Camera::main() {
    if (!Engine::exists()) {
        return nullptr;
    }
    Engine& engine = Engine::current();
    if (RenderSystem* rs = engine.subsystem<RenderSystem>()) {
        for (Camera* c : rs->cameras()) {
            if (c->gameObject().CompareTag(kMainCameraTag) && c->isActiveAndEnabled() &&
                !c->renderToTexture) {
                return c;
            }
        }
        return nullptr;
    }
    // Without a render system (a bare test engine) the tag lookup still finds it.
    for (GameObject* o : engine.FindGameObjectsWithTag(kMainCameraTag)) {
        for (Camera* c : o->GetComponents<Camera>()) {
            if (c->isActiveAndEnabled() && !c->renderToTexture) {
                return c;
            }
        }
    }
    return nullptr;
}

float Camera::aspect() const {
    return renderToTexture ? 1.f : Screen::aspect();
}

glm::mat4 Camera::viewMatrix() const {
    const GameObject& o = gameObject();
    const std::uint64_t version = o.transformVersion();
    // The cache starts at the largest 64-bit value, so a first call finds a different version and
    // fills it.
    if (version != viewVersion_) {
        glm::mat4 world = glm::mat4_cast(o.rotation());
        world[3] = glm::vec4(o.position(), 1.f);
        view_ = glm::inverse(world);
        viewVersion_ = version;
    }
    return view_;
}

// Comparing bits instead of floats lets even a NaN match itself. The separate flag is needed
// because the initial bits, 0, are also those of a field of view of 0.
float Camera::halfFovTangent() const {
    const auto bits = std::bit_cast<std::uint32_t>(fieldOfView);
    if (!tangentKnown_ || bits != tangentFov_) {
        tangent_ = std::tan(glm::radians(fieldOfView) * 0.5f);
        tangentFov_ = bits;
        tangentKnown_ = true;
    }
    return tangent_;
}

// A near plane of 0 becomes 0.0001, and a far plane at or before the near one moves just behind
// it, so the depth range never collapses to a division by zero.
glm::mat4 Camera::projectionMatrix(float aspectRatio) const {
    float nearPlane = nearClipPlane > 1e-4f ? nearClipPlane : 1e-4f;
    float farPlane = farClipPlane > nearPlane * 1.001f ? farClipPlane : nearPlane * 1.001f;
    // Camera space looks along +z, so the left-handed projection keeps +x on the right of the
    // picture: the world is not mirrored.
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspectRatio, nearPlane, farPlane);
}

// At 60 degrees the tangent is 0.577, so a point 10 ahead and 5.77 up has ndcY 1 and lands at 1,
// the top edge. Points behind the camera keep their negative z, which callers can test.
glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec4 local = viewMatrix() * glm::vec4(world, 1.f);
    float t = halfFovTangent();
    float z = local.z;
    // A point on the camera plane has no projection; nudge it so the result stays finite.
    float w = std::fabs(z) < 1e-6f ? (z < 0.f ? -1e-6f : 1e-6f) : z;
    float ndcX = local.x / (w * t * aspect());
    float ndcY = local.y / (w * t);
    return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()),
            v.z};
}

// Undoes WorldToScreenPoint: screen.z is the depth along the forward axis, not the distance from
// the camera, so a z of 0 gives the camera's own position whatever x and y are.
glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    float t = halfFovTangent();
    float ndcX = screen.x / static_cast<float>(Screen::width()) * 2.f - 1.f;
    float ndcY = screen.y / static_cast<float>(Screen::height()) * 2.f - 1.f;
    glm::vec3 local{ndcX * t * aspect() * screen.z, ndcY * t * screen.z, screen.z};
    const GameObject& o = gameObject();
    return o.position() + o.rotation() * local;
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
    float t = halfFovTangent();
    float ndcX = screen.x / static_cast<float>(Screen::width()) * 2.f - 1.f;
    float ndcY = screen.y / static_cast<float>(Screen::height()) * 2.f - 1.f;
    glm::vec3 dir = glm::normalize(glm::vec3{ndcX * t * aspect(), ndcY * t, 1.f});
    const GameObject& o = gameObject();
    glm::vec3 worldDir = o.rotation() * dir;
    // From the near plane, as a picking ray should start.
    return {o.position() + worldDir * (nearClipPlane / dir.z), worldDir};
}

void Camera::OnEnable() {
    if (auto* rs = gameObject().scene().engine().subsystem<RenderSystem>()) {
        rs->add(*this);
    }
}

void Camera::OnDisable() {
    if (auto* rs = gameObject().scene().engine().subsystem<RenderSystem>()) {
        rs->remove(*this);
    }
}

} // namespace platform
