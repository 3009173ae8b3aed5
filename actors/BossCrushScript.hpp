#pragma once

#include "actors/SideRaySet.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <vector>

namespace platform {
class Material;
} // namespace platform

// A stationary target that never moves or attacks: it dies only when the snake's body closes
// around it on all four sides, and then shows a pop-up at one of its points.
class BossCrushScript : public SideRaySet {
public:
    static void Reflect(platform::TypeBuilder<BossCrushScript>& t);

    bool isGiant = false;
    platform::ObjectTemplate deathPrefab;
    platform::ObjectTemplate deathSpawnerObj;
    platform::ObjectTemplate popUp;
    std::vector<platform::Ref<platform::GameObject>> popUpPos;
    platform::Ref<platform::GameObject> headPos;
    platform::Material* headMat = nullptr;
    bool isHit = false;

    void Start() override;
    void Update() override;

private:
    void FinishMethod();
};
