/*
 * Completion triggers turn a per-frame update or a matching player contact into one shared
 * completion step, which starts the fade and raises the stored progress. The next scene loads
 * separately, when OnFadeComplete is called. Each class's traits pick its condition at compile
 * time, leaving the other callbacks empty.
 */
#include "game/progression/flow/completion_triggers.h"

#include "game/progression/scene_names.h"
#include "platform/core/engine.h"

namespace game {

template <class Traits>
void CompletionTrigger<Traits>::awake() {
  Copy::load(engine());
}

template <class Traits>
void CompletionTrigger<Traits>::update() {
  if constexpr (Traits::kWhen == CompletionWhen::EveryFrame) complete();
}

template <class Traits>
void CompletionTrigger<Traits>::onTriggerEnter(const platform::TriggerContact& c) {
  if constexpr (Traits::kWhen == CompletionWhen::Enter) contact(c);
}

template <class Traits>
void CompletionTrigger<Traits>::onTriggerStay(const platform::TriggerContact& c) {
  if constexpr (Traits::kWhen == CompletionWhen::StayHoldingButton) contact(c);
}

template <class Traits>
void CompletionTrigger<Traits>::contact(const platform::TriggerContact& c) {
  // Members with a null button drop this check at compile time, so the null never reaches the
  // input query.
  if constexpr (Traits::kButton != nullptr) {
    if (!engine().input().buttonHeld(Traits::kButton)) return;
  }
  if (c.otherTag != "Player") return;
  complete();
}

template <class Traits>
void CompletionTrigger<Traits>::complete() {
  // Progress is raised as the fade starts, without waiting for its end; with no animator set, the
  // raise still happens.
  FadeToLevel();
  Copy::raise(engine(), releasedLevel);
}

template <class Traits>
void CompletionTrigger<Traits>::FadeToLevel() {
  if (platform::Animator* a = animator.get()) a->setTrigger(kFadeOutTrigger);
}

template <class Traits>
void CompletionTrigger<Traits>::OnFadeComplete() {
  engine().loadScene(nextLevel);
}

template <class Traits>
void CompletionTrigger<Traits>::ButtonMenu() {
  engine().loadScene(kLevelSelectScene);
}

// The header declares these instantiations extern, so the member bodies are emitted here; a new
// traits type needs its own line.
template class CompletionTrigger<EndUnlockLevelTraits>;
template class CompletionTrigger<EndUnlockLevelNewTraits>;
template class CompletionTrigger<EnterUnlockLevelTraits>;
template class CompletionTrigger<EndAutoUnlockLevelTraits>;

platform::Routine EndAutoUnlockLevel::LoseTime() {
  // No loop: one run takes timeLeft from 5 to 4, then ends.
  co_await platform::seconds(10);
  --timeLeft;
}

}  // namespace game
