#pragma once

#include <memory>

namespace platform {

// Base of everything a reference can point at (scene objects, components, assets). It carries
// a lifetime token, so references held elsewhere can tell when their target is gone instead of
// dangling.
class Object {
public:
    Object() : alive_(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::weak_ptr<char> lifetime() const { return alive_; }

private:
    std::shared_ptr<char> alive_;
};

} // namespace platform
