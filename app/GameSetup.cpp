#include "app/GameSetup.hpp"

#include "platform/core/Engine.hpp"

namespace app {

void GameSetup::addSubsystems(platform::Engine& /*engine*/, bool /*window*/) {}

bool GameSetup::loadContent(platform::Engine& /*engine*/, std::string& error) {
    error = "content loading is not available yet";
    return false;
}

} // namespace app
