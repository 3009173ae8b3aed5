#pragma once

#include <array>
#include <string_view>

// The scene tags that the game's code looks objects up by or compares on contact, each named
// as the scenes spell it. `coil check` reports a tag of All that no object of the content
// carries, so code and content cannot drift apart unnoticed.
struct GameTags {
    static constexpr std::string_view Head = "Head";             // the snake head
    static constexpr std::string_view Body = "Body";             // the snake's body mesh
    static constexpr std::string_view Shead = "Shead";           // the head's mesh
    static constexpr std::string_view SnakeMouth = "SnakeMouth"; // the suction zone
    static constexpr std::string_view JoyStick = "JoyStick";
    static constexpr std::string_view MainCamera = "MainCamera";
    static constexpr std::string_view Target = "Target"; // the target holder
    // The three target groups of a level played in stages (the second spelled so).
    static constexpr std::string_view FirstSession = "FirstSession";
    static constexpr std::string_view SeccondSession = "SeccondSession";
    static constexpr std::string_view ThirdSession = "ThirdSession";
    static constexpr std::string_view Diamond = "Diamond";
    static constexpr std::string_view Gold = "Gold";
    static constexpr std::string_view Key = "Key";
    static constexpr std::string_view LevelFinish = "LevelFinish"; // the end of a pole level
    static constexpr std::string_view Shrink = "Shrink";
    static constexpr std::string_view block = "block";
    static constexpr std::string_view Enemy = "Enemy";
    static constexpr std::string_view Finish = "Finish";                 // finish-line levels
    static constexpr std::string_view upper = "upper";                   // the top of a pole
    static constexpr std::string_view EnemySnakeHead = "EnemySnakeHead"; // enemy snakes
    static constexpr std::string_view End = "End";               // the top of the finish pole
    static constexpr std::string_view GiantCrush = "GiantCrush"; // the giant figure's body
    static constexpr std::string_view Player = "Player";         // the snake's body segments
    // The ground marker of a boss level: where the boss's next hammer is to land.
    static constexpr std::string_view PredictedPos = "PredictedPos";

    static constexpr std::array All = {
        Head,       Body,       Shead,        SnakeMouth,     JoyStick,
        MainCamera, Target,     FirstSession, SeccondSession, ThirdSession,
        Diamond,    Gold,       Key,          LevelFinish,    Shrink,
        block,      Enemy,      Finish,       upper,          EnemySnakeHead,
        End,        GiantCrush, Player,       PredictedPos};
};
