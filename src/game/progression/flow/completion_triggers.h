#pragma once
// Completion triggers: the objects that close a chapter-1 level of the retained-mode UI
// flow. Once their condition holds they set the fade-out trigger of their animator and
// raise their class's progress copy (and the "Level" record) with the level they unlock;
// the fade animation's end event then calls OnFadeComplete, which loads the next scene.
//
// The four classes are one implementation; a member table says when the steps run:
//
//   EndUnlockLevel      every physics step a "Player" stays in the volume holding "Use"
//   EndUnlockLevelNew   the same, holding "Fire"
//   EnterUnlockLevel    once when a "Player" enters the volume, no button
//   EndAutoUnlockLevel  every frame while active (a mission switched its object on)
//
// The steps repeat for as long as the condition holds: setting the trigger again and
// raising with the same number change nothing further.

#include <string>

#include "game/progression/progress_copy.h"
#include "platform/animation/animator.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"

namespace game {

enum class CompletionWhen { StayHoldingButton, Enter, EveryFrame };

// The animator parameter the fade-out animation starts on.
inline constexpr const char* kFadeOutTrigger = "FadeOut";

template <class Traits>
class CompletionTrigger : public platform::Component {
 public:
  using Copy = ProgressCopy<CompletionTrigger, kChapterOne>;

  // ---- level data ----
  int releasedLevel = 0;
  std::string nextLevel;
  platform::Ref<platform::Animator> animator;

  static void describe(platform::ClassBuilder<CompletionTrigger>& b) { describeCommon(b); }

  template <class Self>
  static void describeCommon(platform::ClassBuilder<Self>& b) {
    b.field("releasedLevel", &CompletionTrigger::releasedLevel)
        .field("nextLevel", &CompletionTrigger::nextLevel)
        .uses(platform::FieldUse::SceneName)
        .field("animator", &CompletionTrigger::animator)
        .op("FadeToLevel", &CompletionTrigger::FadeToLevel)
        .op("OnFadeComplete", &CompletionTrigger::OnFadeComplete)
        .leavesScene()
        .op("ButtonMenu", &CompletionTrigger::ButtonMenu)
        .leavesScene()
        // Its fade's end loads the next scene.
        .leadsOut([](const Self& t) { return !t.nextLevel.empty(); });
    if constexpr (Traits::kWhen != CompletionWhen::EveryFrame) b.triggerDriven();
  }

  void awake() override;
  void update() override;
  void onTriggerEnter(const platform::TriggerContact& contact) override;
  void onTriggerStay(const platform::TriggerContact& contact) override;

  // Starts the fade-out animation.
  void FadeToLevel();
  // The fade-out's end event: on to the next scene.
  void OnFadeComplete();
  // A UI button: back to level selection.
  void ButtonMenu();

 private:
  void contact(const platform::TriggerContact& contact);
  void complete();
};

struct EndUnlockLevelTraits {
  static constexpr CompletionWhen kWhen = CompletionWhen::StayHoldingButton;
  static constexpr const char* kButton = "Use";
};
struct EndUnlockLevelNewTraits {
  static constexpr CompletionWhen kWhen = CompletionWhen::StayHoldingButton;
  static constexpr const char* kButton = "Fire";
};
struct EnterUnlockLevelTraits {
  static constexpr CompletionWhen kWhen = CompletionWhen::Enter;
  static constexpr const char* kButton = nullptr;
};
struct EndAutoUnlockLevelTraits {
  static constexpr CompletionWhen kWhen = CompletionWhen::EveryFrame;
  static constexpr const char* kButton = nullptr;
};

extern template class CompletionTrigger<EndUnlockLevelTraits>;
extern template class CompletionTrigger<EndUnlockLevelNewTraits>;
extern template class CompletionTrigger<EnterUnlockLevelTraits>;
extern template class CompletionTrigger<EndAutoUnlockLevelTraits>;

using EndUnlockLevel = CompletionTrigger<EndUnlockLevelTraits>;
using EndUnlockLevelNew = CompletionTrigger<EndUnlockLevelNewTraits>;
using EnterUnlockLevel = CompletionTrigger<EnterUnlockLevelTraits>;

// The automatic member also keeps a countdown that the game never runs: `LoseTime` is
// there for levels that may start it, and nothing reads `timeLeft`.
class EndAutoUnlockLevel final : public CompletionTrigger<EndAutoUnlockLevelTraits> {
 public:
  int timeLeft = 5;

  static void describe(platform::ClassBuilder<EndAutoUnlockLevel>& b) {
    describeCommon(b);
    b.field("timeLeft", &EndAutoUnlockLevel::timeLeft);
  }

  // Ten seconds of game time, then one second less on the countdown.
  platform::Routine LoseTime();
};

}  // namespace game
