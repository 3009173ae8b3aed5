#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <vector>

namespace platform {
class ParticleSystem;
} // namespace platform

// The end of a boss level: a killed boss breaks into its minions, which run free for `timer`
// seconds and then run back together to re-form the boss, the larger the more of them are left;
// the level is won once no minion is left.
class BossLevelBehaviour : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<BossLevelBehaviour>& t);
    static inline platform::Ref<BossLevelBehaviour> instance;

    platform::Ref<platform::GameObject> minionsHolder;
    bool isBossDead = false;
    float timer = 10.f;
    float _refTimer = 0.f;
    bool isTimerStarted = false;
    bool isMinionJoining = false;
    platform::ObjectTemplate Boss;
    bool isVictory = false;
    int maxMinionCount = 0;
    int counter = 0;
    platform::Ref<platform::GameObject> rejoinPos;
    platform::Ref<platform::ParticleSystem> minionJoiningEffect;
    platform::Ref<platform::ParticleSystem> minionActivatedEffect;
    // The minions the level started with.
    std::vector<platform::Ref<platform::GameObject>> _minions;

    void ActivateMinions();
    void DisableJoining();
    void Victory();
    void Calculation();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    int Survivors() const;
};
