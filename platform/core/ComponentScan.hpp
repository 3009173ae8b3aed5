#pragma once

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

// Every object of the active scene and the survivors that holds a T, with its first T, in
// scene order: what a walk with GetComponent<T> over every object finds, hidden and removed
// objects included. The walk is repeated only when the engine's structure changed, so a tool
// that asks every frame pays for the walk once per change, not once per frame.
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
            engine.forEachObject([this](GameObject& o) {
                if (T* c = o.GetComponent<T>()) {
                    found_.emplace_back(&o, c);
                }
            });
            version_ = engine.structureVersion();
        }
        return found_;
    }

private:
    std::uint64_t version_ = 0;
    std::vector<Entry> found_;
};

} // namespace platform
