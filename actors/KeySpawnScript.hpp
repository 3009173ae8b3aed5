#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

// Places one key somewhere on top of an area of the level after a delay.
class KeySpawnScript : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<KeySpawnScript>& t);

    // Its collider's bounds are the area.
    platform::Ref<platform::GameObject> keySpawnArea;
    float keySpawnTimer = 0.f;
    bool isKeySpawn = false;

    void Update() override;
};
