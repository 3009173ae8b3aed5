#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/TypeInfo.hpp"

// The start scene: forwards by itself, half a second after loading, to the level played last or,
// before the first win, to level 1.
class MainMenu : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<MainMenu>& t);

    int lastPlayedLevel = 0;

    void PlayButton();
    platform::Routine WaitTime1(float seconds);
    platform::Routine WaitTime(float seconds);

    void Awake() override;
    void Start() override;

private:
    void Forward();
};
