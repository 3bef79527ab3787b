// Plays a range of generated mazes with the bot and tallies how many it completes:
//   maze_survey FIRST COUNT [KEEP]
// prints one line per maze not completed (its seed and the bot's reason) and the tally; with
// KEEP, the content folders of those mazes are left there (KEEP/seed-N), to be played again
// with missions autoplay. A measurement, not a test: the tests play ten fixed seeds.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "app/platform_setup.h"
#include "maze_level.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: maze_survey FIRST COUNT [KEEP]\n";
    return 2;
  }
  const std::uint64_t first = std::strtoull(argv[1], nullptr, 10);
  const std::uint64_t count = std::strtoull(argv[2], nullptr, 10);
  const std::filesystem::path keep = argc == 4 ? argv[3] : "";
  app::registerAllClasses(platform::ClassRegistry::instance());
  std::uint64_t completed = 0;
  double gameSeconds = 0;
  for (std::uint64_t seed = first; seed < first + count; ++seed) {
    const auto folder =
        std::filesystem::temp_directory_path() /
        ("missions-maze-survey-" + std::to_string(::getpid()) + "-" + std::to_string(seed));
    std::ostringstream out, err;
    const int code = maze::autoplayMaze(seed, folder, out, err);
    const std::string timeline = out.str();
    const auto row = timeline.find("\nmaze ");
    const std::string line = row == std::string::npos
                                 ? err.str()
                                 : timeline.substr(row + 1, timeline.find('\n', row + 1) - row - 1);
    if (code == 0) {
      ++completed;
      std::istringstream fields(line.substr(5));
      std::string result;
      double seconds = 0;
      fields >> result >> seconds;
      gameSeconds += seconds;
    } else {
      std::cout << "seed " << seed << ": " << line << '\n';
      if (!keep.empty()) {
        const auto kept = keep / ("seed-" + std::to_string(seed));
        std::filesystem::create_directories(keep);
        std::filesystem::remove_all(kept);
        std::filesystem::copy(folder, kept, std::filesystem::copy_options::recursive);
      }
    }
    std::filesystem::remove_all(folder);
  }
  std::cout << "completed " << completed << " of " << count << " mazes (seeds " << first << " to "
            << first + count - 1 << ")";
  if (completed > 0) std::cout << ", " << gameSeconds / completed << " s of game time on average";
  std::cout << '\n';
  return 0;
}
