// The scene-trigger family: every member's fields, firing, switch and self-removal, written
// out here as the level designer reads them.

#include "game/missions/scene_triggers/scene_trigger.h"

#include <gtest/gtest.h>

#include <map>

#include "game/missions/mission_scene.h"

namespace {

using namespace mission_testing;

constexpr Vec3 kInside{0, 0, 0};

struct Member {
  const char* name;
  bool useHeld;  // fires while "Use" is held, else on entry
  // The fields in level order, each with the state the firing gives it.
  std::vector<std::pair<std::string, bool>> switches;
  bool removesItself;
};
void PrintTo(const Member& m, std::ostream* os) { *os << m.name; }

const Member kMembers[] = {
    {"New2TriggerSoldier", false, {{"ObjTrigger", false}, {"ObjTrigger2", true}}, true},
    {"NewTrigger", true, {{"ObjTrigger", true}, {"ObjTrigger2", true}}, false},
    {"NewTrigger2", true, {{"ObjTrigger", false}}, false},
    {"NewTrigger2a", true, {{"ObjTrigger", true}, {"ObjTrigger2", false}}, false},
    {"NewTrigger3",
     false,
     {{"ObjTrigger", true}, {"ObjTrigger2", true}, {"ObjTrigger3", true}},
     false},
    {"NewTriggerEnd", false, {{"ObjTrigger", false}}, true},
    {"NewTriggerEndSound", false, {{"ObjTrigger", false}}, false},
    {"NewTriggerExp",
     true,
     {{"ObjTrigger", false},
      {"ObjTrigger1", true},
      {"ObjTrigger2", true},
      {"ObjTrigger3", true},
      {"ObjTrigger4", true}},
     false},
    {"NewTriggerFinal",
     true,
     {{"ObjTrigger", false}, {"ObjTrigger1", true}, {"ObjTrigger2", true}},
     false},
    {"NewTriggerKey", true, {{"ObjTrigger", false}}, false},
    {"NewTriggerKey1", true, {{"ObjTrigger", true}, {"ObjTrigger1", true}}, false},
    {"NewTriggerKeyOBJ", false, {{"ObjTrigger", true}}, true},
    {"NewTriggerObjective3", false, {{"ObjTrigger", true}, {"ObjTrigger2", true}}, true},
    {"NewTriggerSoldier", true, {{"ObjTrigger", false}, {"ObjTrigger2", true}}, false},
};

class SceneTriggerScene : public MissionScene {
 protected:
  // A trigger of the class with one object per field, each starting in the state opposite to
  // the one the firing gives it.
  void makeTrigger(const Member& m) {
    GameObject& o = triggerBox("Trigger");
    trigger = o.ref();
    for (const auto& [field, on] : m.switches) targets[field] = plain(field, !on).ref();
    add(o, m.name, [&](Component& c) {
      for (const auto& [field, on] : m.switches)
        c.classInfo()->field(field)->set(&c, Value(targets[field]));
    });
  }
  // The fields whose objects are now in the firing's state.
  int switched(const Member& m) const {
    int n = 0;
    for (const auto& [field, on] : m.switches) n += targets.at(field).get()->activeSelf() == on;
    return n;
  }

