// Pick-ups: the member table, the take step on a trigger stay, the sound at the item, the
// event feeding the counter, and removal after the member's delay.

#include "game/missions/pickups/pickup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/missions/pickups/mission_counter.h"
#include "mission_world.h"
#include "platform/animation/animator.h"

namespace {

using namespace mission_testing;
using game::MissionCounterBase;
using game::PickupBase;

// Drives pick-ups through a simulated world and checks them against a table of expected traits.
// The fixture puts a counter on a text object and binds an item's onDie event to it, so a take
// travels from the trigger stay through the event to the text that the tests read back. Use is
// pressed and never released here, and delays are measured by counting frames at 60 per second.
// Items carry the tag their counter looks for, which ties the counter's remaining total to the
// items still active.
struct PickupCase {
  const char* className;
  const char* soundField;
  bool happy;
  double delay;
  const char* counter;
  const char* countingMethod;
  const char* tag;
};

const PickupCase kPickups[] = {
    {"AmmoCollect", "ammoSound", false, 1.0, "AmmoMission", "SaveCivilian", "Ammo"},
    {"BombDefuse", "bombSound", false, 0.5, "DefuseBombMission", "SaveCivilian", "Bomb"},
    {"BriefcaseCollect", "briefcaseSound", false, 1.0, "BriefcaseMission", "SaveCivilian",
     "Briefcase"},
    {"FoodCollect", "foodSound", false, 1.0, "FoodMission", "SaveCivilian", "Food"},
    {"FuseCollect", "fuseSound", false, 0.1, "FuseMission", "GetThoseFuses", "Objective"},
    {"GasCollect", "gasSound", false, 1.0, "GasMission", "SaveCivilian", "Gasoline"},
    {"PageCollect", "PageSound", false, 0.1, "PageMission", "PagePickup", "Page"},
    {"SaveCivilian", "saveSound", true, 3.0, "CivilianSaveMission", "SaveCivilian", "Civilian"},
};

class PickupWorld : public MissionWorld {
 protected:
  PickupWorld() { audio->registerClip("take", 0.5f); }

