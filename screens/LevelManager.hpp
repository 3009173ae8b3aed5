#pragma once

#include "level/LevelLink.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {
class Text;
}

// Remembers which level was entered last, writes the continue point when a level is won, and
// loads the following level when the player moves on, starting again at level 1 after the last.
class LevelManager : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<LevelManager>& t);
    static inline platform::Ref<LevelManager> instance;

    int totalLevels = 5;
    int _sceneIndex = 0;
    int _nextSceneIndex = 0;
    int _isMaxLevelReached = 0;
    platform::Ref<platform::Text> levelText;
    platform::Ref<platform::Text> nextLevelText;

    void NextLevel();
    void LevelCheck();
    void LevelSave();
    int GetCurrentLevel() const { return _sceneIndex; }

    void Awake() override;
    void Start() override;

private:
    LevelLink _level;
};
