#include "screens/MainMenu.hpp"

#include "level/SaveKeys.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "screens/AudioManager.hpp"

#include <string>

COIL_REGISTER_COMPONENT(MainMenu)

void MainMenu::Reflect(platform::TypeBuilder<MainMenu>& t) {
    t.field("lastPlayedLevel", &MainMenu::lastPlayedLevel)
        .method("PlayButton", &MainMenu::PlayButton);
}

void MainMenu::Awake() {
    platform::Time::setTargetFrameRate(1000);
}

void MainMenu::Start() {
    (void)SaveKeys::ismaxreached.Get();
    lastPlayedLevel = SaveKeys::Level.Get();
    Forward();
}

void MainMenu::PlayButton() {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->Button();
    }
    Forward();
}

void MainMenu::Forward() {
    if (lastPlayedLevel != 0) {
        StartCoroutine(WaitTime1(0.5f));
    } else {
        StartCoroutine(WaitTime(0.5f));
    }
}

platform::Routine MainMenu::WaitTime1(float seconds) {
    co_await platform::wait_seconds(seconds);
    platform::Log::write(std::to_string(lastPlayedLevel));
    // A resume target that names no level of this build (the start scene itself, or a level
    // this build does not have) would leave the player on the start scene for good.
    const int lastLevel = platform::SceneManager::sceneCountInBuildSettings() - 1;
    platform::SceneManager::LoadScene(SaveKeys::lastplayedlevel.GetIn(1, lastLevel, 1));
}

platform::Routine MainMenu::WaitTime(float seconds) {
    co_await platform::wait_seconds(seconds);
    platform::SceneManager::LoadScene(1);
}
