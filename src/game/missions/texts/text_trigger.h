#pragma once
// Text triggers: a trigger volume that shows a prepared scene object (a UI panel or text the
// level designer built) when the player walks in, or while the player stands inside holding
// "Use", and hides or removes it again after a number of whole seconds.
//
// The members are one implementation with a member table; each is a registered class of its
// own so that levels place it by name. `NewMFTextTrigger` is the member that does nothing.

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"

namespace game {

enum class TextFiring {
  Never,
  PlayerEnters,    // a collider tagged "Player" enters the volume
  PlayerHoldsUse,  // every physics step a "Player" collider stays inside while "Use" is held
};

enum class TextAfterWait {
  Nothing,     // no routine: the text stays
  Hide,        // the text goes inactive; the trigger can show it again
  RemoveBoth,  // the text and then the trigger's own object are destroyed
};

struct TextTriggerMember {
  std::string_view className;
  TextFiring fires;
  TextAfterWait after;
  bool hasTextObject;  // the member's level data hold `textObject`
  bool hasWaitTime;    // and `waitTime`
};

inline constexpr std::array<TextTriggerMember, 5> kTextTriggerMembers{{
    {"TextTriggerNew1", TextFiring::PlayerEnters, TextAfterWait::RemoveBoth, true, true},
    {"TextTriggerNew2", TextFiring::PlayerHoldsUse, TextAfterWait::Hide, true, true},
    {"TextTriggerNew3", TextFiring::PlayerHoldsUse, TextAfterWait::RemoveBoth, true, true},
    {"NoTimeTextTrigger", TextFiring::PlayerEnters, TextAfterWait::Nothing, true, false},
    {"NewMFTextTrigger", TextFiring::Never, TextAfterWait::Nothing, false, false},
}};

class TextTrigger : public platform::Component {
 public:
  // ---- level data (the member's own subset) ----
  platform::ObjectRef textObject;
  int waitTime = 0;  // whole seconds of game time

  const TextTriggerMember& member() const { return member_; }

  void awake() override;
  void onTriggerEnter(const platform::TriggerContact& contact) override;
  void onTriggerStay(const platform::TriggerContact& contact) override;

  // After `waitTime` seconds: what the member does with its text.
  platform::Routine WaitForSec();

 protected:
  explicit TextTrigger(const TextTriggerMember& member) : member_(member) {}

  template <class T>
  static void describeFields(platform::ClassBuilder<T>& c, const TextTriggerMember& m) {
    if (m.hasTextObject) c.field("textObject", &TextTrigger::textObject);
    if (m.hasWaitTime) c.field("waitTime", &TextTrigger::waitTime);
    if (m.fires != TextFiring::Never) c.triggerDriven();
  }

 private:
  void fire();

  const TextTriggerMember& member_;
};

template <std::size_t I>
class TextTriggerOf final : public TextTrigger {
 public:
  static_assert(I < kTextTriggerMembers.size());
  TextTriggerOf() : TextTrigger(kTextTriggerMembers[I]) {}
  static void describe(platform::ClassBuilder<TextTriggerOf>& c) {
    describeFields(c, kTextTriggerMembers[I]);
  }
};

using TextTriggerNew1 = TextTriggerOf<0>;
using TextTriggerNew2 = TextTriggerOf<1>;
using TextTriggerNew3 = TextTriggerOf<2>;
using NoTimeTextTrigger = TextTriggerOf<3>;
using NewMFTextTrigger = TextTriggerOf<4>;

// Registers "TriggerBox2" and the text-trigger members under their names.
void registerTextTriggerClasses(platform::ClassRegistry& registry);

}  // namespace game