  ObjectRef trigger;
  std::map<std::string, ObjectRef> targets;
};

class EveryMember : public SceneTriggerScene, public ::testing::WithParamInterface<Member> {};

TEST_P(EveryMember, RegistersItsFieldsInLevelOrder) {
  const Member& m = GetParam();
  const ClassInfo* info = missionRegistry().find(m.name);
  ASSERT_NE(info, nullptr);
  std::vector<std::string> got, expected;
  for (const FieldInfo& f : info->fields) got.push_back(f.name);
  for (const auto& s : m.switches) expected.push_back(s.first);
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(info->triggerDriven);
  EXPECT_TRUE(info->ops.empty());
}

// Any collider will do: the visitor is an NPC.
TEST_P(EveryMember, FiresAsItsRowSaysForAnyColliderAndRemovesItselfIfItShould) {
  const Member& m = GetParam();
  makeTrigger(m);
  GameObject& npc = body("Zombie", "Enemy");
  frames(1);
  npc.setPosition(kInside);
  frames(3);
  const int total = static_cast<int>(m.switches.size());
  if (m.useHeld) {
    EXPECT_EQ(switched(m), 0) << "fired without Use";
    input->press("Use");
    frames(2);
  }
  EXPECT_EQ(switched(m), total);
  frames(1);
  EXPECT_EQ(!trigger, m.removesItself);
  if (m.removesItself) return;

  // A trigger that stays keeps firing: its switch is applied again.
  for (const auto& [field, on] : m.switches) targets[field].get()->setActive(!on);
  if (m.useHeld) {
    frames(3);
  } else {
    npc.setPosition(kFarAway);
    frames(2);
    npc.setPosition(kInside);
    frames(2);
  }
  EXPECT_EQ(switched(m), total);
}

INSTANTIATE_TEST_SUITE_P(Members, EveryMember, ::testing::ValuesIn(kMembers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTriggerScene, TheTableHoldsEveryMemberOnce) {
  ASSERT_EQ(game::kSceneTriggerMembers.size(), std::size(kMembers));
  for (std::size_t i = 0; i < std::size(kMembers); ++i)
    EXPECT_EQ(game::kSceneTriggerMembers[i].className, kMembers[i].name);
}

// Both colliders entering in one step fire a self-removing trigger before it goes. Each
// visitor's own hook comes after the trigger's in its contact: it notes the object's state and
// switches it back off, so the second note shows the trigger fired again.
TEST_F(SceneTriggerScene, TwoCollidersEnteringInOneStepBothFireItBeforeItGoes) {
  const Member& keyObj = kMembers[11];
  ASSERT_STREQ(keyObj.name, "NewTriggerKeyOBJ");
  makeTrigger(keyObj);
  GameObject& key = *targets["ObjTrigger"].get();
  std::vector<std::string> journal;
  for (const char* name : {"First", "Second"}) {
    GameObject& visitor = body(name, "Untagged");
    add<Journal>(visitor, [&, name](Journal& j) {
      j.label = name;
      j.react = [&](Journal&, const std::string& what) {
        if (what != "enter") return;
        journal.push_back(key.activeSelf() ? "key shown" : "key hidden");
        key.setActive(false);
      };
    });
  }
  frames(1);
  engine.find("First")->setPosition(kInside);
  engine.find("Second")->setPosition(kInside);
  frames(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"key shown", "key shown"}));
  EXPECT_FALSE(trigger);
}

// A self-removing trigger switched off in the step it fired in, by a trigger whose contact
// comes later in that step, has no frame update left to finish its removal from: it must
// still be gone at the end of that frame.
enum class SwitchedOffBy { ItsParent, ItsOwnObject };
class SwitchedOffWhileFiring : public SceneTriggerScene,
                               public ::testing::WithParamInterface<SwitchedOffBy> {};

TEST_P(SwitchedOffWhileFiring, TheSelfRemovingTriggerIsStillGoneAtTheEndOfTheFrame) {
  GameObject& holder = plain("Holder");
  GameObject& removing = triggerBox("Removing");
  removing.setParent(&holder);
  trigger = removing.ref();
  GameObject& shown = plain("Shown", false);
  add(removing, "NewTriggerKeyOBJ",
      [&](Component& c) { c.classInfo()->field("ObjTrigger")->set(&c, Value(shown.ref())); });
  // Made later, so its contact comes after the removing trigger's in the same step.
  GameObject& other = triggerBox("Other");
  const ObjectRef off = GetParam() == SwitchedOffBy::ItsParent ? holder.ref() : removing.ref();
  add(other, "NewTriggerEndSound",
      [&](Component& c) { c.classInfo()->field("ObjTrigger")->set(&c, Value(off)); });
  GameObject& npc = body("Zombie", "Enemy");
  frames(1);
  npc.setPosition(kInside);
  frames(2);
  EXPECT_TRUE(shown.activeSelf());  // it did fire
  EXPECT_FALSE(trigger);
}

INSTANTIATE_TEST_SUITE_P(Cases, SwitchedOffWhileFiring,
                         ::testing::Values(SwitchedOffBy::ItsParent, SwitchedOffBy::ItsOwnObject),
                         [](const auto& info) {
                           return info.param == SwitchedOffBy::ItsParent ? "ItsParent"
                                                                         : "ItsOwnObject";
                         });

TEST_F(SceneTriggerScene, TheSoundEndKeepsSwitchingOnEveryEntry) {
  const Member& endSound = kMembers[6];
  ASSERT_STREQ(endSound.name, "NewTriggerEndSound");
  makeTrigger(endSound);
  GameObject& player = body("Player", "Player");
  for (int visit = 0; visit < 3; ++visit) {
    targets["ObjTrigger"].get()->setActive(true);
    player.setPosition(kInside);
    frames(2);
    EXPECT_FALSE(targets["ObjTrigger"].get()->activeSelf()) << visit;
    player.setPosition(kFarAway);
    frames(2);
  }
  EXPECT_TRUE(trigger);
}

}  // namespace
