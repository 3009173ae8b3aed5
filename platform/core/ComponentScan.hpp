#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

// Every object of the active scene and the survivors that holds a T, with its first T, in
// scene order: what a walk with GetComponent<T> over every object finds, hidden and removed
// objects included. The look is repeated only when the engine's structure changed, so a tool
// that asks every frame pays for it once per change, not once per frame; and it goes over the
// engine's components of the classes that are a T, not over every object of the scene.
template <class T> class ComponentScan {
public:
    using Entry = std::pair<GameObject*, T*>;

    const std::vector<Entry>& found() {
        if (!Engine::exists()) {
            found_.clear();
            version_ = 0;
            return found_;
        }
        Engine& engine = Engine::current();
        if (engine.structureVersion() != version_) {
            found_.clear();
            if (engine.findHolders(&isT, holders_)) {
                for (const auto& [o, c] : holders_) {
                    found_.emplace_back(o, component_cast<T>(c));
                }
            } else {
                engine.forEachObject([this](GameObject& o) {
                    if (T* c = o.GetComponent<T>()) {
                        found_.emplace_back(&o, c);
                    }
                });
            }
            version_ = engine.structureVersion();
        }
        return found_;
    }

private:
    static bool isT(Component& c) { return component_cast<T>(&c) != nullptr; }

    std::uint64_t version_ = 0;
    std::vector<Entry> found_;
    std::vector<std::pair<GameObject*, Component*>> holders_;
};

} // namespace platform
