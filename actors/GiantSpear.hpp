#pragma once

#include "actors/ThrownWeapon.hpp"
#include "platform/core/TypeInfo.hpp"

// The boss's hammer: launched at the boss's ground marker as soon as there is one, landing on it
// half a second later. It knocks body segments off the snake it hits, and every landing (on the
// snake, the marker or the ground) removes the marker and leaves its explosion.
class GiantSpear : public ThrownWeapon {
public:
    static void Reflect(platform::TypeBuilder<GiantSpear>& t);

    void OnTriggerEnter(platform::GameObject& other) override;

protected:
    const platform::GameObject* Aim() const override;

private:
    void HitSnake(platform::GameObject& other);
};
