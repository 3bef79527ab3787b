/*
 * Builds level JSON by pasting strings and numbers into fixed templates, without parsing or
 * escaping anything. The player rig comes out as two root objects joined by a comma, and a
 * character as one, so both fit straight into a level's "objects" list. The components find each
 * other through path and class references, which makes the object names in the templates part of
 * the wiring. Whatever a caller passes in must already be valid JSON for the place it lands in.
 */
#include "rig_json.h"

#include <sstream>

namespace bot_test {

// Both strings go in as they are; a quote or backslash in either would break the level file.
std::string reference(const std::string& path, const std::string& cls) {
  return R"({"path": ")" + path + R"(", "class": ")" + cls + R"("})";
}

// The camera rig is a root object of its own, not a child of the player, so position and yaw are
// written to both. It starts 1.6 m above the feet, the height of the lean point: with y = 2 the
// camera is at 3.6.
std::string playerRigJson(float x, float z, float yaw, const std::string& viewChildren, float y,
                          const std::string& playerExtra) {
  // These three are used in several places below. They hold the root names "Player" and
  // "CameraRig", so renaming an object in the template means changing them and the literal paths
  // too.
  const std::string input = reference("/Player", "InputState");
  const std::string look = reference("/CameraRig", "LookController");
  const std::string motor = reference("/Player", "PlayerMotor");
  std::ostringstream o;
  // `playerExtra` follows the last component directly and must bring its own comma. `viewChildren`
  // comes before "Weapons", so its comma is added here, and only when there is something to
  // separate.
  o << R"({"name": "Player", "tag": "Player", "layer": 11, "position": [)" << x << ", " << y << ", "
    << z << R"(], "rotation": [0, )" << yaw << R"(, 0], "components": [
      {"class": "CharacterController", "fields": {"radius": 0.3, "height": 2, "center": [0, 1, 0]}},
      {"class": "InputState"},
      {"class": "PlayerMotor", "fields": {"capsule": )"
    << reference("/Player", "CharacterController") << R"(, "input": )" << input << R"(, "look": )"
    << look << R"(, "leanObject": "/Player/LeanPoint", "leanCollider": )"
    << reference("/Player/LeanPoint", "SphereCollider") << R"(}},
      {"class": "PlayerVitals", "fields": {"weaponObj": "/CameraRig/Main Camera/Weapons", "input": )"
    << input << R"(, "motor": )" << motor << R"(, "health": )"
    << reference("/Player", "CharacterHealth") << R"(}},
      {"class": "CharacterHealth", "fields": {"destroyDelay": -1}},
      {"class": "AimBob", "fields": {"input": )"
    << input << R"(}})" << playerExtra << R"(],
    "children": [
      {"name": "LeanPoint", "layer": 11, "position": [0, 1.6, 0],
       "components": [{"class": "SphereCollider", "fields": {"radius": 0.2}}]},
      {"name": "Body", "components": [{"class": "BodyModel", "fields": {"look": )"
    << look << R"(}}]}
    ]},
    {"name": "CameraRig", "position": [)"
    << x << ", " << y + 1.6f << ", " << z << R"(], "rotation": [0, )" << yaw
    << R"(, 0], "components": [
      {"class": "LookController", "fields": {"input": )"
    << input << R"(}},
      {"class": "ViewAnimValues", "fields": {"motor": )"
    << motor << R"(}}],
    "children": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [
        {"class": "Camera"},
        {"class": "CameraControl", "fields": {"playerObj": "/Player", "weaponObj": "/CameraRig/Main Camera/Weapons", "clipMask": 8193}},
        {"class": "AudioListener"}],
       "children": [)"
    << viewChildren << (viewChildren.empty() ? "" : ",") << R"(
        {"name": "Weapons", "components": [
          {"class": "PlayerArsenal", "fields": {"input": )"
    << input << R"(, "vitals": )" << reference("/Player", "PlayerVitals")
    << R"(, "owner": "/Player"}},
          {"class": "WeaponSway", "fields": {"input": )"
    << input << R"(}}],
         "children": [
          {"name": "Pistol", "components": [{"class": "WeaponState", "fields": {"weaponName": "Pistol"}}]},
          {"name": "Knife", "components": [{"class": "WeaponState", "fields": {"weaponName": "Knife", "melee": true, "meleeSwingDelay": 0.3, "damage": 40, "fireInterval": 0.5, "magazineSize": 0, "ammo": 0, "reserveAmmo": 0}}]}
        ]}
      ]}
    ]})";
  return o.str();
}

// `aiFields` may be empty because it lands between braces. `deathBindings` is the whole value of
// "onDeath", so an empty string would leave the JSON invalid; no bindings is "[]".
std::string npcJson(const std::string& name, const std::string& tag, float x, float z,
                    const std::string& aiFields, const std::string& deathBindings, float y) {
  std::ostringstream o;
  // AnimState alone picks the state: 0 Idle, 1 Walk, 2 Run, 3 Attack, each reachable from any
  // state. Since canTransitionToSelf is false, a value that stays the same does not start its
  // state again. The agent and the capsule share a radius of 0.4, so the width used for finding a
  // way matches the body.
  o << R"({"name": ")" << name << R"(", "tag": ")" << tag << R"(", "layer": 10, "position": [)" << x
    << ", " << y << ", " << z << R"(], "components": [
        {"class": "NavMeshAgent", "fields": {"radius": 0.4}},
        {"class": "Rigidbody"},
        {"class": "CapsuleCollider", "fields": {"center": [0, 1, 0], "radius": 0.4}},
        {"class": "Animator", "fields": {"parameters": [{"name": "AnimState", "type": "Int"}, {"name": "Attack", "type": "Trigger"}],
          "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Walk", "length": 1, "loop": true}, {"name": "Run", "length": 0.6, "loop": true}, {"name": "Attack", "length": 0.7}],
          "transitions": [
            {"from": "Any", "to": "Idle", "canTransitionToSelf": false, "duration": 0.1, "conditions": [{"parameter": "AnimState", "mode": "Equals", "threshold": 0}]},
            {"from": "Any", "to": "Walk", "canTransitionToSelf": false, "duration": 0.1, "conditions": [{"parameter": "AnimState", "mode": "Equals", "threshold": 1}]},
            {"from": "Any", "to": "Run", "canTransitionToSelf": false, "duration": 0.1, "conditions": [{"parameter": "AnimState", "mode": "Equals", "threshold": 2}]},
            {"from": "Any", "to": "Attack", "canTransitionToSelf": false, "duration": 0.1, "conditions": [{"parameter": "AnimState", "mode": "Equals", "threshold": 3}]}],
          "defaultState": "Idle"}},
        {"class": "NpcWeapon", "fields": {"damage": 10, "fireInterval": 0.5}},
        {"class": "CharacterHealth", "fields": {"health": 100, "destroyDelay": 0.5, "onDeath": )"
    << deathBindings << R"(}},
        {"class": "AI", "fields": {)"
    << aiFields << "}}]}";
  return o.str();
}

}  // namespace bot_test
