#pragma once

// The layers of the game's scene objects, by what they hold. Scenes give every object its layer
// number; code, the physics layer matrix and the navigation settings name them through these.
struct GameLayers {
    // The level's pieces: hazards, pick-ups, blocks, gates (the layer an object has unless a
    // scene gives it another).
    static constexpr int Default = 0;
    // The snake's body segments: what the side rays of crowd members look for.
    static constexpr int SnakeBody = 8;
    // The two layers that stop an object carrying Velocity dead (what they hold is the scenes').
    static constexpr int VelocityStop = 9;
    static constexpr int VelocityStop2 = 10;
    // The ground of the levels: what the head's ray stands on and the navigation mesh is baked
    // from.
    static constexpr int Ground = 11;
    // The crowd members that the mouth can swallow.
    static constexpr int Swallowable = 12;
    // The mouth and its suction zone: each rides a kinematic body of its own, so what they touch
    // reaches them and never the head.
    static constexpr int Mouth = 13;
    // The bodies that an explosion pushes (props that fly apart).
    static constexpr int Pushable = 14;
    // Bridges and decks the snake rides on (its head's ground mask holds them) but the crowd's
    // navigation leaves out, so no one walks across a bridge whose gate is still shut.
    static constexpr int Walkway = 17;
    // The snake's head: a layer of its own, so the head passes through its own segments while
    // the segments still meet the level's hazards.
    static constexpr int Head = 15;

    // Layer masks (bit n for layer n) holding only the one layer.
    static constexpr int GroundMask = 1 << Ground;
    static constexpr int SnakeBodyMask = 1 << SnakeBody;
};
