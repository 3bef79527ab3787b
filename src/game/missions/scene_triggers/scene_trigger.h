#pragma once
// Scene triggers: a trigger volume that switches prepared scene objects on and off in a
// fixed pattern when any collider enters it, or in every physics step while any collider
// stays inside and "Use" is held. Some members then remove themselves. None looks at the
// collider's tag: the player, an NPC or any moving body fires them.
//
// The fourteen classes are one implementation with a member table; each member is a
// registered class of its own so that levels place it by name.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

enum class SceneTriggerFiring {
  Entry,    // any collider enters the volume
  UseHeld,  // every physics step any collider stays inside while "Use" is held
};

// The object fields a member may have; a member lists the ones it uses.
enum class SceneSlot { ObjTrigger, ObjTrigger1, ObjTrigger2, ObjTrigger3, ObjTrigger4 };
inline constexpr std::array<std::string_view, 5> kSceneSlotNames{
    "ObjTrigger", "ObjTrigger1", "ObjTrigger2", "ObjTrigger3", "ObjTrigger4"};

struct SceneSwitch {
  SceneSlot slot;
  bool on;
};

struct SceneTriggerMember {
  std::string_view className;
  SceneTriggerFiring fires;
  // The member's fields, in level order, each with the state it is switched to; the switch
  // is applied in this order.
  std::array<SceneSwitch, 5> switches;
  std::size_t switchCount;
  bool removesItself;
};

namespace scene_trigger_table {
using enum SceneSlot;
using enum SceneTriggerFiring;
constexpr bool On = true, Off = false;
inline constexpr std::array<SceneTriggerMember, 14> kMembers{{
    {"New2TriggerSoldier", Entry, {{{ObjTrigger, Off}, {ObjTrigger2, On}}}, 2, true},
    {"NewTrigger", UseHeld, {{{ObjTrigger, On}, {ObjTrigger2, On}}}, 2, false},
    {"NewTrigger2", UseHeld, {{{ObjTrigger, Off}}}, 1, false},
    {"NewTrigger2a", UseHeld, {{{ObjTrigger, On}, {ObjTrigger2, Off}}}, 2, false},
    {"NewTrigger3", Entry, {{{ObjTrigger, On}, {ObjTrigger2, On}, {ObjTrigger3, On}}}, 3, false},
    {"NewTriggerEnd", Entry, {{{ObjTrigger, Off}}}, 1, true},
    {"NewTriggerEndSound", Entry, {{{ObjTrigger, Off}}}, 1, false},
    {"NewTriggerExp",
     UseHeld,
     {{{ObjTrigger, Off},
       {ObjTrigger1, On},
       {ObjTrigger2, On},
       {ObjTrigger3, On},
       {ObjTrigger4, On}}},
     5,
     false},
    {"NewTriggerFinal",
     UseHeld,
     {{{ObjTrigger, Off}, {ObjTrigger1, On}, {ObjTrigger2, On}}},
     3,
     false},
    {"NewTriggerKey", UseHeld, {{{ObjTrigger, Off}}}, 1, false},
    {"NewTriggerKey1", UseHeld, {{{ObjTrigger, On}, {ObjTrigger1, On}}}, 2, false},
    {"NewTriggerKeyOBJ", Entry, {{{ObjTrigger, On}}}, 1, true},
    {"NewTriggerObjective3", Entry, {{{ObjTrigger, On}, {ObjTrigger2, On}}}, 2, true},
    {"NewTriggerSoldier", UseHeld, {{{ObjTrigger, Off}, {ObjTrigger2, On}}}, 2, false},
}};
}  // namespace scene_trigger_table

inline constexpr const auto& kSceneTriggerMembers = scene_trigger_table::kMembers;

class SceneTrigger : public platform::Component {
 public:
  // ---- level data (each member registers its own subset) ----
  platform::ObjectRef ObjTrigger;
  platform::ObjectRef ObjTrigger1;
  platform::ObjectRef ObjTrigger2;
  platform::ObjectRef ObjTrigger3;
  platform::ObjectRef ObjTrigger4;

  const SceneTriggerMember& member() const { return member_; }

  void onTriggerEnter(const platform::TriggerContact& contact) override;
  void onTriggerStay(const platform::TriggerContact& contact) override;
  void update() override;
  void onDisable() override;

 protected:
  explicit SceneTrigger(const SceneTriggerMember& member) : member_(member) {}

  template <class T>
  static void describeFields(platform::ClassBuilder<T>& c, const SceneTriggerMember& m) {
    for (std::size_t i = 0; i < m.switchCount; ++i) {
      const SceneSlot s = m.switches[i].slot;
      c.field(std::string(kSceneSlotNames[static_cast<std::size_t>(s)]), slotField(s));
    }
    c.triggerDriven();
  }

 private:
  static platform::ObjectRef SceneTrigger::*slotField(SceneSlot s);
  void fire();

  const SceneTriggerMember& member_;
  bool removalDue_ = false;
};

template <std::size_t I>
class SceneTriggerOf final : public SceneTrigger {
 public:
  static_assert(I < kSceneTriggerMembers.size());
  SceneTriggerOf() : SceneTrigger(kSceneTriggerMembers[I]) {}
  static void describe(platform::ClassBuilder<SceneTriggerOf>& c) {
    describeFields(c, kSceneTriggerMembers[I]);
  }
};

// Registers the fourteen scene triggers and the effects (`Flashlight`, `DestroyWall`,
// `Jumpscare`, `PlayAnim`, `CorroutineExamples`) under their names.
void registerSceneTriggerClasses(platform::ClassRegistry& registry);

}  // namespace game