  // A counter of `counterClass` on its own text object.
  MissionCounterBase& counter(const std::string& counterClass,
                              const std::string& name = "Counter") {
    GameObject& o = e().createObject(name);
    add<platform::UiText>(o);
    return static_cast<MissionCounterBase&>(addByName(o, counterClass));
  }
  // An item with a 2 m trigger volume, its pick-up bound to the counter.
  PickupBase& item(const std::string& className, const std::string& name, Vec3 at,
                   const std::string& tag, MissionCounterBase* feeds) {
    // The box is 2 m wide, so an item at x = 4 covers x from 3 to 5.
    GameObject& o = box(name, at, {2, 2, 2}, tag, true);
    if (className == "SaveCivilian") {
      // Only SaveCivilian gets an animator. The pick-up's animator field is not assigned here, so
      // the later check that it is set shows the pick-up found the component itself.
      add<platform::Animator>(o, [](platform::Animator& a) {
        a.parameters = {{"IsHappy", platform::AnimatorParameterType::Trigger, 0}};
        a.states = {{"Idle", "", 1, 1, true, {}}};
        a.defaultState = "Idle";
      });
    }
    auto& p = static_cast<PickupBase&>(addByName(o, className, [&](platform::Component& c) {
      auto& pick = static_cast<PickupBase&>(c);
      pick.sound = "take";
      // With no counter the event has no listener, which lets a test exercise a take on its own.
      if (feeds) {
        // The listener is bound by name to the counter's first registered operation, the same one
        // the member test compares with countingMethod.
        pick.onDie.add({feeds->gameObject().ref(), std::string(feeds->className()),
                        feeds->classInfo()->ops.at(0).name, "", false});
      }
    }));
    return p;
  }
  // The path must name an existing object with a UiText, as the ones made by counter() do.
  std::string text(const std::string& path) {
    return e().findPath(path)->getComponent<platform::UiText>()->text;
  }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PickupCase for failures to show the class name.
void PrintTo(const PickupCase& c, std::ostream* os) { *os << c.className; }

class PickupMembers : public PickupWorld, public ::testing::WithParamInterface<PickupCase> {};

TEST_P(PickupMembers, TakenWhileUseIsHeldThenRemovedAfterTheDelay) {
  const PickupCase& m = GetParam();
  // The comparison covers order too: onDie, then the sound, then the animator for a happy member.
  std::vector<std::string> fields = {"onDie", m.soundField};
  if (m.happy) fields.push_back("animator");
  EXPECT_EQ(fieldNames(m.className), fields);
  EXPECT_TRUE(testRegistry().find(m.className)->triggerDriven);
  ASSERT_NE(testRegistry().find(m.counter), nullptr);
  EXPECT_EQ(testRegistry().find(m.counter)->ops.at(0).name, m.countingMethod);

  MissionCounterBase& c = counter(m.counter);
  EXPECT_STREQ(c.member().tag, m.tag);
  item(m.className, "Item", {4, 0, 0}, m.tag, &c);
  player();
  press();
  int taken = 0, removed = 0;
  // A position no item uses, so a sound object that was never found fails the position check
  // below.
  Vec3 soundAt{-1, -1, -1};
  // The bound leaves room for the longest delay: 3.0 s is 180 frames, after an entry that follows
  // frame 5.
  for (int f = 1; f <= 400 && !removed; ++f) {
    frames(1);
    if (!taken && text("/Counter") == "1") {
      taken = f;
      if (GameObject* sound = e().find("One shot audio")) soundAt = sound->position();
    }
    if (!alive("/Item")) removed = f;
    // The move comes at the end of the pass, so frame 6 is the first with the player at the item
    // and Use already down.
    if (f == 5) e().findPath("/Player")->setPosition({4, 0, 0});
  }
  ASSERT_GT(taken, 0);
  // Rounding absorbs floating-point error in the product: 0.1 s gives 6 frames, 0.5 s gives 30 and
  // 3.0 s gives 180. If the item was never removed, removed is still 0 and the difference is
  // negative.
  EXPECT_EQ(removed - taken, static_cast<int>(std::lround(m.delay * 60)));
  EXPECT_EQ(oneShots(), std::vector<std::string>{"take"});
  EXPECT_EQ(soundAt, (Vec3{4, 0, 0}));  // at the item
  EXPECT_EQ(text("/Counter"), "1");     // once, though the player stayed inside
  // The counter notices a removal in the frame after it, so remaining() is read one frame later.
  frames(1);
  EXPECT_EQ(c.remaining(), 0);
}

TEST_P(PickupMembers, TheVolumeIsOffAndACivilianIsHappyFromTheTake) {
  const PickupCase& m = GetParam();
  PickupBase& p = item(m.className, "Item", {0, 0, 0}, m.tag, nullptr);
  player();
  press();
  // Four frames are fewer than the shortest delay, 0.1 s or 6 frames, so the item still exists and
  // p may be used.
  frames(4);
  ASSERT_NE(p.collider(), nullptr);
  EXPECT_FALSE(p.collider()->enabled());
  if (m.happy) {
    ASSERT_TRUE(p.animator);
    EXPECT_TRUE(p.animator->getBool("IsHappy"));
  }
}

INSTANTIATE_TEST_SUITE_P(Members, PickupMembers, ::testing::ValuesIn(kPickups),
                         [](const auto& info) { return std::string(info.param.className); });

struct TakeCase {
  const char* what;
  const char* stayerTag;
  bool heldBeforeEntering;
  bool pressedInside;
  bool taken;
};

void PrintTo(const TakeCase& c, std::ostream* os) { *os << c.what; }

class PickupTakes : public PickupWorld, public ::testing::WithParamInterface<TakeCase> {};

// The item covers x from -1 to 1 and the visitor starts at x = 10. The ten frames before and after
// the move separate Use held on arrival from Use pressed while already inside.
TEST_P(PickupTakes, OnlyThePlayerHoldingUseTakes) {
  const TakeCase& c = GetParam();
  MissionCounterBase& counterRef = counter("AmmoMission");
  item("AmmoCollect", "Crate", {0, 0, 0}, "Ammo", &counterRef);
  GameObject& stayer = player({10, 0, 0});
  stayer.setTag(c.stayerTag);
  if (c.heldBeforeEntering) press();
  frames(10);
  stayer.setPosition({0, 0, 0});
  frames(10);
  if (c.pressedInside) press();
  frames(10);
  EXPECT_EQ(text("/Counter"), c.taken ? "1" : "0");
  // AmmoCollect goes after 1.0 s, or 60 frames, so 120 frames are enough to tell a delayed removal
  // from none.
  frames(120);
  EXPECT_EQ(alive("/Crate"), !c.taken);
}

// The player rows vary only when Use is pressed. The NPC row has Use down throughout, so only its
// tag can stop the take.
const TakeCase kTakes[] = {
    {"PlayerEnteringWithUseAlreadyHeld", "Player", true, false, true},
    {"PlayerPressingUseInside", "Player", false, true, true},
    {"PlayerWithoutUse", "Player", false, false, false},
    {"NpcWithUseHeld", "Enemy", true, true, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, PickupTakes, ::testing::ValuesIn(kTakes),
                         [](const auto& info) { return std::string(info.param.what); });

// The volumes cover x from -0.5 to 1.5 and from -1.5 to 0.5, so a player at the origin stands in
// both.
TEST_F(PickupWorld, StandingInTwoOverlappingPickupsTakesBoth) {
  MissionCounterBase& food = counter("FoodMission");
  item("FoodCollect", "Bread", {0.5f, 0, 0}, "Food", &food);
  item("FoodCollect", "Soup", {-0.5f, 0, 0}, "Food", &food);
  player();
  press();
  frames(5);
  EXPECT_EQ(text("/Counter"), "2");
  EXPECT_EQ(oneShots(), (std::vector<std::string>{"take", "take"}));
}

TEST_F(PickupWorld, AnItemDeactivatedDuringItsDelayIsNeverRemovedAndCountsAgainWhenActive) {
  MissionCounterBase& gas = counter("GasMission");
  GameObject& done = flag("Done", false);
  gas.completionObject(0) = done.ref();
  PickupBase& can = item("GasCollect", "Can", {0, 0, 0}, "Gasoline", &gas);
  player();
  press();
  // Long enough for the take but well short of the 60-frame delay, so the item is deactivated
  // while its removal is pending.
  frames(5);
  ASSERT_EQ(text("/Counter"), "1");
  can.gameObject().setActive(false);
  frames(2);
  EXPECT_TRUE(done.activeSelf());  // nothing tagged is active
  frames(200);
  EXPECT_TRUE(alive("/Can"));
  can.gameObject().setActive(true);
  // Reset by hand so that a second completion would show up in the last checks.
  done.setActive(false);
  // More than three times the delay: reactivating the item does not resume the interrupted
  // removal.
  frames(200);
  EXPECT_TRUE(alive("/Can"));
  EXPECT_EQ(gas.remaining(), 1);
  EXPECT_FALSE(done.activeSelf());
  EXPECT_EQ(text("/Counter"), "1");  // its volume stays off: not taken again
}

TEST_F(PickupWorld, ACivilianCountsAtOnceAndCompletesThreeSecondsAfterTheRescue) {
  MissionCounterBase& saves = counter("CivilianSaveMission");
  GameObject& done = flag("Done", false);
  saves.completionObject(0) = done.ref();
  item("SaveCivilian", "Civilian", {0, 0, 0}, "Civilian", &saves);
  player();
  press();
  int taken = 0, completed = 0;
  // The bound exceeds the 181 frames between take and completion plus the few frames before the
  // take.
  for (int f = 1; f <= 300 && !completed; ++f) {
    frames(1);
    if (!taken && text("/Counter") == "1") taken = f;
    if (done.activeSelf()) completed = f;
  }
  ASSERT_GT(taken, 0);
  EXPECT_EQ(completed - taken, 181);  // removed at the end of frame +180, counted next frame
}

}  // namespace
