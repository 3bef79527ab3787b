#pragma once
// Runs the shipped content the way `missions run` does, for the tests that play scripts:
// every engine and game class registered, the repository's content folder, a fresh
// in-memory store unless the options name a file. Test targets define MISSIONS_SOURCE_DIR.

#include <sstream>
#include <string>
#include <vector>

#include "app/platform_setup.h"
#include "app/run_command.h"

namespace content_run {

inline const std::string kContent = std::string(MISSIONS_SOURCE_DIR) + "/content";

struct Outcome {
  int code = -1;
  std::string out, err;
};

// Plays content/scripts/SCRIPT.txt from SCENE; `options` may preset the store, ads and such.
inline Outcome run(const std::string& scene, const std::string& script,
                   app::RunOptions options = {}) {
  app::registerAllClasses(platform::ClassRegistry::instance());
  options.content = kContent;
  options.scene = scene;
  options.script = kContent + "/scripts/" + script + ".txt";
  std::ostringstream out, err;
  const int code = app::runContent(options, out, err);
  return {code, out.str(), err.str()};
}

// The first fragment that does not appear in `timeline` after the ones before it, or "".
inline std::string missingInOrder(const std::string& timeline,
                                  const std::vector<std::string>& fragments) {
  std::size_t at = 0;
  for (const std::string& f : fragments) {
    const std::size_t found = timeline.find(f, at);
    if (found == std::string::npos) return f;
    at = found + f.size();
  }
  return "";
}

}  // namespace content_run
