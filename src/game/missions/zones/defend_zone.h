#pragma once
// Defend zones: a trigger volume around something the player must protect. While the player
// is on the wrong side of the volume's boundary the zone counts whole seconds down in a UI
// text, and when the count runs out it switches one scene object on.
//
// The leave members count while the player is outside (running out is the mission's failure)
// and start over at 6 on every return; the stay member counts while the player is inside and
// only pauses when the player leaves (running out means the zone was held long enough).
//
// The five classes are one implementation with a member table; each member is a registered
// class of its own so that levels place it by name.

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"
#include "platform/ui/ui.h"

namespace game {

enum class DefendVariant {
  Leave,  // counts while the player is outside; a return resets the count to 6
  Stay,   // counts while the player is inside; leaving only pauses it
};

struct DefendZoneMember {
  std::string_view className;
  DefendVariant variant;
  int startTime;  // `timeLeft` of a freshly made component
  // Written before the count every frame, exactly as shown (with its final space).
  std::string_view prefix;
};

inline constexpr std::array<DefendZoneMember, 5> kDefendZoneMembers{{
    {"DefendAmmoMission", DefendVariant::Leave, 6, "Get back to the Ammo Supply = "},
    {"DefendCiviliansMission", DefendVariant::Leave, 6, "Get back to the Civilians = "},
    {"DefendFoodMission", DefendVariant::Leave, 6, "Get back to the Food Supply = "},
    {"DefendTruckMission", DefendVariant::Leave, 6, "Get back to the truck = "},
    {"DefendTruckTimer", DefendVariant::Stay, 120, "Time Left = "},
}};

// The behaviour every member shares; the member's constants come from the table.
class DefendZone : public platform::Component {
 public:
  // What a leave zone shows and holds on every return, whatever the level stored.
  static constexpr int kResetTime = 6;

  // ---- level data ----
  int timeLeft = 0;
  platform::Ref<platform::UiText> countdownText;
  platform::ObjectRef ObjTrigger;
  platform::ObjectRef TextObj;

  const DefendZoneMember& member() const { return member_; }

  void onTriggerEnter(const platform::TriggerContact& contact) override;
  void onTriggerExit(const platform::TriggerContact& contact) override;
  void update() override;

  // The countdown: one second of game time, then one second less, for as long as the zone
  // lets it run.
  platform::Routine LoseTime();

 protected:
  explicit DefendZone(const DefendZoneMember& member)
      : timeLeft(member.startTime), member_(member) {}

  template <class T>
  static void describeFields(platform::ClassBuilder<T>& c) {
    c.field("timeLeft", &DefendZone::timeLeft)
        .field("countdownText", &DefendZone::countdownText)
        .field("ObjTrigger", &DefendZone::ObjTrigger)
        .field("TextObj", &DefendZone::TextObj)
        .triggerDriven();
  }

 private:
  static constexpr std::string_view kRoutine = "LoseTime";
  void startCounting();
  void setTextShown(bool shown);

  const DefendZoneMember& member_;
};

// One registered class per row of the member table.
template <std::size_t I>
class DefendZoneOf final : public DefendZone {
 public:
  static_assert(I < kDefendZoneMembers.size());
  DefendZoneOf() : DefendZone(kDefendZoneMembers[I]) {}
  static void describe(platform::ClassBuilder<DefendZoneOf>& c) { describeFields(c); }
};

using DefendAmmoMission = DefendZoneOf<0>;
using DefendCiviliansMission = DefendZoneOf<1>;
using DefendFoodMission = DefendZoneOf<2>;
using DefendTruckMission = DefendZoneOf<3>;
using DefendTruckTimer = DefendZoneOf<4>;

// Registers the five defend-zone classes under their names.
void registerDefendZoneClasses(platform::ClassRegistry& registry);

}  // namespace game
