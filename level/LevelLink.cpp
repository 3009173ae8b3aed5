/*
 * Subscriptions held here are tied to one GameManager at a time.
 */
#include "level/LevelLink.hpp"

#include "level/GameManager.hpp"

void LevelLink::open(Connect connect) {
    // Opening again starts afresh, so no earlier connect function or handler survives.
    close();
    connect_ = std::move(connect);
    waiting_ = GameManager::Awakened.subscribe([this](GameManager& gm) { attach(gm); });
    if (GameManager* gm = GameManager::Instance.get()) {
        attach(*gm);
    }
}

void LevelLink::hold(platform::Subscription subscription) {
    held_.push_back(std::move(subscription));
}

void LevelLink::close() {
    waiting_.reset();
    held_.clear();
    connect_ = nullptr;
}

void LevelLink::attach(GameManager& gm) {
    // Without this, attaching again would leave earlier handlers running.
    held_.clear();
    connect_(gm);
}
