/*
 * Handles the snake's contacts at the end of a level and where a ladder is left. Collision and
 * Trigger go by the tag of the touched object, set flags on the shared GameManager and
 * DiamondScript, and return true when the contact was theirs. FinalPop is the closing step, which
 * brings on the bridge and the pop effects. Shared objects may be absent, and the steps that need
 * them are then skipped.
 */
#include "snake/FinishContacts.hpp"

#include "actors/DiamondScript.hpp"
#include "actors/LadderScript.hpp"
#include "actors/WayPoint.hpp"
#include "actors/bridge.hpp"
#include "level/GameManager.hpp"
#include "level/GameTags.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "screens/AudioManager.hpp"
#include "screens/Ui.hpp"
#include "snake/SnakeMovement.hpp"

namespace {

template <class Fn> void audio(Fn&& cue) {
    if (AudioManager* a = AudioManager::Instance.get()) {
        cue(*a);
    }
}

void show(const platform::Ref<platform::GameObject>& object, bool visible) {
    if (platform::GameObject* o = object.get()) {
        o->SetActive(visible);
    }
}

constexpr float kFinalPopDelay = 0.1f;

} // namespace

bool FinishContacts::Collision(SnakeMovement& /*snake*/, platform::GameObject& other) {
    GameManager* gm = GameManager::Instance.get();
    DiamondScript* end = DiamondScript::instance.get();
    if (other.CompareTag(GameTags::End)) {
        if (end) {
            end->isRotating = false;
        }
        audio([](AudioManager& a) { a.DiamondCatch(); });
        if (gm) {
            gm->isLevelEnd = true;
        }
        return true;
    }
    if (other.CompareTag(GameTags::GiantCrush)) {
        // The squeeze starts once: a head still touching the figure (a level whose snake is not
        // hidden) must not start it again after it has ended, which would burst the figure twice.
        if (end && end->isStoppedByFigure) {
            // isStoppedByFigure, raised further down, marks that the squeeze has begun; the
            // repeated touch still counts as handled.
            return true;
        }
        if (Ui* ui = Ui::instance.get()) {
            show(ui->barmeter, true);
        }
        if (gm) {
            show(gm->snake, false);
        }
        if (end) {
            show(end->snakeAnimatedPrefab, true);
            end->isStoppedByFigure = true;
        }
        if (gm) {
            gm->stopSnake = true;
        }
        if (end) {
            end->isCrushObject = true;
            end->ChangeRed();
        }
        return true;
    }
    return false;
}

bool FinishContacts::Trigger(SnakeMovement& snake, platform::GameObject& other) {
    GameManager* gm = GameManager::Instance.get();
    if (other.CompareTag(GameTags::upper)) {
        if (auto* body = snake.gameObject().GetComponent<platform::Rigidbody>()) {
            // Sets the whole group of constraints at once: height and rotation are held, while x
            // and z stay free for moving over the ground.
            body->setConstraints(platform::RigidbodyConstraints::FreezePositionY |
                                 platform::RigidbodyConstraints::FreezeRotation);
        }
        // The ladder state is cleared in both objects before the joystick is shown, so steering
        // does not come back with a ladder still recorded.
        if (LadderScript* pole = LadderScript::instance.get()) {
            pole->isRotating = false;
        }
        if (gm) {
            gm->isLadderRotation = false;
            gm->ladderObject = nullptr;
            gm->iscontrollsDisabled = false;
        }
        if (Ui* ui = Ui::instance.get()) {
            show(ui->joystickCanvas, true);
        }
        return true;
    }
    // With either flag off, the touch falls through to false as if no tag had matched.
    if (other.CompareTag(GameTags::Finish) && gm && gm->isFinishLineEnabled && gm->isGiantCrush) {
        platform::GameObject* holder = gm->targetHolder.get();
        // People still under targetHolder hold the finish back: with one left the touch is handled
        // but changes nothing, with none the ending starts. A person caught by EatScript is
        // parented to the mouth and so has left this count.
        if (!holder || holder->childCount() > 0) {
            return true;
        }
        gm->stopSnake = true;
        audio([](AudioManager& a) { a.Blast(); });
        if (WayPoint* path = other.GetComponent<WayPoint>()) {
            path->setEnabled(true);
        }
        if (Ui* ui = Ui::instance.get()) {
            show(ui->confettiEffect, true);
        }
        if (DiamondScript* end = DiamondScript::instance.get()) {
            end->_isEnabled = true;
        }
        // The pop is asked for by name on the snake, so this string has to change together with
        // the method's name there.
        snake.Invoke("FinalPop", kFinalPopDelay);
        platform::Log::write("Hit");
        return true;
    }
    return false;
}

// Without a DiamondScript nothing happens, as both the bridge and the effects are reached through
// it; a missing bridge alone still lets the effects show.
void FinishContacts::FinalPop() {
    DiamondScript* end = DiamondScript::instance.get();
    if (!end) {
        return;
    }
    if (bridge* b = end->bridgeScript.get()) {
        b->setEnabled(true);
    }
    show(end->popEffects, true);
}
