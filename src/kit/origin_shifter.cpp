/*
 * Recentres the scene on the player in lateUpdate() by moving the root objects, then tells the
 * player's motor, and last records the total and the time.
 */
#include "kit/origin_shifter.h"

#include "kit/kit_support.h"
#include "kit/player_motor.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace kit {

void OriginShifter::describe(platform::ClassBuilder<OriginShifter>& b) {
  b.field("threshold", &OriginShifter::threshold)
      .state("lastShiftTime", &OriginShifter::lastShiftTime)
      .state("totalShift", &OriginShifter::totalShift)
      .validate([](const OriginShifter& o) {
        return o.threshold >= 0 ? std::string() : std::string("threshold cannot be negative");
      });
}

void OriginShifter::lateUpdate() {
  if (threshold <= 0) return;
  const platform::Vec3 p = gameObject().position();
  if (horizontalLength(p) <= threshold) return;
  // Height is left alone. With a threshold of 1000, a player at (1200, 5, -300) gives (-1200, 0,
  // 300) and ends at (0, 5, 0); totalShift grows by (1200, 0, -300).
  const platform::Vec3 back{-p.x, 0, -p.z};
  for (platform::GameObject* root : engine().roots()) root->translate(back);
  // The body moved with everything else: it keeps its motion rather than taking the move as
  // a teleport.
  if (PlayerMotor* motor = gameObject().getComponent<PlayerMotor>()) motor->originShifted(back);
  totalShift -= back;
  lastShiftTime = gameTime(*this);
}

}  // namespace kit
