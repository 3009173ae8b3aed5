/*
 * Runs the cycle that follows a boss's death and decides when the level is won. CrushScript raises
 * isBossDead; Update answers by scheduling ActivateMinions, which shows the minions and starts the
 * timer. When that runs out, Update draws them to rejoinPos until DisableJoining counts them and
 * Calculation builds a new boss, whose death can start the cycle again. The flags isBossDead,
 * isTimerStarted and isMinionJoining pass control from one phase to the next, and an emptied
 * holder ends the level through Victory.
 */
#include "actors/BossLevelBehaviour.hpp"

#include "level/GameManager.hpp"
#include "screens/AudioManager.hpp"
#include "screens/Ui.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/MathUtil.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/ParticleSystem.hpp"

#include <string>

COIL_REGISTER_COMPONENT(BossLevelBehaviour)

namespace {
constexpr float kReleaseDelay = 0.5f;
constexpr float kRejoinSpeed = 5.f;
constexpr float kRejoinTime = 2.f;
constexpr float kVictoryDelay = 2.f;

void play(const platform::Ref<platform::ParticleSystem>& effect) {
    if (platform::ParticleSystem* p = effect.get()) {
        p->Play();
    }
}
} // namespace

void BossLevelBehaviour::Reflect(platform::TypeBuilder<BossLevelBehaviour>& t) {
    // The strings given to Invoke in this class are method names registered here, so the two have
    // to change together.
    t.field("minionsHolder", &BossLevelBehaviour::minionsHolder)
        .required()
        .field("isBossDead", &BossLevelBehaviour::isBossDead)
        .field("timer", &BossLevelBehaviour::timer)
        .field("_refTimer", &BossLevelBehaviour::_refTimer)
        .field("isTimerStarted", &BossLevelBehaviour::isTimerStarted)
        .field("isMinionJoining", &BossLevelBehaviour::isMinionJoining)
        .field("Boss", &BossLevelBehaviour::Boss)
        .required()
        .field("isVictory", &BossLevelBehaviour::isVictory)
        .field("maxMinionCount", &BossLevelBehaviour::maxMinionCount)
        .field("counter", &BossLevelBehaviour::counter)
        .field("rejoinPos", &BossLevelBehaviour::rejoinPos)
        .required()
        .field("minionJoiningEffect", &BossLevelBehaviour::minionJoiningEffect)
        .field("minionActivatedEffect", &BossLevelBehaviour::minionActivatedEffect)
        .method("ActivateMinions", &BossLevelBehaviour::ActivateMinions)
        .method("DisableJoining", &BossLevelBehaviour::DisableJoining)
        .method("Victory", &BossLevelBehaviour::Victory)
        .method("Calculation", &BossLevelBehaviour::Calculation);
}

void BossLevelBehaviour::Awake() {
    instance = this;
}

void BossLevelBehaviour::Start() {
    _minions.clear();
    if (platform::GameObject* holder = minionsHolder.get()) {
        for (platform::GameObject* minion : holder->children()) {
            _minions.emplace_back(minion);
        }
        // Taken once, so a later boss is still sized against the full starting count, not against
        // the previous round's survivors.
        maxMinionCount = static_cast<int>(_minions.size());
        holder->SetActive(false);
    }
    // Keeps the configured length, because `timer` itself is counted down and is reloaded from
    // here for the next round.
    _refTimer = timer;
}

// A minion killed or swallowed this frame is still a child until the frame's removals; it no
// longer counts as a survivor.
int BossLevelBehaviour::Survivors() const {
    const platform::GameObject* holder = minionsHolder.get();
    if (!holder) {
        return 0;
    }
    int n = 0;
    for (const platform::GameObject* minion : holder->children()) {
        n += minion->isDestroyed() ? 0 : 1;
    }
    return n;
}

