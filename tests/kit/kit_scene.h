#pragma once
// A level with the player rig, written as a level file and loaded the way a level is, so the
// kit's roles are wired by references as a designer would wire them; with scripted input
// and the fixed 60 fps frame clock.
//
// The rig (see docs/kit.md): /Player (capsule 0.3 wide by 2 tall, input, motor, vitals,
// health, aim bob) with /Player/LeanPoint (a 0.2 sphere) and /Player/Body; /CameraRig (look,
// view animation, and an eye follower standing in for the camera controller) with
// /CameraRig/Main Camera and its /Weapons (arsenal, sway): a Pistol and a Knife.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "kit/aim_bob.h"
#include "kit/body_model.h"
#include "kit/character_health.h"
#include "kit/input_state.h"
#include "kit/look_controller.h"
#include "kit/player_arsenal.h"
#include "kit/player_motor.h"
#include "kit/player_vitals.h"
#include "kit/view_anim_values.h"
#include "kit/weapon_state.h"
#include "kit/weapon_sway.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/weapon_report.h"
#include "platform/input/input.h"

namespace kit_scene {

using platform::Vec3;

// What a rig puts where, and with which fields beyond the defaults (JSON members, without
// the braces: "\"walkSpeed\": 5").
struct RigOptions {
  Vec3 at{0, 0, 0};  // the player's feet
  float yaw = 0;     // the view's heading
  std::string motor{}, vitals{}, pistol{}, knife{}, arsenal{}, look{}, health{};
  bool weapons = true;
};

// The weapon object's path.
inline constexpr const char* kWeapons = "/CameraRig/Main Camera/Weapons";

class KitScene : public ::testing::Test {
 protected:
  KitScene();
  ~KitScene() override;

  // Loads the rig and `objects` (JSON objects, comma separated) as one level. Fails the test
  // on a refused level.
  void load(const std::string& objects, const RigOptions& rig = {});
  // A level without the rig.
  void loadLevel(const std::string& objectsJson);

  void frames(int n);
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
  void press(const std::string& button) { input_->press(button); }
  void release(const std::string& button) { input_->release(button); }
  // Down for one frame, then up for one.
  void tap(const std::string& button);
  void axis(const std::string& name, float value) { input_->setAxis(name, value); }

  platform::GameObject& object(const std::string& path);
  template <class T>
  T& get(const std::string& path) {
    T* c = object(path).getComponent<T>();
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  platform::GameObject& player() { return object("/Player"); }
  kit::PlayerMotor& motor() { return get<kit::PlayerMotor>("/Player"); }
  kit::PlayerVitals& vitals() { return get<kit::PlayerVitals>("/Player"); }
  kit::LookController& look() { return get<kit::LookController>("/CameraRig"); }
  kit::PlayerArsenal& arsenal() { return get<kit::PlayerArsenal>(kWeapons); }
  kit::WeaponState& pistol() { return get<kit::WeaponState>(std::string(kWeapons) + "/Pistol"); }
  kit::WeaponState& knife() { return get<kit::WeaponState>(std::string(kWeapons) + "/Knife"); }
  float now() const { return static_cast<float>(engine_->time().time); }
  bool logged(const std::string& text) const;

  std::unique_ptr<platform::Engine> engine_;
  std::shared_ptr<platform::ScriptedInput> input_;
  // Every shot and hit reported, in order.
  std::vector<platform::ShotReport> shots_;
  std::vector<platform::HitReport> hits_;
};

// The classes a kit level may hold: the engine's physics and camera, the kit, and the
// stand-ins below.
platform::ClassRegistry& registry();

// A static box: `center` and `size` in metres, on layer 0 unless told.
std::string box(const std::string& name, Vec3 center, Vec3 size, const std::string& extra = "");
// A trigger box that counts the contacts it hears (TriggerCounter).
std::string triggerBox(const std::string& name, Vec3 center, Vec3 size);
// A floor whose top is at y = 0, 100 by 100.
std::string floorBox();
// A target: a 1 x 2 x 1 box standing on the floor at `at` with a CharacterHealth.
std::string target(const std::string& name, Vec3 at, float health, const std::string& extra = "");
// A box the player can use: a Tally counts the uses.
std::string lever(const std::string& name, Vec3 at, bool trigger = false, bool enabled = true);

// Counts the trigger contacts of its object, by kind, and remembers the last other tag.
class TriggerCounter final : public platform::Component {
 public:
  int enters = 0, stays = 0, exits = 0;
  std::string lastTag;
  void onTriggerEnter(const platform::TriggerContact& c) override {
    ++enters;
    lastTag = c.otherTag;
  }
  void onTriggerStay(const platform::TriggerContact&) override { ++stays; }
  void onTriggerExit(const platform::TriggerContact&) override { ++exits; }
  static void describe(platform::ClassBuilder<TriggerCounter>&) {}
};

// Counts the operations a level binds to it ("Count") and uses ("OnUse").
class Tally final : public platform::Component {
 public:
  int counted = 0, used = 0;
  void count() { ++counted; }
  void onUse() { ++used; }
  static void describe(platform::ClassBuilder<Tally>& b) {
    b.op("Count", &Tally::count).op("OnUse", &Tally::onUse);
  }
};

// Stands in for the camera controller: puts its object at the player's eyes every frame.
class EyeFollower final : public platform::Component {
 public:
  platform::Ref<kit::PlayerMotor> motor;
  void update() override;
  static void describe(platform::ClassBuilder<EyeFollower>& b) {
    b.field("motor", &EyeFollower::motor);
  }
};

}  // namespace kit_scene
