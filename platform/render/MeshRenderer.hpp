#pragma once

#include "platform/render/Renderer.hpp"

namespace platform {

// A rigid lit primitive.
class MeshRenderer : public Renderer {
public:
    static void Reflect(TypeBuilder<MeshRenderer>& t);
};

} // namespace platform
