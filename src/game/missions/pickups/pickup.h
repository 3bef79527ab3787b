#pragma once
// Pick-ups: a component on one collectable item (ammunition, a bomb, a briefcase, food, a
// fuse, a gas can, a page, a civilian to save). When the player stands in the item's
// trigger volume holding "Use", the item turns its volume off, plays its sound where it
// stands, raises `onDie` (bound in the level to its mission counter) and removes itself
// after a member's delay. The counter's display rises at once; its remaining count drops
// only once the item is gone.

#include <string>

#include "game/missions/mission_names.h"
#include "platform/animation/animator.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"
#include "platform/physics/collider.h"

namespace game {

struct PickupMember {
  const char* soundField;  // the name of the sound field
  bool happyTrigger;       // sets "IsHappy" on the item's animator when taken
  float removalDelay;      // seconds from the take to the removal
  const char* counter;     // the counter its event is bound to, for the level data
  const char* tag;         // the tag its scene object bears, for the level data
};

inline constexpr const char* kHappyTrigger = "IsHappy";

inline constexpr PickupMember kAmmoCollect{"ammoSound", false, 1.0f, "AmmoMission", "Ammo"};
inline constexpr PickupMember kBombDefuse{"bombSound", false, 0.5f, "DefuseBombMission", "Bomb"};
inline constexpr PickupMember kBriefcaseCollect{"briefcaseSound", false, 1.0f, "BriefcaseMission",
                                                "Briefcase"};
inline constexpr PickupMember kFoodCollect{"foodSound", false, 1.0f, "FoodMission", "Food"};
inline constexpr PickupMember kFuseCollect{"fuseSound", false, 0.1f, "FuseMission", "Objective"};
inline constexpr PickupMember kGasCollect{"gasSound", false, 1.0f, "GasMission", "Gasoline"};
inline constexpr PickupMember kPageCollect{"PageSound", false, 0.1f, "PageMission", "Page"};
inline constexpr PickupMember kSaveCivilian{"saveSound", true, 3.0f, "CivilianSaveMission",
                                            "Civilian"};

class PickupBase : public platform::Component {
 public:
  // ---- level data ----
  platform::EditorEvent onDie;  // raised once, when the item is taken
  std::string sound;            // the member's sound field; played at the item
  // The item's own state machine (members with the happy trigger); found when created.
  platform::Ref<platform::Animator> animator;

  const PickupMember& member() const { return member_; }
  // The item's trigger volume, found when created.
  platform::Collider* collider() const { return m_Collider.get(); }

  void awake() override;
  void onTriggerStay(const platform::TriggerContact& contact) override;
  platform::Routine waitForAnim();

 protected:
  explicit PickupBase(const PickupMember& member) : member_(member) {}

  template <class T>
  static void describeMember(platform::ClassBuilder<T>& b, const PickupMember& m) {
    b.field("onDie", &PickupBase::onDie)
        .field(m.soundField, &PickupBase::sound)
        .uses(platform::FieldUse::AudioClip);
    if (m.happyTrigger)
      b.field("animator", &PickupBase::animator).uses(platform::FieldUse::Optional);
    b.triggerDriven();
  }

 private:
  const PickupMember& member_;
  platform::Ref<platform::Collider> m_Collider;
};

template <const PickupMember& M>
class Pickup final : public PickupBase {
 public:
  Pickup() : PickupBase(M) {}
  static void describe(platform::ClassBuilder<Pickup>& b) { describeMember(b, M); }
};

using AmmoCollect = Pickup<kAmmoCollect>;
using BombDefuse = Pickup<kBombDefuse>;
using BriefcaseCollect = Pickup<kBriefcaseCollect>;
using FoodCollect = Pickup<kFoodCollect>;
using FuseCollect = Pickup<kFuseCollect>;
using GasCollect = Pickup<kGasCollect>;
using PageCollect = Pickup<kPageCollect>;
using SaveCivilian = Pickup<kSaveCivilian>;

}  // namespace game
