/*
 * Keeps a playback position for a clip and moves it on by scaled game time each Update. Play,
 * Pause and Stop change the playing flag and position, while playingClip_ remembers which clip the
 * position belongs to, so a swapped clip is noticed.
 */
#include "platform/ui/VideoPlayer.hpp"

#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/ui/VideoClip.hpp"

#include <cmath>

namespace platform {

COIL_REGISTER_COMPONENT(VideoPlayer)

void VideoPlayer::Reflect(TypeBuilder<VideoPlayer>& t) {
    t.field("clip", &VideoPlayer::clip)
        .field("playOnAwake", &VideoPlayer::playOnAwake)
        .field("isLooping", &VideoPlayer::isLooping)
        .field("playbackSpeed", &VideoPlayer::playbackSpeed)
        .method("Play", &VideoPlayer::Play)
        .method("Pause", &VideoPlayer::Pause)
        .method("Stop", &VideoPlayer::Stop);
}

double VideoPlayer::length() const {
    return clip ? static_cast<double>(clip->length()) : 0.0;
}

void VideoPlayer::Play() {
    // Play after Pause resumes where it was; a different clip or a finished one starts at 0.
    if (playingClip_ != clip || time_ >= length()) {
        time_ = 0.0;
        playingClip_ = clip;
    }
    playing_ = clip != nullptr;
}

void VideoPlayer::Pause() {
    playing_ = false;
}

void VideoPlayer::Stop() {
    playing_ = false;
    time_ = 0.0;
}

void VideoPlayer::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

void VideoPlayer::OnDisable() {
    Stop();
}

void VideoPlayer::Update() {
    if (clip != playingClip_) {
        time_ = 0.0;
        playingClip_ = clip;
        playing_ = playing_ && clip;
    }
    if (!playing_ || !clip) {
        return;
    }
    const double len = length();
    time_ += static_cast<double>(Time::deltaTime()) * static_cast<double>(playbackSpeed);
    if (len > 0.0 && time_ >= len) {
        if (isLooping) {
            // The overshoot is carried into the next round: 6.1 s into a 6 s clip becomes 0.1 s.
            time_ = std::fmod(time_, len);
        } else {
            time_ = len;
            playing_ = false;
        }
        loopPointReached.Invoke();
    }
}

} // namespace platform
