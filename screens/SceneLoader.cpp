/*
 * Picks the next level name from two queues of level numbers and saves what remains. Start builds
 * the queues and, once an order has begun, replaces them with the saved ones. Each Load method
 * then takes a front entry, or a random one from the full list when its queue is empty, puts the
 * result in levelName and calls SaveQueues.
 */
#include "screens/SceneLoader.hpp"

#include "level/SaveKeys.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/TypeRegistry.hpp"

#include <algorithm>

COIL_REGISTER_COMPONENT(SceneLoader)

void SceneLoader::Reflect(platform::TypeBuilder<SceneLoader>& t) {
    t.field("withoutGaintLevelsMain", &SceneLoader::withoutGaintLevelsMain,
            platform::FieldRange::atLeast(1))
        .field("totalLevels", &SceneLoader::totalLevels, platform::FieldRange::atLeast(0))
        .field("levelName", &SceneLoader::levelName)
        .method("LoadNormalLevels", &SceneLoader::LoadNormalLevels)
        .method("LoadWithoutGaintLevels", &SceneLoader::LoadWithoutGaintLevels);
}

namespace {
void removeFirst(std::vector<int>& list, int value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) {
        list.erase(it);
    }
}
} // namespace

void SceneLoader::Start() {
    // The numbers stop one short of totalLevels: with 6, the lists hold 1 to 5 and the names
    // Level1 to Level5.
    for (int k = 1; k <= totalLevels - 1; ++k) {
        normalLevelsMain.push_back(k);
        normalLevelsChange.push_back(k);
        levelNameMain.push_back("Level" + std::to_string(k));
    }
    withoutGaintLevelsChange.insert(withoutGaintLevelsChange.end(), withoutGaintLevelsMain.begin(),
                                    withoutGaintLevelsMain.end());
    if (SaveKeys::started.Get()) {
        // A saved number that names no level of this build would make a pick name nothing.
        normalLevelsChange = SaveKeys::normallevel.GetIn(1, totalLevels - 1);
        withoutGaintLevelsChange = SaveKeys::withoutgaintlevel.GetIn(1, totalLevels - 1);
    }
}

void SceneLoader::LoadNormalLevels() {
    int p = 0;
    if (!normalLevelsChange.empty()) {
        p = normalLevelsChange.front();
        removeFirst(normalLevelsChange, p);
        // The level leaves both queues, so its other variant is not queued later. From {1, 2, 3}
        // and {2, 3}, the first pick is 1 and the second is 2, leaving {3} in both.
        removeFirst(withoutGaintLevelsChange, p);
    } else if (!normalLevelsMain.empty()) {
        p = normalLevelsMain[static_cast<std::size_t>(
            platform::Random::Range(0, static_cast<int>(normalLevelsMain.size())))];
    }
    // Level p has its name at index p - 1. With nothing to pick p is still 0, and levelName keeps
    // its former value.
    if (p >= 1 && p <= static_cast<int>(levelNameMain.size())) {
        levelName = levelNameMain[static_cast<std::size_t>(p - 1)];
    }
    SaveQueues();
}

void SceneLoader::LoadWithoutGaintLevels() {
    int p = 0;
    if (!withoutGaintLevelsChange.empty()) {
        p = withoutGaintLevelsChange.front();
        withoutGaintLevelsChange.erase(withoutGaintLevelsChange.begin());
        // The normal queue gives up its front entry, whatever level it holds.
        if (!normalLevelsChange.empty()) {
            normalLevelsChange.erase(normalLevelsChange.begin());
        }
    } else if (!withoutGaintLevelsMain.empty()) {
        p = withoutGaintLevelsMain[static_cast<std::size_t>(
            platform::Random::Range(0, static_cast<int>(withoutGaintLevelsMain.size())))];
    }
    if (p >= 1 && p <= static_cast<int>(levelNameMain.size())) {
        levelName = "WithoutGaint" + levelNameMain[static_cast<std::size_t>(p - 1)];
    }
    SaveQueues();
}

void SceneLoader::SaveQueues() {
    // From now on Start takes the saved queues instead of fresh ones.
    SaveKeys::started.Set(true);
    SaveKeys::normallevel.Set(normalLevelsChange);
    SaveKeys::withoutgaintlevel.Set(withoutGaintLevelsChange);
}
