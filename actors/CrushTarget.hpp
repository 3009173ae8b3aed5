#pragma once

#include "actors/SideRaySet.hpp"
#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

class GameManager;

namespace platform {
class Material;
} // namespace platform

// What the targets share that die when the snake's body closes in on them (CrushScript's
// people, giants and bosses, and the stationary BossCrushScript): a head in its own material,
// the score a death pays, and the effects it leaves where it stood. Each reflects these fields
// with inherit.
class CrushTarget : public SideRaySet {
public:
    static void Reflect(platform::TypeBuilder<CrushTarget>& t);

    bool isGiant = false;
    platform::ObjectTemplate deathPrefab;
    platform::ObjectTemplate deathSpawnerObj;
    platform::Ref<platform::GameObject> headPos;
    platform::Material* headMat = nullptr;
    bool isHit = false;

protected:
    // Puts headMat on the renderer of the head's first child, where there are both.
    void DressHead();
    // What a death pays: the snake grows and the level's gold rises by a giant's or a person's
    // score.
    void PayOut(GameManager& gm) const;
    // The death effect and the second death object just above the feet; on levels where hits
    // shrink the snake, a death grows it back.
    void LeaveRemains(GameManager* gm) const;
};
