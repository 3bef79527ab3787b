// The shipped NPC levels, played headless by their scripts (the scripts hold the
// expectations): a guard post, patrols, hunters from a spawn source, two factions fighting,
// a kill mission won with the player's pistol, and allies on command (follow, stay, orders,
// a guide led by move triggers, the hidden joke).

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "content_run.h"

namespace {

struct NpcLevel {
  const char* scene;
  const char* script;
};
void PrintTo(const NpcLevel& c, std::ostream* os) { *os << c.script; }

class NpcContent : public ::testing::TestWithParam<NpcLevel> {};

TEST_P(NpcContent, TheScriptedRunPasses) {
  const content_run::Outcome r = content_run::run(GetParam().scene, GetParam().script);
  EXPECT_EQ(r.code, 0) << r.err << r.out;
}

INSTANTIATE_TEST_SUITE_P(Scenes, NpcContent,
                         ::testing::Values(NpcLevel{"npc_guard_post", "npc_guard_post"},
                                           NpcLevel{"npc_patrols", "npc_patrols"},
                                           NpcLevel{"npc_hunters", "npc_hunters"},
                                           NpcLevel{"npc_factions", "npc_factions"},
                                           NpcLevel{"npc_kill", "npc_kill"},
                                           NpcLevel{"npc_allies", "npc_allies"},
                                           NpcLevel{"npc_allies", "npc_allies_joke"}),
                         [](const auto& info) { return std::string(info.param.script); });

// The lines on the timeline that contain `text`.
std::vector<std::string> linesWith(const std::string& timeline, const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(timeline);
  for (std::string line; std::getline(in, line);)
    if (line.find(text) != std::string::npos) out.push_back(line);
  return out;
}

// The allies' road answers each command once, at the voice's own volume (0.7): follow, stay,
// follow, the move-to line of the first order, the guide's line at each trigger, the move-to
// line of the second order. The order given while the ally stayed passed it over in silence.
TEST(NpcAllies, EachCommandOfTheRoadIsAnsweredOnce) {
  const content_run::Outcome r = content_run::run("npc_allies", "npc_allies");
  ASSERT_EQ(r.code, 0) << r.err << r.out;
  EXPECT_EQ(content_run::missingInOrder(
                r.out, {"audio play ally_follow", "audio play ally_stay", "audio play ally_follow",
                        "audio play ally_moving", "audio play guide_this_way",
                        "audio play ally_moving", "audio play guide_nearly_there"}),
            "");
  EXPECT_EQ(linesWith(r.out, "at /Ally volume 0.7").size(), 5u);
  EXPECT_EQ(linesWith(r.out, "at /Ally volume").size(), 5u);
  EXPECT_EQ(linesWith(r.out, "at /Guide volume 0.7").size(), 2u);
}

// 37 quick uses 0.2 s apart toggle on the 1st, 4th, ... 34th (12 lines); the 34th also
// plays the joke. The 37th use and the slow one after it toggle while the joke plays: silent.
TEST(NpcAllies, TheJokeSilencesTheCommandsWhileItPlays) {
  const content_run::Outcome r = content_run::run("npc_allies", "npc_allies_joke");
  ASSERT_EQ(r.code, 0) << r.err << r.out;
  const std::vector<std::string> lines = linesWith(r.out, "at /Joker volume 0.7");
  ASSERT_EQ(lines.size(), 13u);
  // The joke clips end in "_joke"; the ally's other lines do not.
  EXPECT_NE(lines.back().find("_joke at"), std::string::npos) << lines.back();
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    EXPECT_EQ(lines[i].find("_joke at"), std::string::npos) << lines[i];
}

}  // namespace
