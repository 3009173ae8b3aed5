#include "snake/LessonHints.hpp"

#include "level/GameManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "screens/Ui.hpp"
#include "snake/SnakeMovement.hpp"

COIL_REGISTER_COMPONENT(LessonHints)

void LessonHints::Reflect(platform::TypeBuilder<LessonHints>& t) {
    t.field("startHint", &LessonHints::startHint)
        .field("coilHint", &LessonHints::coilHint)
        .field("coilAfter", &LessonHints::coilAfter, platform::FieldRange::atLeast(1))
        .field("praiseHint", &LessonHints::praiseHint)
        .field("hintSeconds", &LessonHints::hintSeconds, platform::FieldRange::atLeast(0));
}

void LessonHints::Awake() {
    // A kill by the body is the moment the coil lesson has been learnt.
    _level.open([this](GameManager& gm) {
        _level.hold(gm.events.killShown.subscribe([this](int) { _killed = true; }));
    });
}

void LessonHints::Update() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        return;
    }
    const bool over = gm->isVictory || gm->isLevelFailed;
    if (_hideAt >= 0.f && (over || platform::Time::time() >= _hideAt)) {
        hide();
    }
    if (over || _step >= 3) {
        return;
    }
    const SnakeMovement* snake = SnakeMovement::instance.get();
    // The snake's started flag: set by the touch that begins play.
    if (!snake || !snake->isAbilitiesDisabled) {
        return;
    }
    if (_step == 0) {
        show(startHint);
        _step = 1;
        return;
    }
    if (_killed) {
        show(praiseHint);
        _step = 3;
        return;
    }
    const int taken = gm->totalSessionChildCount - gm->TargetCount();
    if (_step == 1 && taken >= coilAfter) {
        show(coilHint);
        _step = 2;
    }
}

void LessonHints::LateUpdate() {
    // The screen takes its prompt down by a timer of its own (a delayed call, run before this
    // step): a hint still due goes straight back up, before the frame is drawn.
    if (_hideAt < 0.f) {
        return;
    }
    GameManager* gm = GameManager::Instance.get();
    const Ui* ui = Ui::instance.get();
    const platform::GameObject* line = ui ? ui->tutorialText.get() : nullptr;
    if (gm && line && !line->activeSelf()) {
        gm->events.promptShown.emit(_shown);
    }
}

void LessonHints::show(const std::string& text) {
    GameManager* gm = GameManager::Instance.get();
    if (text.empty() || !gm) {
        return;
    }
    _shown = text;
    gm->events.promptShown.emit(_shown);
    _hideAt = platform::Time::time() + hintSeconds;
}

void LessonHints::hide() {
    _hideAt = -1.f;
    _shown.clear();
    if (Ui* ui = Ui::instance.get()) {
        ui->TutDisable();
    }
}
