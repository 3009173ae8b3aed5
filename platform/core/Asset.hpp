#pragma once

#include "platform/core/Object.hpp"

#include <string>

namespace platform {

// A named piece of content shared by scenes: a material, sprite, sound clip, animation clip...
// Each kind names itself (`kind()`), which is how content files and fields refer to it.
class Asset : public Object {
public:
    explicit Asset(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    virtual const char* kind() const = 0;

private:
    std::string name_;
};

} // namespace platform
