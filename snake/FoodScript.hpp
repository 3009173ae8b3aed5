#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeInfo.hpp"

// A food item, eaten by touching it with the head.
class FoodScript : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<FoodScript>& /*t*/) {}
    void OnTriggerEnter(platform::GameObject& other) override;
};
