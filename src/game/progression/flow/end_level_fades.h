#pragma once
// End-of-level fades of the immediate-mode campaign. When the end is reached the screen
// fades to a picture, the campaign counter "level" moves on to the next level, and after
// the class's delay the scene at build index `loadNewLevel` loads.
//
//   class         reached when                                        delay
//   EndLevel      a collider enters the volume                        3 s
//   EndLevel2     a collider stays in the volume while "Use" is held  3 s
//   EndLevelSlow  a collider enters the volume                        1 s
//
// None of them looks at what reached the end. The picture's opacity eases toward 1 once
// per GUI pass (so twice in a frame without input), by a factor of 2 x frame time.

#include <string>

#include "game/progression/campaign_counter.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"

namespace game {

enum class EndReached { Enter, StayHoldingUse };

template <class Traits>
class EndLevelFade final : public platform::Component {
 public:
  // ---- level data and state ----
  int nextLevel = 0;  // levelNumber + 1 once the end was reached
  int loadNewLevel = 0;
  bool triggerActive = false;
  float alphaLerp = 0;
  std::string fade;
  int levelNumber = 0;

  static void describe(platform::ClassBuilder<EndLevelFade>& b) {
    b.field("nextLevel", &EndLevelFade::nextLevel)
        .field("loadNewLevel", &EndLevelFade::loadNewLevel)
        .uses(platform::FieldUse::SceneIndex)
        .field("triggerActive", &EndLevelFade::triggerActive)
        .field("alphaLerp", &EndLevelFade::alphaLerp)
        .field("fade", &EndLevelFade::fade)
        .uses(platform::FieldUse::Texture)
        .field("levelNumber", &EndLevelFade::levelNumber)
        .op("lerpAlpha", &EndLevelFade::lerpAlpha)
        .triggerDriven()
        // Once reached it loads `loadNewLevel`.
        .leadsOut();
  }

  void onTriggerEnter(const platform::TriggerContact& contact) override;
  void onTriggerStay(const platform::TriggerContact& contact) override;
  void onGui() override;

  // One easing step of the picture's opacity toward 1.
  void lerpAlpha();
  // Moves the campaign counter on, waits the class's delay, loads the next scene.
  platform::Routine waitForMenu();

 private:
  void reached();
  bool menuStarted_ = false;
};

struct EndLevelTraits {
  static constexpr EndReached kReached = EndReached::Enter;
  static constexpr float kDelay = 3;
};
struct EndLevel2Traits {
  static constexpr EndReached kReached = EndReached::StayHoldingUse;
  static constexpr float kDelay = 3;
};
struct EndLevelSlowTraits {
  static constexpr EndReached kReached = EndReached::Enter;
  static constexpr float kDelay = 1;
};

extern template class EndLevelFade<EndLevelTraits>;
extern template class EndLevelFade<EndLevel2Traits>;
extern template class EndLevelFade<EndLevelSlowTraits>;

using EndLevel = EndLevelFade<EndLevelTraits>;
using EndLevel2 = EndLevelFade<EndLevel2Traits>;
using EndLevelSlow = EndLevelFade<EndLevelSlowTraits>;

}  // namespace game
