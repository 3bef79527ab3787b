#pragma once
// The player rig as level-file JSON, for the levels the bot tests write: the player (capsule,
// input, motor, vitals, health, aim bob, a lean point and the body model) and the camera
// rig (look, view animation, the main camera with its controller, and the weapons: a
// pistol and a knife), the same as the sample campaign's levels carry.

#include <string>

namespace bot_test {

// A component reference {"path": ..., "class": ...}.
std::string reference(const std::string& path, const std::string& cls);

// The "Player" and "CameraRig" objects, feet at (x, y, z), facing `yaw`. `viewChildren`:
// further children of "/CameraRig/Main Camera" (look scripts), comma separated, or "".
// `playerExtra`: further components of the player, each with its leading comma.
std::string playerRigJson(float x, float z, float yaw, const std::string& viewChildren = "",
                          float y = 0, const std::string& playerExtra = "");

// A non-player character at (x, y, z) on the characters' layer (10): a navigation agent, a moving
// body, a capsule, an animator with the gaits and the attack, a weapon, health (whose `onDeath` is
// `deathBindings`, a JSON list) and the behaviour with `aiFields` (JSON object members, or "").
std::string npcJson(const std::string& name, const std::string& tag, float x, float z,
                    const std::string& aiFields, const std::string& deathBindings = "[]",
                    float y = 0);

}  // namespace bot_test
