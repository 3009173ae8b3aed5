#pragma once

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {

class Camera;

// Shows, in the object's rectangle, the picture that a camera rendering to a texture drew in
// the last frame (a 3D view inside the HUD: a turning model in a shop, say), tinted by `color`.
// Without a window, or before the camera has drawn, it shows nothing.
class RawImage : public Component {
public:
    static void Reflect(TypeBuilder<RawImage>& t);

    Ref<Camera> source;
    Color color = Color::white();
    // Takes taps (a tap on it is over the UI and does not reach the game).
    bool raycastTarget = true;
};

} // namespace platform
