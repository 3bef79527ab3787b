// The immediate-mode campaign played end to end by its script from a fresh store: the
// script's own expectations must hold, and the timeline must show the road in order — the
// scenes loaded, the campaign counter raised once per level, and the level list growing by
// one entry each time the player comes back to the menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "content_run.h"

namespace {

// The text after the timeline stamp ("[ frame  time] ") of every line.
std::vector<std::string> timelineEvents(const std::string& timeline) {
  std::vector<std::string> events;
  std::istringstream in(timeline);
  for (std::string line; std::getline(in, line);) {
    const auto stamp = line.find("] ");
    if (line.rfind('[', 0) == 0 && stamp != std::string::npos)
      events.push_back(line.substr(stamp + 2));
  }
  return events;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// One playthrough serves every check below: the run is deterministic and its timeline is
// the record the checks read.
class GuiRoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const content_run::Outcome r = content_run::run("CampaignMenu", "campaign_gui_road");
    exitCode = r.code;
    errors = r.err;
    timeline = r.out;
    events = timelineEvents(timeline);
  }

  static inline int exitCode = -1;
  static inline std::string errors, timeline;
  static inline std::vector<std::string> events;
};

TEST_F(GuiRoad, TheScriptedPlaythroughPasses) { EXPECT_EQ(exitCode, 0) << errors << timeline; }

TEST_F(GuiRoad, ScenesAndCounterFollowTheCampaignOrder) {
  std::vector<std::string> road;
  for (const std::string& e : events)
    if (startsWith(e, "scene ") || startsWith(e, "pref level = ")) road.push_back(e);
  const std::vector<std::string> expected = {
      "scene CampaignMenu (build index 12)",
      "pref level = 1",
      "scene Forest (build index 13)",
      "pref level = 2",
      "scene CampaignMenu (build index 12)",
      "scene Castle (build index 14)",
      "pref level = 3",
      "scene CampaignMenu (build index 12)",
      "scene Crypt (build index 15)",
      "pref level = 4",
      "scene CampaignLastLast (build index 17)",
      "scene level0 (build index 0)",
  };
  EXPECT_EQ(road, expected) << timeline;
}

TEST_F(GuiRoad, TheLevelListGrowsByOneAfterEachLevel) {
  // Level entries are the buttons drawn in the list column; each screen dump of the list
  // names what the player could choose at that visit of the menu.
  const std::string entry = "screen gui button (567.68, ";
  std::vector<std::vector<std::string>> lists;
  bool inDump = false;
  for (const std::string& e : events) {
    if (e == "screen screen 1280x720") {
      inDump = true;
      lists.emplace_back();
      continue;
    }
    if (!startsWith(e, "screen ")) inDump = false;
    if (!inDump || !startsWith(e, entry)) continue;
    const auto open = e.find('"');
    lists.back().push_back(e.substr(open + 1, e.find('"', open + 1) - open - 1));
  }
  std::erase_if(lists, [](const auto& l) { return l.empty(); });
  const std::vector<std::vector<std::string>> expected = {
      {"Forest"}, {"Forest", "Castle"}, {"Forest", "Castle", "Crypt"}};
  EXPECT_EQ(lists, expected) << timeline;
}

TEST_F(GuiRoad, EachLevelPausesAndEndsInItsOwnFade) {
  // What happened while each scene was loaded, in order.
  std::map<std::string, std::vector<std::string>> byScene;
  std::string scene;
  for (const std::string& e : events) {
    if (startsWith(e, "scene ")) scene = e.substr(6, e.find(" (") - 6);
    byScene[scene].push_back(e);
  }
  const struct {
    const char* level;
    const char* fade;
  } levels[] = {{"Forest", "forest_fade"}, {"Castle", "castle_fade"}, {"Crypt", "crypt_fade"}};
  for (const auto& l : levels) {
    SCOPED_TRACE(l.level);
    const std::vector<std::string>& seen = byScene[l.level];
    const auto paused = std::find(seen.begin(), seen.end(), "time scale 0");
    ASSERT_NE(paused, seen.end());
    EXPECT_NE(std::find(paused, seen.end(), "time scale 1"), seen.end());
    const std::string picture = std::string("texture \"") + l.fade + "\"";
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const std::string& e) {
      return startsWith(e, "screen gui texture (0.00, 0.00, 1280.00, 720.00) " + picture);
    }));
  }
}

}  // namespace
