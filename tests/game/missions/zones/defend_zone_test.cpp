// Defend zones: each member's constants and text, the leave members' countdown across leaving
// and coming back, the stay member summing visits, and the run-out switch.

#include "game/missions/zones/defend_zone.h"

#include <gtest/gtest.h>

#include "game/missions/mission_scene.h"

namespace {

using namespace mission_testing;
using game::DefendZone;

// The zone made below is centred here and 4 units on a side; kOutside is 20 units off, well clear
// of it, so each move between the two is a full crossing.
constexpr Vec3 kInside{0, 0, 0};
constexpr Vec3 kOutside{20, 0, 0};

// countsInside splits the zones into two kinds: true means that time runs while the player is in
// the zone, false that it runs after the player has left.
struct Member {
  const char* name;
  int startTime;
  const char* prefix;
  bool countsInside;
};
void PrintTo(const Member& m, std::ostream* os) { *os << m.name; }

// Written out here rather than read from the game's table, so that a slip in either shows.
const Member kMembers[] = {
    {"DefendAmmoMission", 6, "Get back to the Ammo Supply = ", false},
    {"DefendCiviliansMission", 6, "Get back to the Civilians = ", false},
    {"DefendFoodMission", 6, "Get back to the Food Supply = ", false},
    {"DefendTruckMission", 6, "Get back to the truck = ", false},
    {"DefendTruckTimer", 120, "Time Left = ", true},
};

class DefendZoneScene : public MissionScene {
 protected:
  // A zone at the origin with its countdown text, its display and its run-out object.
  DefendZone& makeZone(const std::string& className, std::function<void(DefendZone&)> set = {}) {
    // The countdown object plays two parts: its text component receives the written seconds, and
    // the object itself is what the zone shows and hides. The failed object starts inactive, so
    // finding it active means that the time ran out.
    GameObject& canvas = plain("Canvas");
    GameObject& countdown = engine.createObject("Countdown", &canvas);
    text = &add<UiText>(countdown);
    display = &countdown;
    failed = &plain("Failed", false);
    GameObject& zoneObject = triggerBox("Zone", kInside, {4, 4, 4});
    // The zone is made by class name, so one helper serves all members; the cast requires that the
    // name belongs to a DefendZone. The references are filled first and set runs last, so a test
    // can replace any of them or store another timeLeft before the zone starts.
    auto& zone = static_cast<DefendZone&>(add(zoneObject, className, [&](Component& c) {
      auto& z = static_cast<DefendZone&>(c);
      z.countdownText = Ref<UiText>(text->ref());
      z.ObjTrigger = failed->ref();
      z.TextObj = display->ref();
      if (set) set(z);
    }));
    return zone;
  }

