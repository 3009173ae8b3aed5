#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

#include <string>
#include <vector>

// A persisted level order for picking levels by number: a queue consumed in order, then random
// picks, with a second queue for the variants played without giants. Loads nothing itself.
class SceneLoader : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<SceneLoader>& t);

    std::vector<int> normalLevelsMain;
    std::vector<int> withoutGaintLevelsMain;
    std::vector<std::string> levelNameMain;
    std::vector<int> normalLevelsChange;
    std::vector<int> withoutGaintLevelsChange;
    int totalLevels = 0;
    std::string levelName;

    void LoadNormalLevels();
    void LoadWithoutGaintLevels();

    void Start() override;

private:
    void SaveQueues();
};
