#include "app/GameSetup.hpp"

#include "platform/animation/AnimationSystem.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/content/ContentLoader.hpp"
#include "platform/core/Engine.hpp"
#include "platform/input/InputSystem.hpp"
#include "platform/navigation/NavigationWorld.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/render/RenderSystem.hpp"
#include "platform/render/Window.hpp"
#include "platform/tween/TweenSystem.hpp"
#include "platform/ui/UiSystem.hpp"

namespace app {

void GameSetup::addSubsystems(platform::Engine& engine, platform::Window* window, bool sound) {
    // The render system pumps the window's events at the start of a frame, so it comes before
    // input; it is the only one that draws (step 8).
    engine.addSubsystem(std::make_unique<platform::RenderSystem>(window));
    auto& input = engine.addSubsystem(std::make_unique<platform::InputSystem>());
    auto& ui = engine.addSubsystem(std::make_unique<platform::UiSystem>());
    auto& physics = engine.addSubsystem(std::make_unique<platform::PhysicsWorld>());
    // The game's layer matrix: the head and mouth (layer 0) pass through the snake's own body
    // segments (8) and through the crowd (12); the segments pass through each other.
    physics.IgnoreLayerCollision(0, 8);
    physics.IgnoreLayerCollision(8, 8);
    physics.IgnoreLayerCollision(0, 12);
    engine.addSubsystem(std::make_unique<platform::NavigationWorld>());
    engine.addSubsystem(std::make_unique<platform::AnimationSystem>());
    engine.addSubsystem(std::make_unique<platform::TweenSystem>());
    engine.addSubsystem(sound ? platform::AudioSystem::createWindowed()
                              : platform::AudioSystem::createHeadless());
    if (window) {
        input.attachWindow(*window);
        ui.attachWindow(*window);
    }
}

bool GameSetup::loadContent(platform::Engine& engine, std::string& error) {
    platform::ContentLoader content;
    platform::Status installed = content.install(engine);
    if (!installed) {
        error = installed.message() + "\n";
        return false;
    }
    return true;
}

} // namespace app
