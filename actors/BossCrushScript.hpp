#pragma once

#include "actors/CrushTarget.hpp"
#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <vector>

// A stationary target that never moves or attacks: it dies only when the snake's body closes
// around it on all four sides, and then shows a pop-up at one of its points.
class BossCrushScript : public CrushTarget {
public:
    static void Reflect(platform::TypeBuilder<BossCrushScript>& t);

    platform::ObjectTemplate popUp;
    std::vector<platform::Ref<platform::GameObject>> popUpPos;

    void Start() override;
    void Update() override;

private:
    void FinishMethod();
};
