#pragma once

#include "level/LevelLink.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

class GameManager;

// The crowd members fleeing the snake right now (those inside their run zone), and the sad
// face that shows over one of them every three seconds. The list and the face's timer are the
// level's (`enemies`, `_emojiTimer` and `enemyIndex` of GameManager); the members keep the list
// through Enter and Leave, and the faces come in the level's per-frame step, at the sad faces'
// turn.
class FleeingCrowd : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<FleeingCrowd>& t);

    // A member entering or leaving its run zone.
    static void Enter(platform::GameObject& member);
    static void Leave(const platform::GameObject& member);

    void Awake() override;

private:
    static void Step(GameManager& gm);
    static void Emoji(GameManager& gm);

    LevelLink _level;
};
