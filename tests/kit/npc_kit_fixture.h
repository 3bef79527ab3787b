#pragma once
// A scene for the kit's NPC roles without the game: a stand-in NPC behaviour that shows what
// the roles read and records what they write, a player with a capsule, and physics.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/character_health.h"
#include "kit/npc_behaviour.h"
#include "kit/npc_classes.h"
#include "kit/player_motor.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace npc_kit_testing {

using platform::GameObject;
using platform::Vec3;

// Stands in for the game's NPC behaviour.
class StandInNpc final : public kit::NpcBehaviour {
 public:
  kit::NpcProfile me;  // what profile() shows; aimAt() updates its target fields

  std::vector<kit::NpcTargetChoice> aims;
  bool playerAttacked = false;
  float attackedAt = -1;
  bool spawnedAtEnable = false;
  bool spawned = false;
  bool hunter = false;
  platform::Ref<kit::NpcSpawnSource> source;
  int spawnRoutines = 0;
  std::vector<std::pair<Vec3, bool>> orders;
  int moveLines = 0;
  std::vector<std::string> lines;
  // What the kit asked of this NPC, in order ("SpawnNPC", "GoToPosition", ...); a test that
  // compares several NPCs points them at one journal, whose entries begin with the NPC's name.
  std::vector<std::string> calls;
  std::vector<std::string>* journal = nullptr;

  static void describe(platform::ClassBuilder<StandInNpc>& b) {
    b.field("faction", &StandInNpc::faction_);
  }
  // Like the game's NPCs, it learns of the player when it is enabled.
  void onEnable() override {
    me.faction = faction_;
    spawnedAtEnable = spawned;
    if (GameObject* p = engine().findWithTag("Player")) me.player = p->ref();
  }
  kit::NpcProfile profile() const override { return me; }
  int faction() const override { return me.faction; }
  void aimAt(const kit::NpcTargetChoice& c) override {
    aims.push_back(c);
    me.target = c.target;
    me.targetEyeHeight = c.eyeHeight;
  }
  void notePlayerAttacked() override { playerAttacked = true; }
  void noteAttacked(float time) override { attackedAt = time; }
  void markSpawned(platform::Ref<kit::NpcSpawnSource> s, bool h) override {
    spawned = true;
    source = s;
    hunter = h;
  }
  platform::Routine SpawnNPC() override {
    ++spawnRoutines;
    note("SpawnNPC");
    co_await platform::nextFrame();
  }
  // A behaviour that runs every frame, as the game's routines do.
  int ticks = 0;
  platform::Routine tick() {
    for (;;) {
      ++ticks;
      co_await platform::nextFrame();
    }
  }
  void GoToPosition(Vec3 p, bool run) override {
    orders.emplace_back(p, run);
    note("GoToPosition");
  }
  void stopFollowing() override {
    me.followsPlayer = false;
    note("stopFollowing");
  }
  void sayMoveToLine() override {
    ++moveLines;
    note("sayMoveToLine");
  }
  void becomeGuide() override {
    me.leadsPlayer = true;
    note("becomeGuide");
  }
  void setFollowed(bool f) override {
    me.followed = f;
    note(f ? "followed" : "not followed");
  }
  void sayLine(const std::string& clip) override {
    lines.push_back(clip);
    note("sayLine");
  }

 private:
  void note(const std::string& what) {
    calls.push_back(what);
    if (journal) journal->push_back(gameObject().name() + " " + what);
  }
  int faction_ = 2;
};

inline platform::ClassRegistry& kitRegistry() {
  static platform::ClassRegistry* r = [] {
    auto* reg = new platform::ClassRegistry();
    platform::registerPhysicsClasses(*reg);
    platform::registerNavigationClasses(*reg);
    kit::registerKitClasses(*reg);
    kit::registerNpcKitClasses(*reg);
    reg->add<StandInNpc>("StandInNpc");
    return reg;
  }();
  return *r;
}

class NpcKitScene : public ::testing::Test {
 protected:
  NpcKitScene() {
    platform::EngineConfig config;
    config.registry = &kitRegistry();
    engine = std::make_unique<platform::Engine>(std::move(config));
    physics = &platform::installPhysics(*engine);
  }

  template <class T>
  T& add(GameObject& o, const std::function<void(T&)>& set = {}) {
    auto c = std::make_unique<T>();
    if (set) set(*c);
    return *static_cast<T*>(o.addComponent(std::move(c)));
  }

  // The player: a 2 m capsule standing on its position (its aim point half a metre up),
  // its motor switched off so that the values a test sets stay as they are.
  GameObject& makePlayer(Vec3 at) {
    GameObject& p = engine->createObject("Player");
    p.setTag("Player");
    p.setLayer(11);
    p.setPosition(at);
    auto& capsule = add<platform::CharacterController>(p, [](platform::CharacterController& c) {
      c.center = {0, 1, 0};
    });
    motor = &add<kit::PlayerMotor>(p, [&](kit::PlayerMotor& m) {
      m.capsule = capsule.refAs<platform::CharacterController>();
    });
    motor->setEnabled(false);
    playerHealth = &add<kit::CharacterHealth>(p);
    player = &p;
    return p;
  }

  // A stand-in NPC of `faction` at `at`, knowing the player made before it.
  StandInNpc& makeNpc(const std::string& name, int faction, Vec3 at, float eyeHeight = 0.4f) {
    GameObject& o = engine->createObject(name);
    o.setPosition(at);
    o.setLayer(10);
    auto& npc = add<StandInNpc>(o);
    npc.me.faction = faction;
    npc.me.eyeHeight = eyeHeight;
    npc.me.sneakRangeMod = 0.4f;
    if (player) npc.me.player = player->ref();
    if (motor) npc.me.playerMotor = motor->refAs<kit::PlayerMotor>();
    return npc;
  }

  GameObject& wall(Vec3 at, Vec3 size) {
    GameObject& o = engine->createObject("Wall");
    o.setPosition(at);
    add<platform::BoxCollider>(o, [&](platform::BoxCollider& b) { b.size = size; });
    return o;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->runFrame(1.0 / 60);
  }
  float now() const { return static_cast<float>(engine->time().time); }

  std::unique_ptr<platform::Engine> engine;
  platform::PhysicsSystem* physics = nullptr;
  GameObject* player = nullptr;
  kit::PlayerMotor* motor = nullptr;
  kit::CharacterHealth* playerHealth = nullptr;
};

}  // namespace npc_kit_testing
