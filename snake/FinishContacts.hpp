#pragma once

namespace platform {
class GameObject;
}

class SnakeMovement;

// The snake head's contacts with the pieces that end or lift a stretch: the finish pole's top
// ("End"), the giant figure ("GiantCrush"), the climbing pole's top ("upper") and the finish
// line of a giant-crush level ("Finish"), and the final pop that follows it. Each call answers
// whether the touched object was one of them (and so has been dealt with).
class FinishContacts {
public:
    static bool Collision(SnakeMovement& snake, platform::GameObject& other);
    static bool Trigger(SnakeMovement& snake, platform::GameObject& other);
    static void FinalPop();
};
