// The level-select content played by its scripts through `missions run`: each script's own
// expectations must hold (exit 0), and its timeline must show what the screen looked like.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "content_run.h"

namespace {

// Fragments are matched as plain substrings anywhere in the output; their order is not checked. A
// closing newline pins the end of a path, so Level1 matches neither Level16 nor Level1/Lock.
struct RunCase {
  const char* script;
  std::vector<std::string> shown;     // timeline fragments that must appear
  std::vector<std::string> notShown;  // and those that must not
};

TEST(LevelSelectRuns, ScriptsPassAndTheTimelineShowsTheLockPattern) {
  // A locked button has "not-interactable" between its label and "at", so a fragment without that
  // word matches only an unlocked one. The bare "] pref " among the unwanted fragments means that
  // no record at all may change during the fresh-install run.
  const RunCase cases[] = {
      {"level_select_fresh_install",
       {"\"Level 1\" at /Canvas/Chapter1/Level1\n",
        "\"Level 2\" not-interactable at /Canvas/Chapter1/Level2\n",
        "texture \"lock\" at /Canvas/Chapter1/Level2/Lock\n",
        "\"Level 3\" not-interactable at /Canvas/Chapter1/Level3\n",
        "\"Level 16\" at /Canvas/Chapter2/Level16\n",
        "\"Level 17\" not-interactable at /Canvas/Chapter2/Level17\n",
        "\"Level 21\" at /Canvas/Chapter3/Level21\n",
        "\"Level 22\" not-interactable at /Canvas/Chapter3/Level22\n", "scene level21"},
       {"] pref ", "texture \"lock\" at /Canvas/Chapter1/Level1/Lock",
        "texture \"lock\" at /Canvas/Chapter2/Level16/Lock",
        "texture \"lock\" at /Canvas/Chapter3/Level21/Lock"}},
      {"level_select_next_level",
       {"] pref Level = 1\n", "] pref Level = 2\n", "] pref Level = 3\n",
        "\"Level 3\" at /Canvas/Chapter1/Level3\n", "activate /Canvas/Story/Loading\n"},
       {"texture \"lock\" at /Canvas/Chapter1/Level3/Lock"}},
      {"level_select_key_p",
       {"] pref delete all\n", "\"Level 2\" at /Canvas/Chapter1/Level2\n",
        "\"Level 3\" not-interactable at /Canvas/Chapter1/Level3\n", "] pref Level = 3\n"},
       {}},
  };
  for (const RunCase& c : cases) {
    // The scripts share one test, so the trace tells which of them a failure belongs to.
    SCOPED_TRACE(c.script);
    const content_run::Outcome r = content_run::run("MenuLevel", c.script);
    // EXPECT rather than ASSERT, so a failed script still has its timeline checked and the
    // remaining scripts still run.
    EXPECT_EQ(r.code, 0) << r.err << r.out;
    for (const std::string& s : c.shown) EXPECT_NE(r.out.find(s), std::string::npos) << s;
    for (const std::string& s : c.notShown) EXPECT_EQ(r.out.find(s), std::string::npos) << s;
  }
}

}  // namespace
