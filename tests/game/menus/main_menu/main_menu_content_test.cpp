// The main menu and pause content end to end: every script of the menus runs clean, and
// runs that share a preference file remember the terms and the volume.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "content_run.h"

namespace {

using content_run::Outcome;

// Plays menu scripts against named scenes through the content runner and judges each run by its
// exit code and by exact text in its output. The preference file is what one run hands to the
// next, so tests that pass the same path depend on the order of their runs: the first start stores
// the acceptance that the second start relies on. The fixture gives such tests a file of their
// own, while single-run tests leave the path empty.
Outcome run(const std::string& scene, const std::string& script, const std::string& prefs = "",
            app::AdsOverrides ads = {}) {
  app::RunOptions o;
  o.prefs = prefs;
  o.ads = ads;
  return content_run::run(scene, script, o);
}

// The process id and the test name in the file name keep tests, and test processes running side by
// side, from reading each other's preferences. Cleaning before as well as after means a file left
// by a broken-off run cannot pass for a stored acceptance.
class PrefsFile : public ::testing::Test {
 protected:
  PrefsFile() {
    file = (std::filesystem::temp_directory_path() /
            ("missions-menus-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite"))
               .string();
    clean();
  }
  ~PrefsFile() override { clean(); }
  void clean() {
    // SQLite can keep a write-ahead log and its shared-memory index beside the database. Removing
    // a file that does not exist is no error, so this also works before the first run.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  }
  std::string file;
};

bool has(const Outcome& o, const std::string& text) {
  return o.out.find(text) != std::string::npos;
}

TEST(MainMenuContent, EveryStandaloneScriptRunsClean) {
  const std::pair<const char*, const char*> runs[] = {
      {"level0", "main_menu_first_start"},
      {"level0", "main_menu_volume"},
      {"level0", "main_menu_links"},
      {"PauseDemo", "pause_demo"},
  };
  for (const auto& [scene, script] : runs) {
    const Outcome o = run(scene, script);
    EXPECT_EQ(o.code, 0) << script << "\n" << o.err << o.out;
  }
}

TEST_F(PrefsFile, TheTermsAreShownUntilAcceptedAndPlayShowsARewardedVideo) {
  const Outcome first = run("level0", "main_menu_first_start", file);
  ASSERT_EQ(first.code, 0) << first.err << first.out;
  EXPECT_TRUE(has(first, "consent dialog shown terms=pages/terms.html privacy=pages/privacy.html"));
  EXPECT_TRUE(has(first, "screen consent dialog terms pages/terms.html"));

  const Outcome second = run("level0", "main_menu_second_start", file);
  ASSERT_EQ(second.code, 0) << second.err << second.out;
  EXPECT_FALSE(has(second, "consent dialog shown"));
  EXPECT_FALSE(has(second, "Privacy Accepted"));
  // Both lines are searched as one string, so the request must directly follow the log line, in
  // the same frame: frame 60 at 60 fps is 1.000 s.
  EXPECT_TRUE(has(second,
                  "[    60     1.000] log ShowVideo\n"
                  "[    60     1.000] ads rewarded video requested\n"));
  EXPECT_TRUE(has(second,
                  "ads rewarded video completed=true advertiser=Stand-in Network\n"
                  "[   240     4.000] log Closed rewarded from: Stand-in Network -> "
                  "Completed True\n"));
}

TEST_F(PrefsFile, AcceptingTwiceOrWithoutADialogFailsTheScript) {
  ASSERT_EQ(run("level0", "main_menu_first_start", file).code, 0);
  // The same script now starts with the terms accepted, so no dialog opens and its accept step
  // fails, giving exit code 1.
  const Outcome again = run("level0", "main_menu_first_start", file);
  EXPECT_EQ(again.code, 1);
  EXPECT_NE(again.err.find("at 1 accept-consent: found no consent dialog open"), std::string::npos)
      << again.err;
}

TEST(MainMenuContent, RunnerOptionsDecideTheRewardedVideo) {
  app::AdsOverrides early;
  early.closeEarly = true;
  // The first start's script does not wait for the video; the second's does, so give it
  // the policy through a first run.
  const std::string prefs = (std::filesystem::temp_directory_path() /
                             ("missions-menus-options-" + std::to_string(::getpid()) + ".sqlite"))
                                .string();
  ASSERT_EQ(run("level0", "main_menu_first_start", prefs).code, 0);
  const Outcome o = run("level0", "main_menu_second_start", prefs, early);
  EXPECT_EQ(o.code, 1) << "the script expects a completed video";
  EXPECT_TRUE(has(o, "log Closed rewarded from: Stand-in Network -> Completed False")) << o.out;

  app::AdsOverrides none;
  none.available = false;
  const Outcome n = run("level0", "main_menu_second_start", prefs, none);
  EXPECT_TRUE(has(n, "ads rewarded video unavailable (no fill)")) << n.out;
  // The two spaces are deliberate: with no video the advertiser's name is empty.
  EXPECT_TRUE(has(n, "log Closed rewarded from:  -> Completed False")) << n.out;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(prefs + suffix);
}

TEST_F(PrefsFile, TheStoredVolumeIsKeptAcrossRunsAndTheTrialVolumeIsNot) {
  const Outcome first = run("level0", "main_menu_volume", file);
  ASSERT_EQ(first.code, 0) << first.err << first.out;
  EXPECT_TRUE(has(first, "pref MusicVolume = 0.3\n"));
  // The pause panel's trial slider sets the volume for the run and stores nothing.
  const Outcome paused = run("PauseDemo", "pause_demo", file);
  ASSERT_EQ(paused.code, 0) << paused.err << paused.out;
  EXPECT_TRUE(has(paused, "audio master volume 0.6\n")) << paused.out;
  // Hearing 0.3 in frame 1, not the 0.6 of the run between, shows the trial value never reached
  // the file.
  const Outcome next = run("level0", "main_menu_volume_kept", file);
  ASSERT_EQ(next.code, 0) << next.err << next.out;
  EXPECT_TRUE(has(next, "[     1     0.017] audio master volume 0.3\n")) << next.out;
}

TEST(MainMenuContent, PauseFreezesGameTimeAndResumeRestoresIt) {
  const Outcome o = run("PauseDemo", "pause_demo");
  ASSERT_EQ(o.code, 0) << o.err << o.out;
  EXPECT_TRUE(has(o, "[    31     0.517] time scale 0\n"));
  // Frame 151 still reads 0.517 s, which is 31 / 60: 120 frames ran while game time stood still.
  EXPECT_TRUE(has(o, "[   151     0.517] time scale 1\n"));
}

}  // namespace
