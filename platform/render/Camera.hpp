#pragma once

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/physics/Ray.hpp"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace platform {

// A perspective view from its object along the object's forward (+z), with +x to the right of
// the picture and +y up. Screen points are in pixels of the Screen, x from the left, y from the
// bottom, and z the depth in world units in front of the camera.
class Camera : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    float fieldOfView = 60.f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    Color backgroundColor{0.56f, 0.80f, 0.98f, 1.f};
    // Fog towards the background colour from fogStart to fogEnd world units (off when equal).
    float fogStart = 60.f;
    float fogEnd = 220.f;
    // The layers it draws (bit n for layer n; every layer by default).
    int cullingMask = -1;
    // Draws into a picture of its own instead of the screen (shown by a RawImage of the HUD): a
    // square of `textureSize` pixels over the background colour (alpha included), without sky,
    // fog or shadows. Such a camera is never the main one.
    bool renderToTexture = false;
    int textureSize = 512;

    static void Reflect(TypeBuilder<Camera>& t);

    // The enabled camera whose object carries the tag "MainCamera" and draws to the screen; null
    // when there is none.
    static Camera* main();

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    Ray ScreenPointToRay(const glm::vec3& screen) const;
    // Fractions of the screen (0..1 from the bottom left) instead of pixels.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;

    float aspect() const;
    // Whether it draws objects of `layer`.
    bool draws(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1); }
    // World to camera space: camera space has x right, y up and z forward.
    glm::mat4 viewMatrix() const;
    // Camera space to clip space (OpenGL depth range), for the given aspect ratio.
    glm::mat4 projectionMatrix(float aspectRatio) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    // Tangent of half the field of view, kept for the field of view it was worked out for.
    float halfFovTangent() const;

    // The view matrix for the transform version it was worked out for: markers ask for many
    // points a frame from a camera that moves once.
    mutable glm::mat4 view_{1.f};
    mutable std::uint64_t viewVersion_ = ~std::uint64_t{0};
    mutable float tangent_ = 0.f;
    mutable std::uint32_t tangentFov_ = 0; // the bits of fieldOfView for tangent_
    mutable bool tangentKnown_ = false;
};

} // namespace platform
