#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <vector>

// The accessory the snake wears in play: the children of `propHolder` are the accessory models
// in shop order, and the one saved as worn is shown (none for -1).
class SnakePropsHandler : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<SnakePropsHandler>& t);
    static inline platform::Ref<SnakePropsHandler> instance;

    platform::Ref<platform::GameObject> propHolder;
    std::vector<platform::Ref<platform::GameObject>> props;
    int snakePropIndex = -1;

    // Shows accessory `index` alone; any other value shows none.
    void Wear(int index);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
