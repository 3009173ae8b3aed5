#include "app/GameSetup.hpp"

#include "level/GameLayers.hpp"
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
    // The game's layer matrix: the head and mouth pass through the snake's own body segments
    // and through the crowd; the segments pass through each other.
    physics.IgnoreLayerCollision(GameLayers::Default, GameLayers::SnakeBody);
    physics.IgnoreLayerCollision(GameLayers::SnakeBody, GameLayers::SnakeBody);
    physics.IgnoreLayerCollision(GameLayers::Default, GameLayers::Swallowable);
    engine.addSubsystem(std::make_unique<platform::NavigationWorld>())
        .setGroundLayers(GameLayers::GroundMask);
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
    platform::FaultList faults;
    if (!content.install(engine, faults)) {
        error = faults.text();
        return false;
    }
    return true;
}

} // namespace app
