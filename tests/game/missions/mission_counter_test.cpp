// Mission counters: the member table, the class-wide count and its text, the remaining
// count of active tagged objects and the completion switch applied again every frame.

#include "game/missions/pickups/mission_counter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mission_world.h"

namespace {

using namespace mission_testing;
using game::MissionCounterBase;

// One row per counter class. `switchedTo[i]` is the active state expected of `completionObject(i)`
// after the switch, so its length sets how many objects the test makes. For DefuseBombMission2,
// {true, true, false} means the first two objects end up active and the third inactive.
struct CounterCase {
  const char* className;
  const char* countingMethod;
  const char* tag;
  std::vector<std::string> fields;
  std::vector<bool> switchedTo;
  bool delayed;  // FuseMission: after 3 s, then the counter is gone
};

const CounterCase kCounters[] = {
    {"AmmoMission", "SaveCivilian", "Ammo", {"ObjTrigger"}, {true}, false},
    {"BossKillMission", "CountingKills", "BossZombie", {"ObjTrigger"}, {true}, false},
    {"BriefcaseMission", "SaveCivilian", "Briefcase", {"ObjTrigger"}, {true}, false},
    {"CivilianSaveMission", "SaveCivilian", "Civilian", {"ObjTrigger"}, {true}, false},
    {"DefuseBombMission", "SaveCivilian", "Bomb", {"ObjTrigger"}, {true}, false},
    {"DefuseBombMission2",
     "SaveCivilian",
     "Bomb",
     {"ObjTrigger", "ObjTrigger1", "ObjTrigger2"},
     {true, true, false},
     false},
    {"EnemyKillMission", "CountingKills", "Flesh", {"ObjTrigger"}, {true}, false},
    {"FoodMission", "SaveCivilian", "Food", {"ObjTrigger"}, {true}, false},
    {"FuseMission",
     "GetThoseFuses",
     "Objective",
     {"Obj1", "Obj2", "Obj3", "Obj4"},
     {false, true, false, true},
     true},
    {"GasMission", "SaveCivilian", "Gasoline", {"ObjTrigger"}, {true}, false},
    {"PageMission",
     "PagePickup",
     "Page",
     {"ObjTrigger", "ObjTrigger1", "ObjTrigger2", "ObjTrigger3", "ObjTrigger4"},
     {true, true, false, false, true},
     false},
};

class CounterWorld : public MissionWorld {
 protected:
  // The completion references are written after the component has joined its object, so they have
  // to be in place before the next frame runs: a counter that finds nothing tagged switches in
  // that very frame. `className` must name a class derived from MissionCounterBase, since the cast
  // is unchecked.
  MissionCounterBase& counter(const std::string& className, const std::string& name,
                              const std::vector<GameObject*>& completion = {}) {
    GameObject& o = e().createObject(name);
    add<platform::UiText>(o);
    auto& c = static_cast<MissionCounterBase&>(addByName(o, className));
    for (std::size_t i = 0; i < completion.size(); ++i)
      c.completionObject(i) = completion[i]->ref();
    return c;
  }
  // Calls the counting method through the registry by its registered name. ASSERT_TRUE leaves just
  // this helper when the call fails; the calling test goes on.
  void count(MissionCounterBase& c) {
    std::string error;
    ASSERT_TRUE(testRegistry().invoke(c, c.member().countingMethod, {}, &error)) << error;
  }
  // Returns "<gone>" for a path that finds no object, a text no count can produce. An object that
  // is found must carry a UiText.
  std::string text(const std::string& path) {
    GameObject* o = e().findPath(path);
    return o ? o->getComponent<platform::UiText>()->text : "<gone>";
  }
};

// GoogleTest picks this overload up by argument-dependent lookup and prints the class name for a
// failing row instead of its raw bytes.
void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.className; }

class CounterMembers : public CounterWorld, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(CounterMembers, CountsInItsTextAndSwitchesOnceNoTaggedObjectRemains) {
  const CounterCase& m = GetParam();
  EXPECT_EQ(fieldNames(m.className), m.fields);
  const platform::ClassInfo* info = testRegistry().find(m.className);
  // The counting method has to be the sole registered operation. This is an ASSERT because the
  // next line reads `ops[0]`.
  ASSERT_EQ(info->ops.size(), 1u);
  EXPECT_EQ(info->ops[0].name, m.countingMethod);

