#pragma once

#include "level/LevelLink.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/TypeInfo.hpp"

#include <string>
#include <vector>

namespace platform {
class Animator;
class Text;
} // namespace platform

// A gate or bridge of a staged level: closed until the targets of its gate group are gone
// (the level opens it through its gate list), then its animations play and, unless it opens by
// animation only, its parts sink into the ground one after another. A counter over it tells
// how many of the next gate group are left; an end gate opens as soon as it starts.
class bridge : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<bridge>& t);

    // Where the parts sink to, in their parent's space, and how.
    static constexpr float kSunkHeight = -0.4323728f;
    static constexpr float kSinkTime = 0.5f;
    static constexpr float kSinkInterval = 0.1f;

    bool canStart = false;
    bool isAnim = false;
    std::vector<platform::Ref<platform::Animator>> anim;
    platform::Ref<platform::Text> text;
    platform::Ref<platform::Text> nextText;
    bool isEnd = false;

    void OpenGate();
    platform::Routine Sink();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    LevelLink _level;
    std::string _shown;
};
