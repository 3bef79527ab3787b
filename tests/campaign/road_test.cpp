// The campaign played end to end from a fresh install: the main menu, level selection and
// every level of the three chapters, and the failure path of the shelter. Each script's own
// expectations must hold; the timeline must show the records written in campaign order.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/platform_setup.h"
#include "app/run_command.h"

namespace {

const std::string kContent = std::string(MISSIONS_SOURCE_DIR) + "/content";

struct RoadCase {
  const char* script;
  std::vector<std::string> inOrder;  // timeline fragments, each after the one before
};

TEST(CampaignRoad, EveryPathPlaysToItsEndFromAFreshStore) {
  const RoadCase cases[] = {
      {"campaign_road",
       {"scene level0",        "pref policy = 1",    "scene MenuLevel",     "scene level1",
        "pref Level = 2",      "scene level2",       "pref Level = 3",      "scene level3",
        "pref Level = 4",      "scene level4",       "pref Level = 5",      "scene level5",
        "pref Level = 6",      "scene level6",       "pref Level = 7",      "scene MenuLevel",
        "scene level16",       "pref LevelNew = 17", "scene level17",       "pref LevelNew = 18",
        "scene MenuLevel",     "scene level21",      "pref LevelNew2 = 22", "scene level22",
        "pref LevelNew2 = 23", "scene MenuLevel"}},
      {"campaign_road_failure",
       {"pref Level = 4", "scene level4", "activate /Failed", "time scale 0", "scene level4",
        "time scale 1", "pref Level = 5", "scene level5"}},
  };
  app::registerAllClasses(platform::ClassRegistry::instance());
  for (const RoadCase& c : cases) {
    SCOPED_TRACE(c.script);
    app::RunOptions o;
    o.content = kContent;
    o.scene = "level0";
    o.script = kContent + "/scripts/" + c.script + ".txt";
    std::ostringstream out, err;
    ASSERT_EQ(app::runContent(o, out, err), 0) << err.str() << out.str();
    const std::string timeline = out.str();
    std::size_t at = 0;
    for (const std::string& s : c.inOrder) {
      const std::size_t found = timeline.find(s, at);
      ASSERT_NE(found, std::string::npos) << "\"" << s << "\" missing after offset " << at;
      at = found + s.size();
    }
  }
}

}  // namespace
