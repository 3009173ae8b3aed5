#pragma once

namespace platform {

class Scene;

// An engine facility that takes part in the frame: input, physics, navigation, animation,
// tweens, audio, rendering. The engine calls these at fixed points of the frame, in the order
// the subsystems were added.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    // Step 1: input is polled.
    virtual void beginFrame(float /*unscaledDeltaTime*/) {}
    // Step 2, after the components' fixed steps: the physics step and its contact entries.
    virtual void fixedStep(float /*fixedDeltaTime*/) {}
    // After delayed calls and routines, before the late per-frame steps (animators, tweens,
    // agents).
    virtual void update(float /*deltaTime*/) {}
    // After the late per-frame steps.
    virtual void lateUpdate(float /*deltaTime*/) {}
    // Step 8: drawing (window only).
    virtual void render() {}
    // A scene's objects are about to be dropped / a new scene was built and activated.
    virtual void sceneUnloading(Scene& /*scene*/) {}
    virtual void sceneLoaded(Scene& /*scene*/) {}
};

} // namespace platform
