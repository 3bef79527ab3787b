#pragma once
// Mission counters: a component on the scene object of a UI text. Its counting operation,
// bound in the level to the pick-ups' events (or to the enemies' death events), adds one
// to a count shared by every counter of its class; each frame the text shows that count,
// the counter reads how many active objects still bear the mission's tag (a count the engine
// keeps, so the frame does not look at the objects) and, while none is left, applies its
// completion switch again. Completion is signalled only by that switch.
//
// The eleven members share this code; the member table gives the counting operation's
// name, the tag, the completion objects and their states.

#include <array>
#include <string>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"
#include "platform/ui/ui.h"

namespace game {

struct CounterSwitch {
  const char* field = "";
  bool active = false;
};

struct CounterMember {
  const char* countingMethod;  // the operation the level binds to
  const char* classCount;      // the name of the class-wide count
  const char* remainingField;  // the name of the remaining count
  const char* tag;             // the tag whose active objects remain
  int completionCount;
  std::array<CounterSwitch, 5> completion;  // declaration order = switching order
  // The switch waits in `FusesCollected` routines and ends with the counter's removal.
  bool delayedSwitch = false;
};

inline constexpr float kFusesCollectedSeconds = 3.0f;

inline constexpr CounterMember kAmmoMission{"SaveCivilian", "ammoCount", "briefcase",
                                            "Ammo",         1,           {{{"ObjTrigger", true}}}};
inline constexpr CounterMember kBossKillMission{
    "CountingKills", "killCount", "enemy", "BossZombie", 1, {{{"ObjTrigger", true}}}};
inline constexpr CounterMember kBriefcaseMission{
    "SaveCivilian", "briefcaseCount", "briefcase", "Briefcase", 1, {{{"ObjTrigger", true}}}};
inline constexpr CounterMember kCivilianSaveMission{
    "SaveCivilian", "saveCount", "civilian", "Civilian", 1, {{{"ObjTrigger", true}}}};
inline constexpr CounterMember kDefuseBombMission{
    "SaveCivilian", "bombCount", "bomb", "Bomb", 1, {{{"ObjTrigger", true}}}};
inline constexpr CounterMember kDefuseBombMission2{
    "SaveCivilian",
    "bombCount",
    "bomb",
    "Bomb",
    3,
    {{{"ObjTrigger", true}, {"ObjTrigger1", true}, {"ObjTrigger2", false}}}};
inline constexpr CounterMember kEnemyKillMission{
    "CountingKills", "killCount", "enemy", "Flesh", 1, {{{"ObjTrigger", true}}}};
inline constexpr CounterMember kFoodMission{"SaveCivilian", "foodCount", "briefcase",
                                            "Food",         1,           {{{"ObjTrigger", true}}}};
inline constexpr CounterMember kFuseMission{
    "GetThoseFuses",
    "fuseCount",
    "fuse",
    "Objective",
    4,
    {{{"Obj1", false}, {"Obj2", true}, {"Obj3", false}, {"Obj4", true}}},
    true};
inline constexpr CounterMember kGasMission{"SaveCivilian", "gasCount", "briefcase",
                                           "Gasoline",     1,          {{{"ObjTrigger", true}}}};
inline constexpr CounterMember kPageMission{"PagePickup",
                                            "pageCount",
                                            "page",
                                            "Page",
                                            5,
                                            {{{"ObjTrigger", true},
                                              {"ObjTrigger1", true},
                                              {"ObjTrigger2", false},
                                              {"ObjTrigger3", false},
                                              {"ObjTrigger4", true}}}};

// The class-wide count of one counter class: one per run, kept across scene loads.
template <const CounterMember& M>
struct CounterClassCount {
  int count = 0;
};

class MissionCounterBase : public platform::Component {
 public:
  const CounterMember& member() const { return member_; }
  // The member's i-th completion object, in declaration order.
  platform::ObjectRef& completionObject(int i) { return this->*slot(i); }
  // Active objects bearing the tag at the last frame.
  int remaining() const { return remaining_; }
  // The class-wide count of this counter's class.
  virtual int& classCount() = 0;

  // The counting operation (registered under the member's name).
  void countOne() { ++classCount(); }

  void awake() override;
  void update() override;
  platform::Routine FusesCollected();

 protected:
  explicit MissionCounterBase(const CounterMember& member) : member_(member) {}

  template <class T>
  static void describeMember(platform::ClassBuilder<T>& b, const CounterMember& m) {
    for (int i = 0; i < m.completionCount; ++i) b.field(m.completion[i].field, slot(i));
    b.op(m.countingMethod, &MissionCounterBase::countOne);
  }

 private:
  using Slot = platform::ObjectRef MissionCounterBase::*;
  static Slot slot(int i);
  void applySwitch();

  const CounterMember& member_;
  int remaining_ = 0;
  platform::ObjectRef slot0_, slot1_, slot2_, slot3_, slot4_;
  platform::Ref<platform::UiText> text_;
};

template <const CounterMember& M>
class MissionCounter final : public MissionCounterBase {
 public:
  MissionCounter() : MissionCounterBase(M) {}
  static void describe(platform::ClassBuilder<MissionCounter>& b) { describeMember(b, M); }
  static int& classCount(platform::Engine& engine) {
    return engine.classValues<CounterClassCount<M>>().count;
  }
  int& classCount() override { return classCount(engine()); }
};

using AmmoMission = MissionCounter<kAmmoMission>;
using BossKillMission = MissionCounter<kBossKillMission>;
using BriefcaseMission = MissionCounter<kBriefcaseMission>;
using CivilianSaveMission = MissionCounter<kCivilianSaveMission>;
using DefuseBombMission = MissionCounter<kDefuseBombMission>;
using DefuseBombMission2 = MissionCounter<kDefuseBombMission2>;
using EnemyKillMission = MissionCounter<kEnemyKillMission>;
using FoodMission = MissionCounter<kFoodMission>;
using FuseMission = MissionCounter<kFuseMission>;
using GasMission = MissionCounter<kGasMission>;
using PageMission = MissionCounter<kPageMission>;

}  // namespace game
