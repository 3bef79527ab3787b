#pragma once
// The window's own camera for a scene that no player moves by input (no player, or one
// without the shooter kit's motor): "Look X" turns it about the vertical and "Horizontal"
// and "Vertical" fly it over the ground relative to where it looks, through everything. It
// moves in the window's real time, so a paused game can still be looked round.

#include "front/camera_choice.h"

namespace platform {
class Input;
}  // namespace platform

namespace front {

inline constexpr float kFreeCameraSpeed = 8.0f;  // metres per second

// `seconds`: the real time of this frame.
void fly(Camera& camera, const platform::Input& input, float seconds);

}  // namespace front
