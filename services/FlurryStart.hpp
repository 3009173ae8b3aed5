#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <string>

// The Flurry reporter: builds the client on its first frame, sets the user up, sends two
// start-up test events, and reports each level start, completion and failure as a timed event.
// The API key and the start-up events' names are service settings.
class FlurryStart : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<FlurryStart>& t);

    static inline platform::Ref<FlurryStart> instance;

    std::string FLURRY_API_KEY;

    FlurryStart();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LevelStarted(const std::string& LevelNumber);
    void LevelCompleted(const std::string& LevelNumber);
    void LevelFailed(const std::string& LevelNumber);

private:
    void report(const char* event, const std::string& level);
};
