#pragma once
// The closing table of an autoplay run: one row per level entered, with its result (and the
// reason when it was not completed), the game time it took and the inputs it used, then
// the totals.

#include <ostream>
#include <vector>

#include "bot/autoplay.h"

namespace bot {

void writeReport(std::ostream& out, const std::vector<LevelRecord>& levels, double totalGameSeconds,
                 std::uint64_t totalInputs);

}  // namespace bot
