#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

#include <string>

// The attribution reporter. Connects on its first frame and again whenever the game comes back
// to the foreground; its level reports are class-wide and need no component in the scene. The
// API key is a service setting.
class TenjinManager : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<TenjinManager>& t);

    static void LevelStart(const std::string& level);
    static void LevelCompleted(const std::string& level);
    static void LevelFailed(const std::string& level);

    void Start() override;
    void Update() override;

private:
    static void connect();
    static void send(const char* event, const std::string& level);

    unsigned long long resumesSeen_ = 0;
};
