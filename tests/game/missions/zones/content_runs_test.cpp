// The mission levels played by their scripts: the defend level failed and held, and the walk
// through the story level. Each script checks the world as it goes; here the run must end
// cleanly and the screens it printed must show the subtitle and the note coming and going.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "content_run.h"

namespace {

using content_run::Outcome;

Outcome play(const std::string& scene, const std::string& script) {
  return content_run::run(scene, script);
}

// The timeline lines printed by the `screen` step at `when` (the step's own stamp).
std::vector<std::string> screenAt(const std::string& timeline, const std::string& when) {
  std::vector<std::string> out;
  std::istringstream lines(timeline);
  bool inside = false;
  for (std::string l; std::getline(lines, l);) {
    if (l.find("script at " + when + " screen") != std::string::npos) {
      inside = true;
      continue;
    }
    if (!inside) continue;
    if (l.find("] screen ") == std::string::npos) break;
    out.push_back(l.substr(l.find("] screen ") + 9));
  }
  return out;
}

bool shows(const std::vector<std::string>& screen, const std::string& text) {
  for (const std::string& l : screen)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

struct Script {
  const char* scene;
  const char* file;
};

TEST(MissionContent, EveryScriptRunsCleanly) {
  for (const Script& s :
       {Script{"defend_mission", "defend_fail"}, Script{"defend_mission", "defend_hold"},
        Script{"story_mission", "story"}}) {
    const Outcome r = play(s.scene, s.file);
    EXPECT_EQ(r.code, 0) << s.file << "\n" << r.err << r.out;
  }
}

TEST(MissionContent, TheStoryLevelShowsItsSubtitleAndItsNoteForTheirTimes) {
  const Outcome r = play("story_mission", "story");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto subtitle = screenAt(r.out, "0.7");
  EXPECT_TRUE(
      shows(subtitle, "gui label (540.00, 620.00, 200.00, 100.00) \"The radio is still on.\""))
      << r.out;
  EXPECT_TRUE(shows(screenAt(r.out, "3.8"), "\"The key is past the gate.\""));
  const auto later = screenAt(r.out, "4.5");
  EXPECT_FALSE(later.empty());
  EXPECT_FALSE(shows(later, "The radio is still on."));
  EXPECT_FALSE(shows(later, "The key is past the gate."));
  EXPECT_NE(r.out.find("audio play music at /Radio"), std::string::npos);
}

TEST(MissionContent, TheFailedDefenceEndsOnTheFailureScreenAtZero) {
  const Outcome r = play("defend_mission", "defend_fail");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto last = screenAt(r.out, "11");
  EXPECT_TRUE(shows(last, "\"Get back to the Ammo Supply = 0\""));
  EXPECT_TRUE(shows(last, "\"Mission failed\""));
}

}  // namespace
