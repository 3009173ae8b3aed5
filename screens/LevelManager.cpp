#include "screens/LevelManager.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/storage/SaveStore.hpp"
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

using platform::SaveStore;

void LevelManager::Awake() {
    instance = this;
}

void LevelManager::Start() {
    const int buildIndex = platform::SceneManager::activeBuildIndex();
    SaveStore::SetInt("lastplayedlevel", buildIndex);
    _isMaxLevelReached = SaveStore::GetInt("ismaxreached", 0);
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
    if (_sceneIndex == totalLevels) {
        // After the last level the order starts again at level 1.
        SaveStore::SetInt("ismaxreached", 0);
        SaveStore::SetInt("lastplayedlevel", 1);
        platform::SceneManager::LoadScene(SaveStore::GetInt("lastplayedlevel"));
        return;
    }
    platform::SceneManager::LoadScene(_sceneIndex + 1);
}

void LevelManager::LevelSave() {
    SaveStore::SetInt("Level", _sceneIndex + 1);
}
