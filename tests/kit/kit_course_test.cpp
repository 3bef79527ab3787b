// The kit course played as the main job plays it: its script's own expectations hold (the
// stairs, the ledge, the wall, the tunnel, the counters, the level's end), and the timeline
// shows the walk's triggers, every shot and hit in turn, the exit opening and the next scene.

#include <gtest/gtest.h>

#include "content_run.h"

namespace {

TEST(KitCourse, ThePlayerWalksItShootsTheTargetsAndLeaves) {
  const content_run::Outcome r = content_run::run("kit", "kit");
  ASSERT_EQ(r.code, 0) << r.err << r.out;
  EXPECT_EQ(content_run::missingInOrder(
                r.out, {"activate /Canvas/Hint", "audio play pickup", "activate /Canvas/AmmoTaken",
                        "shot by /Player Pistol", "hit /Targets/Left by /Player Pistol damage 25",
                        "hit /Targets/Left by /Player Pistol damage 25", "shot by /Player Pistol",
                        "hit /Targets/Middle by /Player Pistol damage 25",
                        "hit /Targets/Middle by /Player Pistol damage 25",
                        "hit /Targets/Right by /Player Pistol damage 25",
                        "hit /Targets/Right by /Player Pistol damage 25", "activate /Exit",
                        "scene MenuLevel"}),
            "");
  // Six shots, six hits: none went astray.
  std::size_t shots = 0, hits = 0;
  for (std::size_t at = r.out.find("] shot by "); at != std::string::npos;
       at = r.out.find("] shot by ", at + 1))
    ++shots;
  for (std::size_t at = r.out.find("] hit "); at != std::string::npos;
       at = r.out.find("] hit ", at + 1))
    ++hits;
  EXPECT_EQ(shots, 6u);
  EXPECT_EQ(hits, 6u);
  EXPECT_EQ(r.out.find("pref "), std::string::npos);  // the course unlocks nothing
}

}  // namespace
