#include "kit/origin_shifter.h"

namespace kit {

void OriginShifter::describe(platform::ClassBuilder<OriginShifter>& b) {
  b.field("threshold", &OriginShifter::threshold)
      .field("lastShiftTime", &OriginShifter::lastShiftTime)
      .field("totalShift", &OriginShifter::totalShift);
}

void OriginShifter::lateUpdate() {}

}  // namespace kit
