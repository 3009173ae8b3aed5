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
    setLayerMatrix(engine.addSubsystem(std::make_unique<platform::PhysicsWorld>()));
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

void GameSetup::setLayerMatrix(platform::PhysicsWorld& physics) {
    constexpr int kLevel = GameLayers::Default;
    constexpr int kBody = GameLayers::SnakeBody;
    constexpr int kCrowd = GameLayers::Swallowable;
    constexpr int kMouth = GameLayers::Mouth;
    constexpr int kHead = GameLayers::Head;
    // The head and the mouth pass through the snake's own segments, and the segments through
    // each other; the segments still meet the level's hazards and gates.
    physics.IgnoreLayerCollision(kHead, kBody);
    physics.IgnoreLayerCollision(kMouth, kBody);
    physics.IgnoreLayerCollision(kBody, kBody);
    physics.IgnoreLayerCollision(kHead, kMouth);
    // The head and the level pieces pass through the crowd; only the mouth takes people.
    physics.IgnoreLayerCollision(kHead, kCrowd);
    physics.IgnoreLayerCollision(kLevel, kCrowd);
}

bool GameSetup::loadContent(platform::Engine& engine, std::string& error, int ahead) {
    platform::ContentLoader content;
    platform::Status installed = content.install(engine, ahead);
    if (!installed) {
        error = installed.message() + "\n";
        return false;
    }
    return true;
}

} // namespace app
