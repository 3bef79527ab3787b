// The campaign played end to end from a fresh install: the main menu, level selection and
// every level of the three chapters, and the failure path of the shelter. Each script's own
// expectations must hold; the timeline must show the records written in campaign order.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "content_run.h"

namespace {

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
  for (const RoadCase& c : cases) {
    SCOPED_TRACE(c.script);
    const content_run::Outcome r = content_run::run("level0", c.script);
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    EXPECT_EQ(content_run::missingInOrder(r.out, c.inOrder), "");
  }
}

}  // namespace
