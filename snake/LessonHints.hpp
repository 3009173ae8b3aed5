#pragma once

#include "level/LevelLink.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

#include <string>

// The hint line of a level that teaches: a first hint once play has begun (the touch that
// starts the level, after any tutorial panel), a second once the player has taken `coilAfter`
// targets without a kill by the body, and a word of praise at the first such kill. Each hint
// stays up for `hintSeconds` of game time, even where the screen's own prompt timer would take
// the line down sooner; a hint left empty is skipped, and none is shown once the level has been
// won or lost.
class LessonHints : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<LessonHints>& t);

    std::string startHint;
    std::string coilHint;
    int coilAfter = 2;
    std::string praiseHint;
    float hintSeconds = 4.f;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    void show(const std::string& text);
    void hide();

    LevelLink _level;
    // 0: waiting for play; 1: the first hint given; 2: the coil hint given; 3: done.
    int _step = 0;
    bool _killed = false;
    // The hint on the line now, and the game time it comes down (negative: none is up).
    std::string _shown;
    float _hideAt = -1.f;
};
