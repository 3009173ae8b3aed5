/*
 * Opens a gate once, either when the level's gateOpenAsked event names this object or straight
 * from Start for an end gate. OpenGate switches the animators on and, without isAnim, starts the
 * Sink coroutine that lowers the children in turn. Separately, Update keeps the counter label in
 * step with the front entry of the level's gateList.
 */
#include "actors/bridge.hpp"

#include "level/GameManager.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/ui/Text.hpp"

COIL_REGISTER_COMPONENT(bridge)

void bridge::Reflect(platform::TypeBuilder<bridge>& t) {
    t.field("canStart", &bridge::canStart)
        .field("isAnim", &bridge::isAnim)
        .field("anim", &bridge::anim)
        .field("text", &bridge::text)
        .field("nextText", &bridge::nextText)
        .field("isEnd", &bridge::isEnd)
        .method("OpenGate", &bridge::OpenGate);
}

void bridge::Awake() {
    _level.open([this](GameManager& gm) {
        _level.hold(gm.events.gateOpenAsked.subscribe([this](platform::GameObject& gate) {
            // The event reaches every subscribed gate, so each one answers only to its own object.
            if (&gate == &gameObject()) {
                OpenGate();
            }
        }));
    });
}

void bridge::OnDestroy() {
    _level.close();
}

void bridge::Start() {
    // The animators must be off before the end gate opens below: in the other order this loop
    // would stop what OpenGate had just started.
    for (const auto& a : anim) {
        if (platform::Animator* controller = a.get()) {
            controller->setEnabled(false);
        }
    }
    if (isEnd) {
        OpenGate();
    }
}

void bridge::OpenGate() {
    // Despite its name, canStart records that the gate has opened; a second request must not start
    // another Sink over the first.
    if (canStart) {
        return;
    }
    if (isAnim) {
        if (GameManager* gm = GameManager::Instance.get()) {
            gm->SnakePhysicsOn();
        }
    }
    for (const auto& a : anim) {
        if (platform::Animator* controller = a.get()) {
            controller->setEnabled(true);
        }
    }
    if (!isAnim) {
        StartCoroutine(Sink());
    }
    canStart = true;
    if (platform::Text* label = nextText.get()) {
        label->gameObject().SetActive(true);
    }
}

platform::Routine bridge::Sink() {
    // The parts as they are when the gate opens; one that is removed meanwhile is skipped.
    std::vector<platform::Ref<platform::GameObject>> parts;
    for (platform::GameObject* part : gameObject().children()) {
        parts.emplace_back(part);
    }
    for (const auto& p : parts) {
        if (platform::GameObject* part = p.get()) {
            platform::Tween::LocalMoveY(*part, kSunkHeight, kSinkTime)
                .SetEase(platform::Ease::InOutBounce);
        }
        // The wait also runs for a removed part, so part i always starts about i * 0.1 s in. As
        // each move lasts 0.5 s, neighbouring parts overlap.
        co_await platform::wait_seconds(kSinkInterval);
    }
}

void bridge::Update() {
    platform::Text* label = text.get();
    if (isEnd || !label) {
        return;
    }
    GameManager* gm = GameManager::Instance.get();
    if (!gm || gm->gateList.empty()) {
        return;
    }
    platform::GameObject* group = gm->gateList.front().get();
    // A group that no longer exists counts as zero and shows "X0", while an empty gateList returns
    // earlier and leaves the last text standing.
    const std::size_t left = group ? group->childCount() : 0;
    // Written only when it changes: the label keeps its text between frames.
    _shown = "X" + std::to_string(left);
    if (label->text != _shown) {
        label->text = _shown;
    }
}
