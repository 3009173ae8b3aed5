#include "screens/LevelManager.hpp"

#include "level/GameManager.hpp"
#include "level/SaveKeys.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/ui/Text.hpp"
#include "screens/AudioManager.hpp"

#include <string>

COIL_REGISTER_COMPONENT(LevelManager)

void LevelManager::Reflect(platform::TypeBuilder<LevelManager>& t) {
    t.field("totalLevels", &LevelManager::totalLevels, platform::FieldRange::atLeast(0))
        .field("levelText", &LevelManager::levelText)
        .field("nextLevelText", &LevelManager::nextLevelText)
        .method("NextLevel", &LevelManager::NextLevel)
        .method("LevelCheck", &LevelManager::LevelCheck)
        .method("LevelSave", &LevelManager::LevelSave);
}

void LevelManager::Awake() {
    instance = this;
    // A won level's progress is saved when the victory says so.
    _level.open([this](GameManager& gm) {
        _level.hold(gm.events.levelSaveDue.subscribe([this] { LevelSave(); }));
    });
}

void LevelManager::Start() {
    const int buildIndex = platform::SceneManager::activeBuildIndex();
    SaveKeys::lastplayedlevel.Set(buildIndex);
    _isMaxLevelReached = SaveKeys::ismaxreached.Get();
    _sceneIndex = buildIndex;
    _nextSceneIndex = _sceneIndex + 1;
    if (platform::Text* t = levelText.get()) {
        t->text = std::to_string(_sceneIndex);
    }
    if (platform::Text* t = nextLevelText.get()) {
        t->text = std::to_string(_nextSceneIndex);
    }
}

void LevelManager::NextLevel() {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->Button();
    }
    LevelCheck();
}

void LevelManager::LevelCheck() {
    // A scene whose `totalLevels` runs past the build list would otherwise try to load a level
    // that does not exist and keep the player on the victory panel.
    const bool lastInBuild = _sceneIndex + 1 >= platform::SceneManager::sceneCountInBuildSettings();
    if (lastInBuild && _sceneIndex != totalLevels) {
        platform::Log::write("Level " + std::to_string(_sceneIndex + 1) +
                             " is not in the build list; starting again at level 1");
    }
    if (_sceneIndex == totalLevels || lastInBuild) {
        // After the last level the order starts again at level 1.
        SaveKeys::ismaxreached.Set(0);
        SaveKeys::lastplayedlevel.Set(1);
        platform::SceneManager::LoadScene(SaveKeys::lastplayedlevel.Get());
        return;
    }
    platform::SceneManager::LoadScene(_sceneIndex + 1);
}

void LevelManager::LevelSave() {
    SaveKeys::Level.Set(_sceneIndex + 1);
}
