#pragma once
// A level for NPC tests, set up as a game run sets one up (every class registered, physics,
// navigation, animation, audio, GUI): a 40 x 40 m floor, walls on demand, the "NPC Manager",
// and a player rig whose kit values the tests set directly (its motor, arsenal and weapon are
// switched off, so nothing overwrites them). NPCs come in two kinds: living ones that spawn
// onto the navigation mesh and run their routines, and still ones (marked as spawned, never
// started) whose operations a test calls by hand.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/platform_setup.h"
#include "game/ai/ai.h"
#include "game/camera/camera_control.h"
#include "kit/character_health.h"
#include "kit/npc_directory.h"
#include "kit/npc_weapon.h"
#include "kit/player_arsenal.h"
#include "kit/player_motor.h"
#include "kit/waypoint_route.h"
#include "kit/weapon_state.h"
#include "npc_body.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/collider.h"

namespace ai_testing {

using game::AI;
using platform::GameObject;
using platform::Vec3;

constexpr double kFrame = 1.0 / 60.0;

class NpcWorld : public ::testing::Test {
 protected:
  NpcWorld() {
    app::registerAllClasses(platform::ClassRegistry::instance());
    engine = std::make_unique<platform::Engine>();
    app::installPlatform(*engine, {});
    navigation = engine->system<platform::NavigationSystem>();
    audio = engine->system<platform::AudioSystem>();
    GameObject& floor = engine->createObject("Floor");
    floor.setPosition({0, -0.5f, 0});
    add<platform::BoxCollider>(floor, [](platform::BoxCollider& b) { b.size = {40, 1, 40}; });
    directory = &add<kit::NpcDirectory>(engine->createObject(kit::kNpcManagerName));
  }

  template <class T>
  T& add(GameObject& o, const std::function<void(T&)>& set = {}) {
    auto c = std::make_unique<T>();
    if (set) set(*c);
    return *static_cast<T*>(o.addComponent(std::move(c)));
  }

  GameObject& wall(Vec3 at, Vec3 size) {
    GameObject& o = engine->createObject("Wall");
    o.setPosition(at);
    add<platform::BoxCollider>(o, [&](platform::BoxCollider& b) { b.size = size; });
    return o;
  }
  // The walkable surface of the static colliders placed so far.
  void buildMesh() { ASSERT_TRUE(navigation->rebuild()) << navigation->buildError(); }

  // The player on his feet at `at`: a 2 m capsule (aim point 0.5 m up), a lean point 1.5 m
  // up with its collider, health, and the camera that names him and his weapons.
  GameObject& makePlayer(Vec3 at) {
    GameObject& p = engine->createObject("Player");
    p.setTag("Player");
    p.setLayer(11);
    p.setPosition(at);
    auto& capsule = add<platform::CharacterController>(p, [](platform::CharacterController& c) {
      c.center = {0, 1, 0};
    });
    GameObject& lean = engine->createObject("LeanPoint", &p);
    lean.setLayer(11);
    lean.setLocalPosition({0, 1.5f, 0});
    auto& leanCollider =
        add<platform::SphereCollider>(lean, [](platform::SphereCollider& s) { s.radius = 0.2f; });
    motor = &add<kit::PlayerMotor>(p, [&](kit::PlayerMotor& m) {
      m.capsule = capsule.refAs<platform::CharacterController>();
      m.leanObject = lean.ref();
      m.leanCollider = leanCollider.refAs<platform::Collider>();
    });
    motor->setEnabled(false);
    playerHealth = &add<kit::CharacterHealth>(p, [](kit::CharacterHealth& h) { h.health = 1000; });

    GameObject& camera = engine->createObject("Main Camera");
    camera.setTag(platform::kMainCameraTag);
    add<platform::Camera>(camera);
    GameObject& weapons = engine->createObject("Weapons", &camera);
    GameObject& pistolObject = engine->createObject("Pistol", &weapons);
    pistol = &add<kit::WeaponState>(pistolObject);
    pistol->setEnabled(false);
    arsenal = &add<kit::PlayerArsenal>(weapons);
    arsenal->setEnabled(false);
    arsenal->current = pistol->refAs<kit::WeaponState>();
    add<game::CameraControl>(camera, [&](game::CameraControl& c) {
      c.playerObj = p.ref();
      c.weaponObj = weapons.ref();
    });
    player = &p;
    return p;
  }

  // An NPC of the game's make: agent, body capsule on layer 10, state machine, weapon and
  // health beside its behaviour, which `set` configures before it is first enabled.
  AI& makeNpc(const std::string& name, Vec3 at, const std::function<void(AI&)>& set = {}) {
    GameObject& o = engine->createObject(name);
    o.setPosition(at);
    npc_body::addTo(o);
    add<kit::NpcWeapon>(o, [](kit::NpcWeapon& w) { w.spread = 0; });
    add<kit::CharacterHealth>(o);
    return add<AI>(o, set);
  }
  // An NPC whose routines never start: its operations run when a test calls them.
  AI& stillNpc(const std::string& name, Vec3 at, const std::function<void(AI&)>& set = {}) {
    return makeNpc(name, at, [&](AI& ai) {
      ai.spawned = true;
      if (set) set(ai);
    });
  }

  kit::WaypointRoute& route(const std::string& name, const std::vector<Vec3>& points) {
    GameObject& r = engine->createObject(name);
    for (std::size_t i = 0; i < points.size(); ++i) {
      GameObject& w = engine->createObject("Waypoint" + std::to_string(i), &r);
      w.setPosition(points[i]);
    }
    return add<kit::WaypointRoute>(r);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->runFrame(kFrame);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
  // Runs frames until `done` holds, at most `limit` seconds; false when it never did.
  bool runUntil(const std::function<bool()>& done, double limit = 30) {
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      if (done()) return true;
      engine->runFrame(kFrame);
    }
    return done();
  }
  float now() const { return static_cast<float>(engine->time().time); }
  std::uint64_t frame() const { return engine->time().frameCount; }

  static int animState(const AI& npc) {
    const platform::Animator* a = npc.animController.get();
    return a ? a->getInteger("AnimState") : -1;
  }
  static float groundDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
  // Lines the NPCs wrote so far that contain `text`.
  int logLines(const std::string& text) const {
    int n = 0;
    for (const auto& l : engine->log().lines())
      if (l.text.find(text) != std::string::npos) ++n;
    return n;
  }

  std::unique_ptr<platform::Engine> engine;
  platform::NavigationSystem* navigation = nullptr;
  platform::AudioSystem* audio = nullptr;
  kit::NpcDirectory* directory = nullptr;
  GameObject* player = nullptr;
  kit::PlayerMotor* motor = nullptr;
  kit::CharacterHealth* playerHealth = nullptr;
  kit::PlayerArsenal* arsenal = nullptr;
  kit::WeaponState* pistol = nullptr;
};

}  // namespace ai_testing