  UiText* text = nullptr;
  GameObject* display = nullptr;
  GameObject* failed = nullptr;
};

class EveryMember : public DefendZoneScene, public ::testing::WithParamInterface<Member> {};

TEST_P(EveryMember, IsRegisteredWithItsFieldsStartingValueAndPrefix) {
  const Member& m = GetParam();
  const ClassInfo* info = missionRegistry().find(m.name);
  ASSERT_NE(info, nullptr);
  std::vector<std::string> fields;
  for (const FieldInfo& f : info->fields) fields.push_back(f.name);
  EXPECT_EQ(fields,
            (std::vector<std::string>{"timeLeft", "countdownText", "ObjTrigger", "TextObj"}));
  EXPECT_EQ(info->defaultValue(*info->field("timeLeft")).asInt(), m.startTime);
  EXPECT_TRUE(info->triggerDriven);
  EXPECT_TRUE(info->ops.empty());

  // A zone the player never crosses keeps writing its starting value.
  makeZone(m.name);
  frames(3);
  // The text is there although nobody has entered or left, so writing it does not depend on a
  // crossing.
  EXPECT_EQ(text->text, std::string(m.prefix) + std::to_string(m.startTime));
  EXPECT_FALSE(failed->activeSelf());
}

TEST_P(EveryMember, CountsOnlyOnTheWrongSideOfTheBoundary) {
  const Member& m = GetParam();
  DefendZone& zone = makeZone(m.name);
  GameObject& player = body("Player", "Player", kOutside);
  frames(2);
  // Crossing in, then staying 2.5 s.
  player.setPosition(kInside);
  seconds(2.5);
  const int afterInside = zone.timeLeft;
  player.setPosition(kOutside);
  seconds(2.5);
  const int afterOutside = zone.timeLeft;
  // Half seconds keep the reads away from the ticks. The inside counter goes 120 to 118 in 2.5 s
  // and then holds. The others are set to 6 by the entry, hold inside, and reach 4 after 2.5 s
  // outside.
  if (m.countsInside) {
    EXPECT_EQ(afterInside, m.startTime - 2);
    EXPECT_EQ(afterOutside, m.startTime - 2);
  } else {
    EXPECT_EQ(afterInside, 6);
    EXPECT_EQ(afterOutside, 4);
  }
  // The text is written by the zone's own frame work; one more frame makes sure that it shows the
  // value just read.
  frames(1);
  EXPECT_EQ(text->text, std::string(m.prefix) + std::to_string(zone.timeLeft));
}

INSTANTIATE_TEST_SUITE_P(Members, EveryMember, ::testing::ValuesIn(kMembers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DefendZoneScene, LeavingCountsDownEverySecondAndRunsOutAfterSix) {
  DefendZone& zone = makeZone("DefendAmmoMission");
  GameObject& player = body("Player", "Player", kInside);
  frames(2);
  EXPECT_FALSE(display->activeSelf());  // the entry of the first step hid it
  player.setPosition(kOutside);
  frames(1);
  const double left = engine.time().time;
  EXPECT_TRUE(display->activeSelf());
  std::vector<int> seen;
  for (int s = 1; s <= 8; ++s) {
    // Reads halfway between ticks: 0.5 s after leaving still shows 6, 1.5 s shows 5, and 6.5 s
    // shows 0. The failure object is therefore first seen on at s = 7, and the eighth read shows
    // that the value does not go below 0.
    until(left + s - 0.5);
    seen.push_back(zone.timeLeft);
    EXPECT_EQ(failed->activeSelf(), s > 6) << "at " << s - 0.5 << " s";
  }
  EXPECT_EQ(seen, (std::vector<int>{6, 5, 4, 3, 2, 1, 0, 0}));
  EXPECT_EQ(text->text, "Get back to the Ammo Supply = 0");
}

// The player is back after half a second, before the first tick was due. The 3 s wait that follows
// would catch a countdown that had merely been hidden, since its tick would still arrive.
TEST_F(DefendZoneScene, ComingBackWithinASecondLosesNothing) {
  DefendZone& zone = makeZone("DefendFoodMission");
  GameObject& player = body("Player", "Player", kInside);
  frames(2);
  player.setPosition(kOutside);
  seconds(0.5);
  player.setPosition(kInside);
  seconds(0.4);
  EXPECT_EQ(zone.timeLeft, 6);
  EXPECT_FALSE(display->activeSelf());
  seconds(3);  // the countdown that was under way is gone for good
  EXPECT_EQ(zone.timeLeft, 6);
  EXPECT_EQ(text->text, "Get back to the Food Supply = 6");
}

// The stored 10 is shown until the first entry, which writes 6 and not the level's own number.
TEST_F(DefendZoneScene, ReturningResetsToTheFixedSixWhateverTheLevelStored) {
  DefendZone& zone = makeZone("DefendCiviliansMission", [](DefendZone& z) { z.timeLeft = 10; });
  GameObject& player = body("Player", "Player", kOutside);
  frames(2);
  EXPECT_EQ(text->text, "Get back to the Civilians = 10");
  seconds(3.5);
  EXPECT_EQ(zone.timeLeft, 10);  // never left: it never counted
  player.setPosition(kInside);
  frames(2);
  EXPECT_EQ(zone.timeLeft, 6);
  EXPECT_EQ(text->text, "Get back to the Civilians = 6");
}

TEST_F(DefendZoneScene, ReturningAfterRunningOutShowsSixButLeavesTheFailureOn) {
  DefendZone& zone = makeZone("DefendTruckMission", [](DefendZone& z) { z.timeLeft = 1; });
  GameObject& player = body("Player", "Player", kOutside);
  frames(2);
  seconds(0.5);
  ASSERT_EQ(zone.timeLeft, 1);
  // Leave from inside: in, then out for good.
  player.setPosition(kInside);
  frames(2);
  player.setPosition(kOutside);
  seconds(7.5);
  EXPECT_EQ(zone.timeLeft, 0);
  EXPECT_TRUE(failed->activeSelf());
  player.setPosition(kInside);
  frames(2);
  EXPECT_EQ(zone.timeLeft, 6);
  EXPECT_EQ(text->text, "Get back to the truck = 6");
  EXPECT_TRUE(failed->activeSelf());
}

TEST_F(DefendZoneScene, TwoPlayerCollidersLoseTwoSecondsPerSecondUntilTheNextEntry) {
  DefendZone& zone = makeZone("DefendAmmoMission");
  GameObject& player = body("Player", "Player", kInside);
  // The child moves with its parent and carries the same tag, so one step out gives two exits and
  // each starts a countdown. Both tick after the first second, so 1.5 s outside reads 6 - 2 = 4.
  GameObject& feet = engine.createObject("Feet", &player);
  feet.setTag("Player");
  add<SphereCollider>(feet);
  frames(2);
  player.setPosition(kOutside);
  frames(1);
  seconds(1.5);
  EXPECT_EQ(zone.timeLeft, 4);
  player.setPosition(kInside);  // one entry stops both countdowns
  seconds(0.5);
  EXPECT_EQ(zone.timeLeft, 6);
  seconds(2);
  EXPECT_EQ(zone.timeLeft, 6);

  player.setPosition(kOutside);
  seconds(4);
  EXPECT_EQ(zone.timeLeft, 0);  // 6, 4, 2, 0: stopped exactly there
  EXPECT_TRUE(failed->activeSelf());
  seconds(2);
  EXPECT_EQ(zone.timeLeft, 0);
}

// The enemy's exit must not start a count, and its entry must neither stop the running one nor
// reset it: the value goes on from 5 to 4 rather than back to 6.
TEST_F(DefendZoneScene, OtherTagsNeverStartOrStopTheCount) {
  DefendZone& zone = makeZone("DefendAmmoMission");
  GameObject& player = body("Player", "Player", kInside);
  GameObject& enemy = body("Zombie", "Enemy", kInside);
  frames(2);
  enemy.setPosition(kOutside);
  seconds(2);
  EXPECT_EQ(zone.timeLeft, 6);
  player.setPosition(kOutside);
  seconds(1.5);
  EXPECT_EQ(zone.timeLeft, 5);
  enemy.setPosition(kInside);
  seconds(1);
  EXPECT_EQ(zone.timeLeft, 4);
}

// The visits of 2.5, 0.9 and 1.6 s add up to 5 s, yet just 2 + 0 + 1 = 3 are taken off, 120 to
// 117, since each visit starts a fresh second. The display also works the other way round from the
// leave members: on inside, off outside.
TEST_F(DefendZoneScene, TruckTimerSumsWholeSecondsOverVisitsAndLosesThePartSecond) {
  DefendZone& zone = makeZone("DefendTruckTimer");
  GameObject& player = body("Player", "Player", kOutside);
  frames(2);
  EXPECT_EQ(text->text, "Time Left = 120");
  EXPECT_FALSE(failed->activeSelf());

  const auto visit = [&](double s) {
    player.setPosition(kInside);
    frames(2);  // the next physics step sees the crossing
    EXPECT_TRUE(display->activeSelf());
    seconds(s);
    player.setPosition(kOutside);
    frames(2);
    EXPECT_FALSE(display->activeSelf());
  };
  visit(2.5);
  EXPECT_EQ(zone.timeLeft, 118);
  seconds(3);  // paused outside
  EXPECT_EQ(zone.timeLeft, 118);
  visit(0.9);  // shorter than a second: counts nothing
  EXPECT_EQ(zone.timeLeft, 118);
  visit(1.6);
  EXPECT_EQ(zone.timeLeft, 117);
  EXPECT_EQ(text->text, "Time Left = 117");
}

// With 3 stored, the object is still off after 2.5 s and on after 3.5 s. Staying another 3 s
// checks that the count stops at 0.
TEST_F(DefendZoneScene, TruckTimerHeldLongEnoughSwitchesItsObjectAndStops) {
  DefendZone& zone = makeZone("DefendTruckTimer", [](DefendZone& z) { z.timeLeft = 3; });
  GameObject& player = body("Player", "Player", kOutside);
  frames(2);
  player.setPosition(kInside);
  seconds(2.5);
  EXPECT_FALSE(failed->activeSelf());
  seconds(1);
  EXPECT_TRUE(failed->activeSelf());
  seconds(3);
  EXPECT_EQ(zone.timeLeft, 0);
  EXPECT_EQ(text->text, "Time Left = 0");
}

}  // namespace
