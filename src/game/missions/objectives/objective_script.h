#pragma once
// Look-to-collect objectives: a component on the player's view object that casts a short
// ray ahead every frame, shows an icon while it rests on an item tagged "Objective", takes
// the item while "Use" is held, shows how many were taken and, once all items found at
// the start are taken, a final instruction, then switches the level's completion objects.
//
// The four members share this code and differ only in the constants of their member
// table: item words, final message, the two waits and the completion objects.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/missions/mission_names.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"
#include "platform/gui/gui_style.h"

namespace game {

// One completion object of a member: its field name and the state `waitForObj` gives it.
struct ObjectiveSwitch {
  const char* field = "";
  bool active = false;
};

struct ObjectiveMember {
  const char* itemWords;                      // ends the count line, with its leading space
  const char* finalMessage;                   // shown once every counted item is taken
  float countLineSeconds;                     // the `GUIcountdown` wait
  float finalMessageSeconds;                  // the `GUIcountdown2` wait
  int completionCount;                        // completion objects the member declares (2 or 3)
  std::array<ObjectiveSwitch, 3> completion;  // declaration order = switching order
};

inline constexpr float kObjectiveReach = 5.0f;
inline constexpr float kWaitForObjSeconds = 1.0f;

inline constexpr ObjectiveMember kObjective1Script{
    " Castle Keys",
    "All Castle Keys Collected. Go To The Princess!",
    2.0f,
    2.0f,
    3,
    {{{"ObjTrigger1", false}, {"ObjTrigger2", false}, {"ObjTrigger3", true}}}};
inline constexpr ObjectiveMember kObjective2Script{
    " Pages", "Three Pages Collected. Go To The Park.",
    3.0f,     3.0f,
    3,        {{{"ObjTrigger", true}, {"Obj1Trigger", true}, {"Obj2Trigger", false}}}};
inline constexpr ObjectiveMember kObjective3Script{
    " Pages", "All Pages Collected. Go To The Underground Entrance.", 3.0f, 3.0f,
    2,        {{{"ObjTrigger", true}, {"Obj2Trigger", false}, {}}}};
inline constexpr ObjectiveMember kObjective4Script{
    " Mournwight Relics",
    "All Mournwight Relics Collected. Get OUT OF HERE!",
    3.0f,
    3.0f,
    3,
    {{{"ObjTrigger", true}, {"Obj2Trigger", true}, {"Obj3Trigger", false}}}};

class ObjectiveScriptBase : public platform::Component {
 public:
  // ---- level data ----
  std::string textureIcon;       // drawn while the view rests on an item
  platform::GuiStyle keyFont;    // kept for the level data; nothing reads it
  platform::GuiStyle fontToUse;  // both text lines
  std::string pickupSound;       // played at the view at each take

  const ObjectiveMember& member() const { return member_; }
  // The member's i-th completion object, in declaration order (the member table names it).
  platform::ObjectRef& completionObject(int i) { return this->*slot(i); }

  // The total is set at creation: a loaded scene's objects are all active by then, whatever
  // their place in the level file, and an item hidden before the first frame still counts.
  void awake() override;
  void update() override;
  void onGui() override;

  // Each call builds a new routine; the GUI step starts them.
  platform::Routine GUIcountdown();
  platform::Routine GUIcountdown2();
  platform::Routine waitForObj();

  // ---- state, for tests and tools ----
  bool looking() const { return looking_; }
  int collectedKeys() const { return collectedKeys_; }
  int maxKeys() const { return maxKeys_; }
  bool keyCollected() const { return keyCollected_; }
  bool once() const { return once_; }
  bool once2() const { return once2_; }
  // The two text lines as drawn.
  std::string countLine() const;

 protected:
  explicit ObjectiveScriptBase(const ObjectiveMember& member) : member_(member) {}

  template <class T>
  static void describeMember(platform::ClassBuilder<T>& b, const ObjectiveMember& m) {
    using platform::FieldUse;
    b.field("textureIcon", &ObjectiveScriptBase::textureIcon)
        .uses(FieldUse::Texture)
        .field("keyFont", &ObjectiveScriptBase::keyFont)
        .field("fontToUse", &ObjectiveScriptBase::fontToUse);
    for (int i = 0; i < m.completionCount; ++i) b.field(m.completion[i].field, slot(i));
    b.field("pickupSound", &ObjectiveScriptBase::pickupSound).uses(FieldUse::AudioClip);
  }

 private:
  using Slot = platform::ObjectRef ObjectiveScriptBase::*;
  // The field table needs one member pointer per completion object.
  static Slot slot(int i);
  platform::ObjectRef slot0_, slot1_, slot2_;

  void take(platform::GameObject& item);

  const ObjectiveMember& member_;
  bool looking_ = false;
  int collectedKeys_ = 0;
  int maxKeys_ = 0;
  bool keyCollected_ = false;
  bool once_ = false;
  bool once2_ = false;
};

template <const ObjectiveMember& M>
class ObjectiveScript final : public ObjectiveScriptBase {
 public:
  ObjectiveScript() : ObjectiveScriptBase(M) {}
  static void describe(platform::ClassBuilder<ObjectiveScript>& b) { describeMember(b, M); }
};

using Objective1Script = ObjectiveScript<kObjective1Script>;
using Objective2Script = ObjectiveScript<kObjective2Script>;
using Objective3Script = ObjectiveScript<kObjective3Script>;
using Objective4Script = ObjectiveScript<kObjective4Script>;

}  // namespace game