  std::vector<GameObject*> completion;
  // Each object starts in the opposite of its expected state, so one that the switch skips is
  // noticed: for {false, true, false, true} they start active, inactive, active, inactive.
  for (std::size_t i = 0; i < m.switchedTo.size(); ++i)
    completion.push_back(&flag("Done" + std::to_string(i), !m.switchedTo[i]));
  GameObject& item = e().createObject("Item");
  item.setTag(m.tag);
  MissionCounterBase& c = counter(m.className, "Counter", completion);
  frames(1);
  EXPECT_EQ(text("/Counter"), "0");
  EXPECT_EQ(c.remaining(), 1);
  // Two calls with no frame between them must both register, taking the text from 0 to 2.
  count(c);
  count(c);
  frames(1);
  EXPECT_EQ(text("/Counter"), "2");
  e().destroy(item);
  frames(1);  // the item goes at the end of this frame
  // True only when every completion object has reached its expected state, so a partly done switch
  // still reads as false.
  const auto switched = [&] {
    for (std::size_t i = 0; i < completion.size(); ++i)
      if (completion[i]->activeSelf() != m.switchedTo[i]) return false;
    return true;
  };
  EXPECT_FALSE(switched());
  frames(1);  // the first frame with nothing left
  EXPECT_EQ(c.remaining(), 0);
  if (!m.delayed) {
    EXPECT_TRUE(switched());
    return;
  }
  EXPECT_FALSE(switched());
  // These 179 frames and the one below make 180, which is 3 s at 60 frames a second. One frame
  // short of that, the counter must still exist and show its count.
  frames(179);
  EXPECT_FALSE(switched());
  EXPECT_EQ(text("/Counter"), "2");
  frames(1);  // three seconds after the first frame with nothing left
  EXPECT_TRUE(switched());
  EXPECT_EQ(text("/Counter"), "<gone>");
  // Nothing switches again once the counter is gone.
  completion[1]->setActive(false);
  // 200 frames outlast the 180-frame delay, so a second wait begun while the counter lived would
  // have set this object active again by now.
  frames(200);
  EXPECT_FALSE(completion[1]->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Members, CounterMembers, ::testing::ValuesIn(kCounters),
                         [](const auto& info) { return std::string(info.param.className); });

// The crate and the loaf keep one tagged object in the scene for each class, so no counter reaches
// completion here. One call on each Ammo counter gives 2 in both texts, while Food keeps its own
// 1.
TEST_F(CounterWorld, CountersOfOneClassShareOneCountThatEachCreationResets) {
  GameObject& crate = e().createObject("Crate");
  crate.setTag("Ammo");
  GameObject& bread = e().createObject("Bread");
  bread.setTag("Food");
  MissionCounterBase& a = counter("AmmoMission", "AmmoA");
  MissionCounterBase& b = counter("AmmoMission", "AmmoB");
  MissionCounterBase& food = counter("FoodMission", "Food");
  count(a);
  count(b);
  count(food);
  frames(1);
  EXPECT_EQ(text("/AmmoA"), "2");
  EXPECT_EQ(text("/AmmoB"), "2");
  EXPECT_EQ(text("/Food"), "1");
  EXPECT_EQ(game::AmmoMission::classCount(e()), 2);
  // Creating a third Ammo counter zeroes the count the other two display; Food stays at 1 because
  // the reset is confined to the class.
  counter("AmmoMission", "AmmoC");
  frames(1);
  EXPECT_EQ(text("/AmmoA"), "0");
  EXPECT_EQ(text("/Food"), "1");
}

TEST_F(CounterWorld, CountsMadeBeforeTheCounterIsFirstActiveAreLost) {
  GameObject& page = e().createObject("Page");
  page.setTag("Page");
  GameObject& hud = e().createObject("Hud");
  hud.setActive(false);
  GameObject& o = e().createObject("Pages", &hud);
  add<platform::UiText>(o);
  // Built without counter(), which makes root objects, because this one has to sit under the
  // inactive Hud. The call below succeeds on the inactive counter, yet its first activation resets
  // the count to 0, as a creation does.
  auto& c = static_cast<MissionCounterBase&>(addByName(o, "PageMission"));
  count(c);
  frames(1);
  hud.setActive(true);
  frames(2);
  EXPECT_EQ(text("/Hud/Pages"), "0");
}

TEST_F(CounterWorld, NothingTaggedCompletesInTheFirstFrameAndTheSwitchReturnsEveryFrame) {
  GameObject& on = flag("On", false);
  GameObject& on1 = flag("On1", false);
  GameObject& off = flag("Off", true);
  counter("DefuseBombMission2", "Bombs", {&on, &on1, &off});
  frames(1);
  EXPECT_TRUE(on.activeSelf());
  EXPECT_TRUE(on1.activeSelf());
  EXPECT_FALSE(off.activeSelf());
  // Two of the three states are undone by hand, and a single frame must put both back.
  on.setActive(false);
  off.setActive(true);
  frames(1);
  EXPECT_TRUE(on.activeSelf());
  EXPECT_FALSE(off.activeSelf());
  // A destroyed completion object is left alone.
  e().destroy(on1);
  frames(2);
  EXPECT_TRUE(on.activeSelf());
}

// Hiding the bomb is enough to complete the mission, and it counts from the next frame. A
// destroyed item takes one frame longer, as it still exists until the end of the frame in which it
// is destroyed.
TEST_F(CounterWorld, InactiveTaggedObjectsDoNotRemain) {
  GameObject& done = flag("Done", false);
  GameObject& bomb = e().createObject("Bomb");
  bomb.setTag("Bomb");
  MissionCounterBase& c = counter("DefuseBombMission", "Bombs", {&done});
  frames(1);
  EXPECT_EQ(c.remaining(), 1);
  EXPECT_FALSE(done.activeSelf());
  bomb.setActive(false);
  frames(1);
  EXPECT_EQ(c.remaining(), 0);
  EXPECT_TRUE(done.activeSelf());
}

}  // namespace
