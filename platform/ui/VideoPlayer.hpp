#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/ui/UiEvent.hpp"

namespace platform {

class VideoClip;

// Plays a video clip in game time; in the window it shows a placeholder panel in its
// object's rectangle. Plays on activation when playOnAwake is set; a looping player keeps
// going, another stops at the end. Setting `clip` while playing starts the new clip from 0.
class VideoPlayer : public Component {
public:
    static void Reflect(TypeBuilder<VideoPlayer>& t);

    VideoClip* clip = nullptr;
    bool playOnAwake = true;
    bool isLooping = true;
    float playbackSpeed = 1.f;

    // Raised each time the clip reaches its end.
    UiEvent loopPointReached;

    void Play();
    void Pause();
    void Stop();
    bool isPlaying() const { return playing_; }
    double time() const { return time_; }
    double length() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool playing_ = false;
    double time_ = 0.0;
    const VideoClip* playingClip_ = nullptr;
};

} // namespace platform
