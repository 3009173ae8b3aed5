#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <string>

// The Facebook reporter: initialises the client on creation (or logs an app activation when it
// already is), and sends each level start, completion and failure as an app event of the same
// name with the level as "LevelName", once the client is initialised.
class FaceBookScript : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<FaceBookScript>& t);

    static inline platform::Ref<FaceBookScript> instance;

    void Awake() override;
    void OnDestroy() override;

    void InitCallback();

    void LevelStarted(const std::string& LevelNumber);
    void LevelCompleted(const std::string& LevelNumber);
    void LevelFailed(const std::string& LevelNumber);

private:
    void report(const char* event, const std::string& level);
};
