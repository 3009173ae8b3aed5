#pragma once

namespace platform {
class Scene;
} // namespace platform

namespace rendertest {

// Fills `scene` with a small showcase of everything the renderer draws: every primitive in
// bright colours on a ground, a skinned mesh with a pulsing blend shape, a see-through block,
// sprites, a fountain and a looping burst of particles, a sun, and a main camera on a
// multi-target rig framing a snake-like chain. Its materials and sprites live for the process.
void buildRenderDemo(platform::Scene& scene);

} // namespace rendertest
