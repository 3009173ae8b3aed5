#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <string_view>

namespace platform {
class Text;
} // namespace platform

// A short line over the screen that tells the player why something they pressed cannot happen
// now, shown for `seconds` of game time. It says "No video available right now" whenever a
// rewarded offer is taken with no ad to show (the service hub's hook); other pieces may Show()
// their own line.
class Notice : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<Notice>& t);
    static inline platform::Ref<Notice> instance;

    static constexpr std::string_view kNoVideo = "No video available right now";

    platform::Ref<platform::Text> label;
    float seconds = 2.f;

    void Show(std::string_view text);
    void Hide();
    bool isShown() const;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    platform::Subscription _noVideo;
    float _left = 0.f;
};
