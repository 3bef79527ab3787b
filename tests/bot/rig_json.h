#pragma once
// The player rig as level-file JSON, for the levels the bot tests write: the player (capsule,
// input, motor, vitals, health, aim bob, a lean point and the body model) and the camera
// rig (look, view animation, the main camera with its controller, and the weapons: a
// pistol and a knife), the same as the sample campaign's levels carry.

#include <string>

namespace bot_test {

// A component reference {"path": ..., "class": ...}.
std::string reference(const std::string& path, const std::string& cls);

// The "Player" and "CameraRig" objects, feet at (x, 0, z), facing `yaw`. `viewChildren`:
// further children of "/CameraRig/Main Camera" (look scripts), comma separated, or "".
std::string playerRigJson(float x, float z, float yaw, const std::string& viewChildren = "");

}  // namespace bot_test
