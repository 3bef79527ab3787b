// The spawn source: how many NPCs it makes and when, where, named how, marked as spawned
// before their first enable, started, and sent on (hunters to the player, others along the
// route in turn).

#include "kit/npc_spawn_source.h"

#include "kit/waypoint_route.h"
#include "npc_kit_fixture.h"

namespace {

using namespace npc_kit_testing;

// The template already carries a StandInNpc, so each copy records the marks, routines and orders
// it gets. No player exists unless a test calls makePlayer.
class SpawnSource : public NpcKitScene {
 protected:
  SpawnSource() {
    GameObject& t = engine->createTemplate("Zombie");
    add<StandInNpc>(t);
    npcTemplate = &t;
  }
  // The template is set before `set` runs, and both before the component joins its object, so a
  // test's values are in place when the source starts in the next frame.
  kit::NpcSpawnSource& source(const std::function<void(kit::NpcSpawnSource&)>& set) {
    GameObject& o = engine->createObject("Source");
    o.setPosition({5, 0, 5});
    o.setEulerAngles({0, 90, 0});
    return add<kit::NpcSpawnSource>(o, [&](kit::NpcSpawnSource& s) {
      s.npcTemplate = npcTemplate->ref();
      set(s);
    });
  }
  // Copies are found by name at the top level, the template's name and a number counted from 1.
  // Null means that the copy has not been made.
  StandInNpc* spawned(int n) {
    GameObject* o = engine->findPath("/Zombie " + std::to_string(n));
    return o ? o->getComponent<StandInNpc>() : nullptr;
  }
  GameObject* npcTemplate = nullptr;
};

TEST_F(SpawnSource, MakesCountNpcsOneIntervalApartAfterTheFirstDelay) {
  source([](kit::NpcSpawnSource& s) {
    s.count = 3;
    s.interval = 2;
    s.firstDelay = 1;
  });
  // Frame 1 starts the source; the copies come at 1 s, 3 s and 5 s.
  frames(60);
  EXPECT_EQ(spawned(1), nullptr);
  frames(1);
  ASSERT_NE(spawned(1), nullptr);
  frames(119);
  EXPECT_EQ(spawned(2), nullptr);
  frames(1);
  EXPECT_NE(spawned(2), nullptr);
  frames(120);
  EXPECT_NE(spawned(3), nullptr);
  // Ten more seconds would hold five further intervals, so a source that ignored its count would
  // show here.
  frames(600);
  EXPECT_EQ(spawned(4), nullptr);

  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    StandInNpc* npc = spawned(n);
    // onEnable() copies `spawned` as it finds it, so this holds only if markSpawned() ran first.
    EXPECT_TRUE(npc->spawnedAtEnable) << "marked before its behaviour was enabled";
    EXPECT_EQ(npc->source.get(), engine->findPath("/Source")->getComponent<kit::NpcSpawnSource>());
    EXPECT_FALSE(npc->hunter);
    EXPECT_EQ(npc->spawnRoutines, 1);
    EXPECT_TRUE(npc->orders.empty()) << "no route: it stays where it was made";
    const GameObject& o = npc->gameObject();
    EXPECT_EQ(o.position(), (Vec3{5, 0, 5}));
    EXPECT_NEAR(o.eulerAngles().y, 90, 1e-3);
    EXPECT_TRUE(o.activeInHierarchy());
  }
  EXPECT_TRUE(npcTemplate->activeSelf()) << "the template is left as it was";
}

TEST_F(SpawnSource, SendsEachNewNpcToTheNextWaypointOfItsRoute) {
  GameObject& routeObject = engine->createObject("Route");
  // The waypoints are made before the route is added, because its count is checked straight away,
  // with no frame in between.
  for (const Vec3 p : {Vec3{1, 0, 2}, Vec3{3, 0, 4}}) {
    GameObject& w = engine->createObject("Waypoint", &routeObject);
    w.setPosition(p);
  }
  auto& route = add<kit::WaypointRoute>(routeObject);
  ASSERT_EQ(route.count(), 2) << "a route without a list takes its children";
  source([&](kit::NpcSpawnSource& s) {
    s.count = 3;
    s.interval = 0.5f;
    s.route = route.refAs<kit::WaypointRoute>();
  });
  // The third copy comes two intervals, or 60 frames, after the first; 70 leaves a few to spare.
  frames(70);
  // With two waypoints the third NPC wraps round to the first one.
  const Vec3 expected[] = {{1, 0, 2}, {3, 0, 4}, {1, 0, 2}};
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    ASSERT_NE(spawned(n), nullptr);
    ASSERT_EQ(spawned(n)->orders.size(), 1u);
    EXPECT_EQ(spawned(n)->orders[0].first, expected[n - 1]);
    EXPECT_TRUE(spawned(n)->orders[0].second);
  }
}

TEST_F(SpawnSource, HuntersAreSentToThePlayer) {
  makePlayer({-8, 0, 3});
  source([](kit::NpcSpawnSource& s) { s.hunters = true; });
  frames(2);
  StandInNpc* npc = spawned(1);
  ASSERT_NE(npc, nullptr);
  EXPECT_TRUE(npc->hunter);
  ASSERT_EQ(npc->orders.size(), 1u);
  EXPECT_EQ(npc->orders[0].first, (Vec3{-8, 0, 3}));
  EXPECT_TRUE(npc->orders[0].second);
}

// The route and the player are there in both cases, so only the hunter flag differs between them.
TEST_F(SpawnSource, EachNewNpcIsStartedThenSentOn) {
  GameObject& routeObject = engine->createObject("Route");
  engine->createObject("Waypoint", &routeObject).setPosition({1, 0, 2});
  auto& route = add<kit::WaypointRoute>(routeObject);
  makePlayer({-8, 0, 3});
  struct Case {
    bool hunters;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.hunters);
    auto& s = source([&](kit::NpcSpawnSource& src) {
      src.hunters = c.hunters;
      src.route = route.refAs<kit::WaypointRoute>();
    });
    frames(2);
    // The copy is taken from the source itself, so the lookup does not depend on how a second
    // source numbers its copies.
    StandInNpc* npc = s.lastSpawned.get() ? s.lastSpawned->getComponent<StandInNpc>() : nullptr;
    ASSERT_NE(npc, nullptr);
    // Comparing the whole list also rules out a second start or a second order.
    EXPECT_EQ(npc->calls, (std::vector<std::string>{"SpawnNPC", "GoToPosition"}));
    EXPECT_TRUE(npc->orders.at(0).second) << "a running order";
    engine->destroy(s.gameObject());
    engine->destroy(npc->gameObject());
    frames(1);
  }
}

TEST_F(SpawnSource, ATemplateWithoutAnNpcMakesNothing) {
  GameObject& crate = engine->createTemplate("Crate");
  auto& s = source([](kit::NpcSpawnSource&) {});
  // Replacing the template here is early enough, as the source makes nothing before its first
  // frame.
  s.npcTemplate = crate.ref();
  frames(2);
  EXPECT_EQ(s.spawnedCount, 0);
  EXPECT_EQ(engine->findPath("/Crate 1"), nullptr);
}

}  // namespace
