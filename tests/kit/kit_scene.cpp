/*
 * Builds small test levels as JSON text, has the level parser turn them into live objects and
 * drives the engine frame by frame. The string helpers each return one JSON object; load joins
 * them with the player rig, and loadLevel wraps the lot in a document, parses it against the
 * shared registry and builds it in the engine. Reported shots and hits collect in the fixture as
 * frames run. A level has to be loaded before objects are looked up or frames are expected to move
 * them.
 */
#include "kit_scene.h"

#include <cstdio>

#include "platform/audio/audio_system.h"
#include "platform/core/camera.h"
#include "platform/level/scene_document.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace kit_scene {

// Built on the first call and kept for the whole process, so the pointer each engine is given
// stays valid from test to test. A class a level names has to be added here.
platform::ClassRegistry& registry() {
  static platform::ClassRegistry r = [] {
    platform::ClassRegistry reg;
    platform::registerPhysicsClasses(reg);
    platform::registerCameraClass(reg);
    kit::registerKitClasses(reg);
    reg.add<TriggerCounter>("TriggerCounter");
    reg.add<Tally>("Tally");
    reg.add<EyeFollower>("EyeFollower");
    return reg;
  }();
  return r;
}

namespace {

// %g drops trailing zeros, so {0, -0.5, 0} becomes [0, -0.5, 0]. The values must be finite, since
// JSON has no spelling for infinity or NaN.
std::string vec(Vec3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "[%g, %g, %g]", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
  return buf;
}

// The path and class are pasted in without escaping, so they can't hold quotes or backslashes.
std::string ref(const std::string& path, const std::string& cls) {
  return R"({"path": ")" + path + R"(", "class": ")" + cls + R"("})";
}

// ", " + fields, when there are any.
std::string more(const std::string& fields) { return fields.empty() ? "" : ", " + fields; }

std::string rig(const RigOptions& o) {
  const std::string input = ref("/Player", "InputState");
  // The text starts with a comma because it continues the Main Camera object after its components.
  // Without weapons it is empty, and the vitals' weaponObj below becomes null instead of a path to
  // nothing.
  const std::string weapons = o.weapons
                                  ? R"(,
      "children": [{"name": "Weapons", "components": [
        {"class": "PlayerArsenal", "fields": {"input": )" +
                                        input + R"(, "vitals": )" + ref("/Player", "PlayerVitals") +
                                        R"(, "owner": "/Player")" + more(o.arsenal) + R"(}},
        {"class": "WeaponSway", "fields": {"input": )" +
                                        input + R"(}}],
        "children": [
          {"name": "Pistol", "components": [{"class": "WeaponState", "fields": {"weaponName": "Pistol")" +
                                        more(o.pistol) + R"(}}]},
          {"name": "Knife", "components": [{"class": "WeaponState", "fields": {"weaponName": "Knife",
            "melee": true, "meleeSwingDelay": 0.3, "damage": 40, "fireInterval": 0.5)" +
                                        more(o.knife) + R"(}}]}]}])"
                                  : "";
  // Player and CameraRig refer to each other by path, so neither order of the two could put every
  // target before its user.
  return R"(
    {"name": "Player", "tag": "Player", "layer": 11, "position": )" +
         vec(o.at) + R"(,
     "components": [
       {"class": "CharacterController", "fields": {"radius": 0.3, "height": 2, "center": [0, 1, 0]}},
       {"class": "InputState"},
       {"class": "PlayerMotor", "fields": {"capsule": )" +
         ref("/Player", "CharacterController") + R"(, "input": )" + input + R"(,
          "look": )" +
         ref("/CameraRig", "LookController") +
         R"(, "leanObject": "/Player/LeanPoint",
          "leanCollider": )" +
         ref("/Player/LeanPoint", "SphereCollider") + more(o.motor) + R"(}},
       {"class": "PlayerVitals", "fields": {"input": )" +
         input + R"(, "motor": )" + ref("/Player", "PlayerMotor") + R"(, "weaponObj": )" +
         (o.weapons ? std::string("\"") + kWeapons + "\"" : std::string("null")) + more(o.vitals) +
         R"(}},
       {"class": "CharacterHealth", "fields": {"destroyDelay": -1)" +
         more(o.health) + R"(}},
       {"class": "AimBob", "fields": {"input": )" +
         input + R"(}}],
     "children": [
       {"name": "LeanPoint", "layer": 11, "position": [0, 1.6, 0],
        "components": [{"class": "SphereCollider", "fields": {"radius": 0.2}}]},
       {"name": "Body", "components": [{"class": "BodyModel", "fields": {"look": )" +
         ref("/CameraRig", "LookController") + R"(}}]}]},
    {"name": "CameraRig", "rotation": [0, )" +
         std::to_string(o.yaw) + R"(, 0],
     "components": [
       {"class": "LookController", "fields": {"input": )" +
         input + more(o.look) + R"(}},
       {"class": "ViewAnimValues", "fields": {"motor": )" +
         ref("/Player", "PlayerMotor") + R"(}},
       {"class": "EyeFollower", "fields": {"motor": )" +
         ref("/Player", "PlayerMotor") + R"(}}],
     "children": [{"name": "Main Camera", "tag": "MainCamera",
       "components": [{"class": "Camera"}])" +
         weapons + R"(}]})";
}

}  // namespace

void EyeFollower::update() {
  const kit::PlayerMotor* m = motor.get();
  if (!m) return;
  const platform::GameObject& body = m->gameObject();
  // The lean goes along the body's right, not the view's, so pitch can't tilt it. With the feet at
  // the origin, unturned, an eye height of 1.6 and a lean of 0.3 give (0.3, 1.6, 0). Only the
  // position is written; the rotation stays with LookController.
  gameObject().setPosition(body.position() + Vec3{0, m->eyeHeight, 0} +
                           body.right() * m->leanOffset);
}

std::string box(const std::string& name, Vec3 center, Vec3 size, const std::string& extra) {
  // Here extra is further components, placed after the collider in the array, whereas in target it
  // is further fields of CharacterHealth.
  return R"({"name": ")" + name + R"(", "position": )" + vec(center) +
         R"(, "components": [{"class": "BoxCollider", "fields": {"size": )" + vec(size) + "}}" +
         more(extra) + "]}";
}

std::string triggerBox(const std::string& name, Vec3 center, Vec3 size) {
  return R"({"name": ")" + name + R"(", "position": )" + vec(center) +
         R"(, "components": [{"class": "BoxCollider", "fields": {"size": )" + vec(size) +
         R"(, "isTrigger": true}}, {"class": "TriggerCounter"}]})";
}

// Centred half its height below zero: -0.5 + 1/2 puts the top at y = 0.
std::string floorBox() { return box("Floor", {0, -0.5f, 0}, {100, 1, 100}); }

std::string lever(const std::string& name, Vec3 at, bool trigger, bool enabled) {
  // No size is given, so the collider keeps its default. The enabled flag goes to the Tally alone;
  // the collider stays on either way.
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(at.x) + ", " +
         std::to_string(at.y) + ", " + std::to_string(at.z) +
         R"(], "components": [{"class": "BoxCollider", "fields": {"isTrigger": )" +
         (trigger ? "true" : "false") + R"(}}, {"class": "Tally", "enabled": )" +
         (enabled ? "true" : "false") + "}]}";
}

std::string target(const std::string& name, Vec3 at, float health, const std::string& extra) {
  // The collider's centre is raised by half its height, so the given position is the target's
  // foot: at y = 0 it spans 0 to 2.
  return R"({"name": ")" + name + R"(", "position": )" + vec(at) +
         R"(, "components": [{"class": "BoxCollider", "fields": {"size": [1, 2, 1], "center": [0, 1, 0]}},
      {"class": "CharacterHealth", "fields": {"health": )" +
         std::to_string(health) + more(extra) + "}}]}";
}

KitScene::KitScene() : input_(std::make_shared<platform::ScriptedInput>()) {
  platform::EngineConfig config;
  config.registry = &registry();
  engine_ = std::make_unique<platform::Engine>(std::move(config));
  platform::installPhysics(*engine_);
  platform::installAudio(*engine_);
  engine_->input().setSource(input_);
  // The callbacks hold this fixture's address and append in the order of the reports; nothing here
  // empties the lists between loads.
  engine_->observer().shot = [this](const platform::ShotReport& s) { shots_.push_back(s); };
  engine_->observer().hit = [this](const platform::HitReport& h) { hits_.push_back(h); };
}

KitScene::~KitScene() = default;

void KitScene::loadLevel(const std::string& objectsJson) {
  platform::level::ProjectSettings project;
  // The rig uses the first two tags, so they must stay in this list.
  project.tags = {"Player", "MainCamera", "Flesh"};
  platform::level::LevelError error;
  const auto doc = platform::level::SceneDocument::parse(
      R"({"objects": [)" + objectsJson + "]}", "kit_scene.json", project, registry(), &error);
  // A failed assertion leaves only this function, before anything is built; the calling test
  // carries on.
  ASSERT_TRUE(doc) << error.toString();
  engine_->beginSceneBuild();
  doc->build(*engine_);
  engine_->endSceneBuild();
}

void KitScene::load(const std::string& objects, const RigOptions& rig) {
  // The comma is left out when there are no other objects, as JSON allows no empty element. The
  // qualifier is needed because the parameter hides the function of the same name.
  loadLevel(objects + (objects.empty() ? "" : ",") + kit_scene::rig(rig));
}

void KitScene::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->runFrame(1.0 / 60);
}

void KitScene::tap(const std::string& button) {
  press(button);
  frames(1);
  // The release shows only in a frame run after it, so the second frame lets a following tap count
  // as a new press.
  release(button);
  frames(1);
}

platform::GameObject& KitScene::object(const std::string& path) {
  platform::GameObject* o = engine_->findPath(path);
  if (!o) ADD_FAILURE() << "no object at " << path;
  return *o;
}

bool KitScene::logged(const std::string& text) const {
  for (const auto& l : engine_->log().lines())
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace kit_scene
