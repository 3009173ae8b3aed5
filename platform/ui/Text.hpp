#pragma once

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

#include <string>

namespace platform {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A text label, drawn inside the object's rectangle.
class Text : public Component {
public:
    static void Reflect(TypeBuilder<Text>& t);

    std::string text;
    float fontSize = 40.f; // reference pixels
    Color color = Color::white();
    TextAnchor alignment = TextAnchor::MiddleCenter;
    // A dark outline keeps labels readable over the 3D scene.
    bool outline = true;
    // Labels let taps through unless asked otherwise.
    bool raycastTarget = false;
};

} // namespace platform
