/*
 * Lays out the run's records as a plain text table, first widening the name column to the longest
 * scene name so that the later columns line up.
 */
#include "bot/report.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace bot {

void writeReport(std::ostream& out, const std::vector<LevelRecord>& levels, double totalGameSeconds,
                 std::uint64_t totalInputs) {
  std::size_t width = 5;  // "level", "total"
  for (const LevelRecord& r : levels) width = std::max(width, r.scene.size());
  const auto row = [&](const std::string& level, const std::string& result, double seconds,
                       std::uint64_t inputs, const std::string& reason) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%10.2f s %7llu", seconds,
                  static_cast<unsigned long long>(inputs));
    // `width` is no less than any name passed in, so the unsigned subtraction cannot wrap. A
    // result of ten characters or more still gets one space.
    std::string line = level + std::string(width - level.size() + 2, ' ') + result +
                       std::string(result.size() < 10 ? 10 - result.size() : 1, ' ') + numbers;
    if (!reason.empty()) line += "  " + reason;
    out << line << '\n';
  };
  // Pads "level" to width + 2, as the rows do.
  const std::string head =
      "level" + std::string(width - 3, ' ') + "result     " + "   game time  inputs";
  out << head << '\n';
  for (const LevelRecord& r : levels)
    row(r.scene, resultName(r.result), r.gameSeconds, r.inputs, r.reason);
  row("total", "", totalGameSeconds, totalInputs, "");
}

}  // namespace bot
