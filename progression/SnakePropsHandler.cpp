/*
 * Dresses the playing snake from the saved choice. Start gathers the models, reads the saved index
 * and hands it to Wear; SnakeAccessories also sets the index and calls Wear through the static
 * reference when a gift is given during play.
 */
#include "progression/SnakePropsHandler.hpp"

#include "level/SaveKeys.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"

#include <string>

COIL_REGISTER_COMPONENT(SnakePropsHandler)

void SnakePropsHandler::Reflect(platform::TypeBuilder<SnakePropsHandler>& t) {
    t.field("propHolder", &SnakePropsHandler::propHolder)
        .field("snakePropIndex", &SnakePropsHandler::snakePropIndex);
}

void SnakePropsHandler::Awake() {
    instance = this;
}

void SnakePropsHandler::OnDestroy() {
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void SnakePropsHandler::Start() {
    props.clear();
    if (platform::GameObject* holder = propHolder.get()) {
        for (platform::GameObject* prop : holder->children()) {
            props.emplace_back(prop);
        }
    }
    snakePropIndex = SaveKeys::SelectedSnakeIndexAccess.Get(-1);
    // With 5 models the valid positions are 0 to 4, so a saved 5 is logged and becomes -1.
    if (snakePropIndex >= static_cast<int>(props.size())) {
        platform::Log::write("Snake: the worn accessory " + std::to_string(snakePropIndex) +
                             " is not on this snake; none is worn");
        snakePropIndex = -1;
    }
    Wear(snakePropIndex);
}

void SnakePropsHandler::Wear(int index) {
    for (std::size_t k = 0; k < props.size(); ++k) {
        if (platform::GameObject* prop = props[k].get()) {
            // One pass both hides the old model and shows the new one; -1 matches no position.
            prop->SetActive(static_cast<int>(k) == index);
        }
    }
}
