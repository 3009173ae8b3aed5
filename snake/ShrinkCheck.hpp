#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

// On a segment's first child: the segment is being pulled to the shrink point. On a "Shrink"
// trigger: one past the position of the last segment to pull.
class ShrinkCheck : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<ShrinkCheck>& t);

    bool isShrink = false;
    int id = 0;
};
