#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {
class Button;
class VideoClip;
class VideoPlayer;
} // namespace platform

// The video tutorial of a level: its panel opens half a second after the level's first frame,
// may offer a second clip before it can be closed, and holds the snake still while it is open
// (the snake reads `istutorialOn`). Closed, it stays closed for the rest of the scene.
class Tutorial : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<Tutorial>& t);
    static inline platform::Ref<Tutorial> instance;

    platform::Ref<platform::GameObject> tutvideo1;
    platform::Ref<platform::Button> tutCloseBtn;
    bool istutorialOn = false;
    platform::VideoClip* clip2 = nullptr;
    platform::Ref<platform::VideoPlayer> Vplayer;
    platform::Ref<platform::Button> nextVideoBtn;

    void TutClose();
    void NextSource();
    void TutorialEnabler();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
