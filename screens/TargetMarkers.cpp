#include "screens/TargetMarkers.hpp"

#include "level/GameManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/OffScreenIndicator.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Text.hpp"
#include "screens/HudBand.hpp"
#include "screens/Ui.hpp"

#include <algorithm>

COIL_REGISTER_COMPONENT(TargetMarkers)

void TargetMarkers::Reflect(platform::TypeBuilder<TargetMarkers>& t) {
    t.field("fewLeft", &TargetMarkers::fewLeft, platform::FieldRange::atLeast(0))
        .field("color", &TargetMarkers::color)
        .field("size", &TargetMarkers::size, platform::FieldRange::above(0));
}

namespace {

bool shown(const platform::Ref<platform::GameObject>& o) {
    return o && o->activeInHierarchy();
}

// Window pixels per reference pixel of the canvas the component sits under.
float unitOf(const platform::GameObject& o) {
    for (const platform::GameObject* at = &o; at; at = at->parent()) {
        if (const auto* canvas = at->GetComponent<platform::Canvas>()) {
            return canvas->scaleFactor();
        }
    }
    return 1.f;
}

} // namespace

// From the first touch to the end of the level: the HUD's play group shows the level's own
// amounts (the first touch swaps them in for the totals), and neither a victory nor a defeat is
// on its way.
bool TargetMarkers::Playing() const {
    const GameManager* gm = GameManager::Instance.get();
    const Ui* ui = Ui::instance.get();
    if (!gm || !ui || !shown(ui->inGameUi) || !ui->goldText ||
        !ui->goldText->gameObject().activeInHierarchy()) {
        return false;
    }
    return !gm->isVictory && !gm->isLevelFailed && gm->_victoryRuns == 0 && gm->_defeatRuns == 0;
}

void TargetMarkers::LateUpdate() {
    _now.clear();
    if (Playing()) {
        const GameManager& gm = *GameManager::Instance.get();
        const bool few = gm.TargetCount() <= fewLeft;
        const HudBand* band = HudBand::instance.get();
        const float inset = band ? band->pixels() : 0.f;
        const float unit = unitOf(gameObject());
        for (const auto* holder : {&gm.targetHolder, &gm._firstSessionHolder,
                                   &gm._secondSessionHolder, &gm._thirdSessionHolder}) {
            if (platform::GameObject* h = holder->get(); h && h->activeInHierarchy()) {
                for (platform::GameObject* target : h->children()) {
                    Mark(*target, few, inset, unit);
                }
            }
        }
    }
    // Usually the same markers as the last frame, in the same order: nothing to switch off.
    bool same = _now.size() == _marked.size();
    for (std::size_t i = 0; same && i < _now.size(); ++i) {
        same = _marked[i].get() == _now[i];
    }
    if (!same) {
        Drop(_now);
    }
}

void TargetMarkers::OnDisable() {
    _now.clear();
    Drop(_now);
}

void TargetMarkers::Mark(platform::GameObject& target, bool few, float inset, float unit) {
    if (!target.activeInHierarchy()) {
        return;
    }
    // Usually the target marked in this place last frame: its marker is still its first one, as
    // components are only ever added after the others.
    platform::OffScreenIndicator* marker = nullptr;
    if (const std::size_t place = _now.size(); place < _marked.size()) {
        if (platform::OffScreenIndicator* last = _marked[place].get();
            last && &last->gameObject() == &target) {
            marker = last;
        }
    }
    if (!marker) {
        marker = target.GetComponent<platform::OffScreenIndicator>();
    }
    if (!marker) {
        marker = &target.AddComponent<platform::OffScreenIndicator>();
    }
    marker->color = color;
    marker->size = size * unit;
    marker->edgeMargin = size * unit;
    marker->topInset = inset;
    marker->onScreen = few;
    marker->setEnabled(true);
    _now.push_back(marker);
}

// Switches off the markers of the last frame that are not in `keep`, and keeps `keep`.
void TargetMarkers::Drop(const std::vector<platform::OffScreenIndicator*>& keep) {
    _sorted.assign(keep.begin(), keep.end());
    std::sort(_sorted.begin(), _sorted.end());
    for (const auto& ref : _marked) {
        platform::OffScreenIndicator* marker = ref.get();
        if (marker && !std::binary_search(_sorted.begin(), _sorted.end(), marker)) {
            marker->setEnabled(false);
        }
    }
    _marked.assign(keep.begin(), keep.end());
}
