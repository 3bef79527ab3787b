#pragma once
// The touch-input layer's names for the player's controls. The window maps keyboard, mouse
// and on-screen controls onto them; scripts press them by name.

namespace kit {

// Buttons. Crouch and Prone toggle the stance when pressed; Sprint, Aim and the leans act
// while held; the camera button matters both as a press and as a hold.
inline constexpr const char* kUseButton = "Use";
inline constexpr const char* kFireButton = "Fire";
inline constexpr const char* kAimButton = "Aim";
inline constexpr const char* kJumpButton = "Jump";
inline constexpr const char* kCrouchButton = "Crouch";
inline constexpr const char* kProneButton = "Prone";
inline constexpr const char* kSprintButton = "Sprint";
inline constexpr const char* kLeanLeftButton = "LeanLeft";
inline constexpr const char* kLeanRightButton = "LeanRight";
inline constexpr const char* kCameraButton = "Camera";
inline constexpr const char* kGrenadeButton = "Grenade";
inline constexpr const char* kMeleeButton = "Melee";
inline constexpr const char* kReloadButton = "Reload";
inline constexpr const char* kNextWeaponButton = "NextWeapon";
inline constexpr const char* kOrderButton = "Order";

// Axes. Move: -1..1, right and forward positive. Look: degrees of view turn this frame,
// right and up positive (a source sets them every frame it has motion, 0 otherwise).
inline constexpr const char* kMoveXAxis = "Horizontal";
inline constexpr const char* kMoveYAxis = "Vertical";
inline constexpr const char* kLookXAxis = "Look X";
inline constexpr const char* kLookYAxis = "Look Y";
inline constexpr const char* kScrollAxis = "Mouse Scroll Wheel";

}  // namespace kit
