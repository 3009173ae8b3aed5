#pragma once

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <vector>

namespace platform {
class OffScreenIndicator;
} // namespace platform

// Points the player at the level's targets while the level is played: an arrow at the edge of
// the screen towards every target out of view (or behind the HUD's band), and, once `fewLeft` or
// fewer targets are left, an arrow over each one in view as well. The arrows are the engine's
// off-screen indicators, put on the targets found under the level's target holders; a target
// that leaves its holder (swallowed, killed) loses its arrow.
class TargetMarkers : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<TargetMarkers>& t);

    int fewLeft = 3;
    platform::Color color{1.f, 0.85f, 0.1f, 1.f};
    float size = 56.f; // reference pixels

    void LateUpdate() override;
    void OnDisable() override;

private:
    bool Playing() const;
    void Mark(platform::GameObject& target, bool few, float inset, float unit);
    void Drop(const std::vector<platform::OffScreenIndicator*>& keep);

    std::vector<platform::Ref<platform::OffScreenIndicator>> _marked;
    std::vector<platform::OffScreenIndicator*> _now;
    std::vector<platform::OffScreenIndicator*> _sorted;
};
