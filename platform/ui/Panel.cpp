/*
 * Keeps the list of panels switched on and carries out backing out of one. A panel enters the list
 * in OnEnable and leaves it in OnDisable, so the list keeps the order of switching on, which need
 * not be the drawing order.
 */
#include "platform/ui/Panel.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "platform/ui/Button.hpp"

namespace platform {

COIL_REGISTER_COMPONENT(Panel)

namespace {

std::vector<Ref<Panel>>& registry() {
    static std::vector<Ref<Panel>> panels;
    return panels;
}

bool usable(const Button* b) {
    return b && b->isActiveAndEnabled() && b->interactable;
}

} // namespace

void Panel::Reflect(TypeBuilder<Panel>& t) {
    t.field("firstSelected", &Panel::firstSelected)
        .field("backButton", &Panel::backButton)
        .method("Back", &Panel::Back);
}

// Uses the same button test as Back(), so a hidden or non-interactable back button does not count
// here either.
bool Panel::takesBack() const {
    return usable(backButton.get()) || onBack.listenerCount() > 0;
}

// The button's click runs first, then the onBack listeners; a panel with both gets both.
void Panel::Back() {
    if (Button* b = backButton.get(); usable(b)) {
        b->Click();
    }
    onBack.Invoke();
}

void Panel::OnEnable() {
    registry().push_back(Ref<Panel>(this));
}

void Panel::OnDisable() {
    std::erase_if(registry(), [this](const Ref<Panel>& p) { return !p || p.get() == this; });
}

std::vector<Panel*> Panel::active() {
    auto& all = registry();
    // Drops references whose panel is gone, so the pointers handed out are not null.
    std::erase_if(all, [](const Ref<Panel>& p) { return !p; });
    std::vector<Panel*> out;
    out.reserve(all.size());
    for (const auto& p : all) {
        out.push_back(p.get());
    }
    return out;
}

} // namespace platform
