#pragma once
// Scenes the game loads by a fixed name; every other scene name comes from level data.

namespace game {

// The main menu.
inline constexpr const char* kMainMenuScene = "level0";
// Level selection over the three chapters.
inline constexpr const char* kLevelSelectScene = "MenuLevel";

}  // namespace game
