#include "game/progression/flow/end_level_fades.h"

#include <algorithm>
#include <limits>

#include "platform/core/engine.h"
#include "platform/gui/gui_system.h"

namespace game {

template <class Traits>
void EndLevelFade<Traits>::onTriggerEnter(const platform::TriggerContact&) {
  if constexpr (Traits::kReached == EndReached::Enter) reached();
}

template <class Traits>
void EndLevelFade<Traits>::onTriggerStay(const platform::TriggerContact&) {
  if constexpr (Traits::kReached == EndReached::StayHoldingUse) {
    if (engine().input().buttonHeld("Use")) reached();
  }
}

template <class Traits>
void EndLevelFade<Traits>::reached() {
  triggerActive = true;
  // The last representable level has no next one: it stays where it is rather than
  // wrapping round to a negative number.
  nextLevel = levelNumber == std::numeric_limits<int>::max() ? levelNumber : levelNumber + 1;
}

template <class Traits>
void EndLevelFade<Traits>::lerpAlpha() {
  const float t = std::clamp(2.0f * engine().time().deltaTime, 0.0f, 1.0f);
  alphaLerp += (1.0f - alphaLerp) * t;
}

template <class Traits>
void EndLevelFade<Traits>::onGui() {
  if (!triggerActive) return;
  lerpAlpha();
  platform::Gui& g = platform::gui(engine());
  if (!fade.empty()) {
    // The tint is put back afterwards so that whatever draws later in the pass (a pause
    // screen, say) is not faded with the picture.
    const platform::Color before = g.color();
    g.setColor(platform::Color{1, 1, 1, alphaLerp});
    g.drawTexture(g.screenRect(), fade);
    g.setColor(before);
  }
  if (!menuStarted_) {
    menuStarted_ = true;
    startRoutine("waitForMenu", waitForMenu());
  }
}

template <class Traits>
platform::Routine EndLevelFade<Traits>::waitForMenu() {
  platform::PreferenceStore& prefs = engine().prefs();
  // Only the level being finished moves the counter on: a counter behind it (this level
  // was never reached through the menu) or past it (an earlier level replayed) stays.
  const int counter = prefs.getInt(kCampaignCounterKey, 0);
  if (counter >= levelNumber && counter < nextLevel) prefs.setInt(kCampaignCounterKey, nextLevel);
  co_await platform::seconds(Traits::kDelay);
  engine().loadScene(loadNewLevel);
}

template class EndLevelFade<EndLevelTraits>;
template class EndLevelFade<EndLevel2Traits>;
template class EndLevelFade<EndLevelSlowTraits>;

}  // namespace game
