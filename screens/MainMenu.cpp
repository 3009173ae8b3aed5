#include "screens/MainMenu.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/storage/SaveStore.hpp"
#include "screens/AudioManager.hpp"

#include <string>

COIL_REGISTER_COMPONENT(MainMenu)

void MainMenu::Reflect(platform::TypeBuilder<MainMenu>& t) {
    t.field("lastPlayedLevel", &MainMenu::lastPlayedLevel)
        .method("PlayButton", &MainMenu::PlayButton);
}

using platform::SaveStore;

void MainMenu::Awake() {
    platform::Time::setTargetFrameRate(1000);
}

void MainMenu::Start() {
    (void)SaveStore::GetInt("ismaxreached", 0);
    lastPlayedLevel = SaveStore::GetInt("Level", 0);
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
    platform::SceneManager::LoadScene(SaveStore::GetInt("lastplayedlevel", 0));
}

platform::Routine MainMenu::WaitTime(float seconds) {
    co_await platform::wait_seconds(seconds);
    platform::SceneManager::LoadScene(1);
}
