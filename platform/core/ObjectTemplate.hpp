#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class GameObject;
class Scene;

// A stored scene object of which copies are spawned. The builder creates the copy's objects,
// components and field values in the given scene at its top level, without running any hook;
// spawning (Engine::Instantiate) places the copy and then runs its creation and activation.
class ObjectTemplate {
public:
    using Builder = std::function<GameObject*(Scene&)>;

    ObjectTemplate() = default;
    ObjectTemplate(std::string name, Builder builder)
        : name_(std::move(name)), builder_(std::make_shared<Builder>(std::move(builder))) {}

    const std::string& name() const { return name_; }
    explicit operator bool() const { return builder_ != nullptr; }
    GameObject* build(Scene& scene) const { return builder_ ? (*builder_)(scene) : nullptr; }

private:
    std::string name_;
    std::shared_ptr<const Builder> builder_;
};

} // namespace platform