void BossLevelBehaviour::Update() {
    platform::GameObject* holder = minionsHolder.get();
    if (!holder) {
        return;
    }
    // isVictory makes this run once, although the holder stays empty on the following frames.
    if (holder->childCount() == 0 && !isVictory) {
        if (Ui* ui = Ui::instance.get()) {
            if (platform::GameObject* confetti = ui->confettiEffect.get()) {
                confetti->SetActive(true);
            }
        }
        if (AudioManager* audio = AudioManager::Instance.get()) {
            audio->Blast();
            audio->StopBg();
        }
        Invoke("Victory", kVictoryDelay);
        isVictory = true;
    }
    if (isBossDead) {
        Invoke("ActivateMinions", kReleaseDelay);
        // Cleared at once so that one death schedules a single release.
        isBossDead = false;
    }
    const float dt = platform::Time::deltaTime();
    if (isTimerStarted) {
        timer -= dt;
        if (timer <= 0.f) {
            isTimerStarted = false;
            timer = _refTimer;
            isMinionJoining = true;
        }
    }
    if (isMinionJoining) {
        if (const platform::GameObject* point = rejoinPos.get()) {
            const glm::vec3 to = point->position();
            for (platform::GameObject* minion : holder->children()) {
                minion->setPosition(
                    platform::moveTowards(minion->position(), to, kRejoinSpeed * dt));
            }
        }
        // Scheduled on every joining frame, so about two seconds' worth of calls queue up; the
        // first to fire ends the joining and the rest return at its flag check.
        Invoke("DisableJoining", kRejoinTime);
    }
}

void BossLevelBehaviour::ActivateMinions() {
    play(minionActivatedEffect);
    if (platform::GameObject* holder = minionsHolder.get()) {
        holder->SetActive(true);
    }
    isTimerStarted = true;
}

void BossLevelBehaviour::DisableJoining() {
    if (!isMinionJoining) {
        return;
    }
    play(minionJoiningEffect);
    // The count has to be stored before Calculation, which takes the boss's size from `counter`.
    counter = Survivors();
    Calculation();
    if (platform::GameObject* holder = minionsHolder.get()) {
        holder->SetActive(false);
    }
    isMinionJoining = false;
}

void BossLevelBehaviour::Calculation() {
    const int n = counter;
    const int m = maxMinionCount;
    // No survivor means no new boss; the win itself comes from Update once the holder has no
    // children.
    if (n <= 0 || n > m) {
        platform::Log::write("LevelCompleted");
        return;
    }
    const platform::GameObject* holder = minionsHolder.get();
    platform::Log::write("Counter = " + std::to_string(n));
    platform::Log::write("childCount = " +
                         std::to_string(holder ? static_cast<int>(holder->childCount()) : 0));
    const platform::GameObject* point = rejoinPos.get();
    const glm::vec3 at = point ? point->position() : gameObject().position();
    platform::GameObject* boss = Boss ? platform::Engine::current().Instantiate(
                                            Boss, at, glm::quat(1.f, 0.f, 0.f, 0.f), &gameObject())
                                      : nullptr;
    const char* size = "Very Small";
    float scale = 0.7f;
    // The bands are counted down from the starting number: with m = 20, 15 to 20 left is Large, 10
    // to 14 Med, 5 to 9 Small and 1 to 4 Very Small. With m at 6 or below, any survivor gives
    // Large.
    if (n >= m - 5) {
        size = "Large";
        // 0 stands for leaving the model at the template's own size, since only a scale above 0 is
        // applied below.
        scale = 0.f;
    } else if (n >= m - 10) {
        size = "Med";
        scale = 1.5f;
    } else if (n >= m - 15) {
        size = "Small";
        scale = 1.f;
    }
    platform::Log::write(size);
    if (platform::GameObject* model = boss ? boss->child(0) : nullptr; model && scale > 0.f) {
        model->setLocalScale(glm::vec3(scale));
    }
}

void BossLevelBehaviour::Victory() {
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->Victory();
    }
}
