// What the bot reads from the sample levels as they start, and from a level whose defend
// stage and failure screen are switched on: expected from reading the level files by hand.

#include "bot/level_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_run.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace bot {
namespace {

const std::string kContent = std::string(MISSIONS_SOURCE_DIR) + "/content";

// Members are destroyed in reverse order, so the run goes first and the streams it was given
// outlive it.
struct Loaded {
  std::ostringstream out, err;
  std::unique_ptr<app::HeadlessRun> run;
};

// Opens the content, starts the run and loads the scene, in that order. The first step to fail
// ends the chain and gives null, which the tests assert on before they touch the run.
std::unique_ptr<Loaded> load(const std::string& scene) {
  app::registerAllClasses(platform::ClassRegistry::instance());
  // On the heap, so that the streams keep their addresses when the result is handed to the caller.
  auto l = std::make_unique<Loaded>();
  app::RunOptions o;
  o.content = kContent;
  o.scene = scene;
  l->run = app::HeadlessRun::open(o, l->err);
  if (!l->run || !l->run->start(l->out, l->err) || !l->run->loadFirstScene(l->err)) return nullptr;
  // Readings are taken after one frame has run, not straight from the load.
  l->run->engine().runFrame(1.0 / 60);
  return l;
}

// Sorted, so the order in which the reading lists things does not matter. Duplicates stay in, so
// an object listed twice fails the comparison.
template <class T>
std::vector<std::string> paths(const std::vector<T>& list) {
  std::vector<std::string> out;
  for (const T& x : list) {
    // Decided at compile time: the branch not taken is dropped, so a type needs only the member
    // its own branch names.
    if constexpr (std::is_same_v<T, Zone>)
      out.push_back(x.spot.path);
    else
      out.push_back(x.path);
  }
  std::sort(out.begin(), out.end());
  return out;
}

using Paths = std::vector<std::string>;

// The expected lists must be written in sorted order, because paths() sorts what it is compared
// with: "/Fuse1" comes before "/FuseBox", as '1' sorts before 'B'.
struct Case {
  const char* scene;
  Paths pickups, lookItems, targets, laterExits, triggers;
  Press exitPress;
};

TEST(LevelReading, SampleLevelsAsTheyStart) {
  const Case cases[] = {
      {"level1",
       {"/AmmoCrate1", "/AmmoCrate2"},
       {},
       {},
       {"/MissionComplete/Exit"},
       {"/Briefing", "/ReadNote"},
       Press::Use},
      {"level2",
       {"/Page1", "/Page2"},
       {"/Shelves/Leaf1", "/Shelves/Leaf2", "/Shelves/Leaf3"},
       {},
       {"/MissionComplete/Exit"},
       {"/Briefing", "/Sign"},
       Press::None},
      {"level3",
       {"/Flashlight", "/Food1", "/Food2"},
       {},
       {},
       {"/MissionComplete/Exit"},
       {"/Briefing", "/Lever"},
       Press::Fire},
      {"level4",
       {"/Civilian1", "/Civilian2"},
       {},
       {},
       {},
       {"/Briefing", "/Scare", "/WallSpot"},
       Press::None},
      {"level5",
       {"/FuseBox"},
       {"/Fuse1", "/FuseBox"},
       {},
       {},
       {"/AlarmSpot", "/Briefing"},
       Press::None},
      {"level6",
       {},
       {},
       {"/Ghoul1", "/Ghoul2", "/Master"},
       {"/MissionComplete/Exit"},
       {"/Briefing", "/SoldierSpot"},
       Press::Use},
      {"Forest",
       {},
       {"/Keys/BoulderKey", "/Keys/HutKey", "/Keys/StumpKey"},
       {},
       {"/Exit"},
       {},
       Press::None},
      {"Castle",
       {"/Supplies/ForgeCrate", "/Supplies/StableCrate", "/Supplies/WallCrate"},
       {},
       {},
       {"/KeepDoor"},
       {},
       Press::Use},
      {"Crypt",
       {},
       {},
       {"/Undead/Crawler", "/Undead/Ghoul", "/Undead/Warden"},
       {"/Stairs/Exit"},
       {},
       Press::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    const auto loaded = load(c.scene);
    ASSERT_NE(loaded, nullptr);
    const LevelReading r = readLevel(loaded->run->engine());
    ASSERT_NE(r.player.get(), nullptr);
    EXPECT_EQ(paths(r.pickups), c.pickups);
    EXPECT_EQ(paths(r.lookItems), c.lookItems);
    EXPECT_EQ(paths(r.targets), c.targets);
    EXPECT_EQ(paths(r.laterExits), c.laterExits);
    EXPECT_EQ(paths(r.triggers), c.triggers);
    // front() needs an element. level4 and level5 list no later exit, so their exitPress is never
    // compared.
    if (!r.laterExits.empty()) {
      EXPECT_EQ(r.laterExits.front().press, c.exitPress);
    }
    // An exit a level will have later must show in laterExits alone while the level starts.
    EXPECT_TRUE(r.exits.empty());
    EXPECT_FALSE(r.completionSeen());
    EXPECT_TRUE(r.failureScreen.empty());
  }
}

TEST(LevelReading, DefendZonesTheirCountsAndTheScreensOverTheLevel) {
  const auto loaded = load("level4");
  ASSERT_NE(loaded, nullptr);
  platform::Engine& engine = loaded->run->engine();
  engine.findPath("/DefendStage")->setActive(true);
  // The stage is read after a frame has run with it on; the two screens below are read straight
  // after they are switched on.
  engine.runFrame(1.0 / 60);
  LevelReading r = readLevel(engine);
  // Stops the test unless there are exactly these two zones. The loop can then take whatever is
  // not the radio spot for the shelter, and the volume's lookup can index both.
  ASSERT_EQ(paths(r.zones), (Paths{"/DefendStage/RadioSpot", "/DefendStage/Shelter"}));
  for (const Zone& z : r.zones) {
    SCOPED_TRACE(z.spot.path);
    const bool radio = z.spot.path == "/DefendStage/RadioSpot";
    EXPECT_EQ(z.stay, radio);
    EXPECT_EQ(z.timeLeft, radio ? 5 : 6);  // the level's 5; the leave zone's own 6
    EXPECT_FALSE(z.counting);
  }
  // The radio spot: 3 x 4 x 3 around (4, 1, 6).
  const Volume& radio = r.zones[0].spot.path == "/DefendStage/RadioSpot" ? r.zones[0].spot.volume
                                                                         : r.zones[1].spot.volume;
  // Half the size either side of the centre: x from 4 - 1.5 = 2.5, z up to 6 + 1.5 = 7.5, y from 1
  // - 2 = -1, which is below the floor.
  EXPECT_NEAR(radio.min.x, 2.5f, 1e-4f);
  EXPECT_NEAR(radio.max.z, 7.5f, 1e-4f);
  EXPECT_NEAR(radio.min.y, -1, 1e-4f);

  engine.findPath("/MissionComplete")->setActive(true);
  engine.findPath("/Failed")->setActive(true);
  // This replaces the zones that the radio reference points into, so the checks of the volume have
  // to come before it.
  r = readLevel(engine);
  EXPECT_TRUE(r.endingByItself) << "the automatic exit is on";
  EXPECT_TRUE(r.completionSeen());
  EXPECT_EQ(r.failureScreen, "/Failed");
}

// npc_allies: two allies on command, and a guide its two move triggers make a guide (no more
// an ally then) and lead on; nothing hostile, no plate.
TEST(LevelReading, AlliesAndTheGuidesStops) {
  auto level = load("npc_allies");
  ASSERT_NE(level, nullptr);
  const LevelReading r = readLevel(level->run->engine());
  std::vector<std::string> allies;
  for (const Ally& a : r.allies) {
    allies.push_back(a.path);
    EXPECT_FALSE(a.following);
    EXPECT_FALSE(a.ordered);
    EXPECT_FLOAT_EQ(a.arrivalDistance, 2.5f);
  }
  std::sort(allies.begin(), allies.end());
  // An exact match, so it also shows that /Guide is not read as an ally.
  EXPECT_EQ(allies, (Paths{"/Ally", "/Joker"}));
  Paths stops;
  // There is one entry for each stop, not for each guide, so both name /Guide.
  for (const Escort& e : r.escorts) {
    stops.push_back(e.spot.path);
    EXPECT_EQ(e.guidePath, "/Guide");
    EXPECT_FALSE(e.sent);
    EXPECT_FALSE(e.arrived);
  }
  std::sort(stops.begin(), stops.end());
  EXPECT_EQ(stops, (Paths{"/GuideTrigger1", "/GuideTrigger2"}));
  EXPECT_TRUE(r.plates.empty());
  EXPECT_TRUE(r.threats.empty());
}

TEST(LevelReading, CapsuleOverlapsABoxWhenItsRoundSideTouches) {
  // Given by its two corners: the box runs from 0 to 2 on each axis.
  const Volume box{{0, 0, 0}, {2, 2, 2}};
  struct Case {
    platform::Vec3 bottom;
    bool overlaps;
  };
  // The corner cases tell a round side from a square one. At 2.4 the capsule is 0.4 past the box
  // on x and on z, each within the 0.5 radius, yet the distance is sqrt(0.16 + 0.16) = 0.566, so
  // it misses. Touching counts as overlap, and 2.5 and -2 are exact as floats, so those cases do
  // not hang on rounding.
  const Case cases[] = {
      {{1, 0, 1}, true},         // inside
      {{2.5f, 0, 1}, true},      // 0.5 beyond the side: touching
      {{2.6f, 0, 1}, false},     // 0.6 beyond
      {{2.3f, 0, 2.3f}, true},   // corner: 0.424 away
      {{2.4f, 0, 2.4f}, false},  // corner: 0.566 away
      {{1, -2, 1}, true},        // top of a 2 m capsule at the box's floor
      {{1, -2.1f, 1}, false},    // below it
      {{1, 2.1f, 1}, false},     // above it
  };
  // Radius 0.5 and height 2, measured up from the bottom point: from y = -2 the top is at 0 and
  // touches, from -2.1 it ends at -0.1, short of the box.
  for (const Case& c : cases)
    EXPECT_EQ(box.overlapsCapsule(c.bottom, 0.5f, 2), c.overlaps)
        << c.bottom.x << "," << c.bottom.y << "," << c.bottom.z;
}

}  // namespace
}  // namespace bot
