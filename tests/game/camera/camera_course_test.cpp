// The camera level played as the main job plays it: its script's own expectations hold (the
// distances, the poses, the dip, the pause, the mode), and the timeline shows what a player
// sees frame by frame: the pull-in in front of the wall, the dip handed to the aim bob, a
// camera that holds while the game is paused, and the way back to first person.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "content_run.h"

namespace {

struct Line {
  int frame = 0;
  std::string text;  // after the stamp
};

std::vector<Line> timelineOf(const std::string& out) {
  std::vector<Line> lines;
  std::istringstream in(out);
  for (std::string s; std::getline(in, s);) {
    Line l;
    int used = 0;
    if (std::sscanf(s.c_str(), "[ %d %*f]%n", &l.frame, &used) != 1 || used == 0) continue;
    l.text = s.substr(static_cast<std::size_t>(used) + 1);
    lines.push_back(l);
  }
  return lines;
}

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// The value a trace line gives for WHAT ("position", "CameraControl.mode"), or nothing.
std::optional<std::string> traced(const Line& l, const std::string& path, const std::string& what) {
  const std::string head = "trace " + path + " " + what + " ";
  if (!startsWith(l.text, head)) return std::nullopt;
  return l.text.substr(head.size());
}

// The first frame with a line containing TEXT, or -1.
int frameOf(const std::vector<Line>& lines, const std::string& text) {
  for (const Line& l : lines)
    if (l.text.find(text) != std::string::npos) return l.frame;
  return -1;
}

class CameraCourse : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    outcome_ = new content_run::Outcome(content_run::run("camera", "camera"));
    lines_ = new std::vector<Line>(timelineOf(outcome_->out));
  }
  static void TearDownTestSuite() {
    delete outcome_;
    delete lines_;
  }
  const content_run::Outcome& r() const { return *outcome_; }
  const std::vector<Line>& lines() const { return *lines_; }

  static content_run::Outcome* outcome_;
  static std::vector<Line>* lines_;
};
content_run::Outcome* CameraCourse::outcome_ = nullptr;
std::vector<Line>* CameraCourse::lines_ = nullptr;

TEST_F(CameraCourse, TheScriptPassesThroughEveryModeInTurn) {
  ASSERT_EQ(r().code, 0) << r().err << r().out;
  EXPECT_EQ(content_run::missingInOrder(
                r().out, {"log camera: third person", "CameraControl.mode \"third person\"",
                          "script at 0.6 release Camera", "CameraControl.targetDistance -4.5",
                          "AimBob.landBob -0.055", "time scale 0", "time scale 1",
                          "CameraControl.mode \"returning to first person\"",
                          "log camera: first person", "CameraControl.mode \"first person\""}),
            "");
  // Letting go of the first press did not switch back: the only return is the tap's.
  const int returning = frameOf(lines(), "CameraControl.mode \"returning to first person\"");
  EXPECT_GT(returning, frameOf(lines(), "script at 13.5 hold Camera"));
  // From the tap's release the distance eases from 6.5 toward 0.65 by 0.15 a frame:
  // 0.65 + 5.85 x 0.85^n first drops below 0.85 at n = 21.
  EXPECT_EQ(frameOf(lines(), "log camera: first person"), returning + 21);
}

// Behind the wall (its near face at z = 7.8) until the step aside puts it in the way; in that
// frame the camera is already on the player's side of the far face (z = 8.2), at once, not
// eased there: it stands where the cast sphere's centre met the wall.
TEST_F(CameraCourse, TheCameraComesInFrontOfTheWallInTheFrameItBlocks) {
  int blocked = -1;
  for (const Line& l : lines())
    if (auto v = traced(l, "/CameraRig/Main Camera", "CameraControl.targetDistance");
        v && std::stof(*v) < 0) {
      blocked = l.frame;
      break;
    }
  ASSERT_GT(blocked, 0);
  std::optional<float> before, at;
  for (const Line& l : lines()) {
    auto v = traced(l, "/CameraRig/Main Camera", "position");
    if (!v) continue;
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(v->c_str(), "%f %f %f", &x, &y, &z), 3) << l.text;
    if (l.frame < blocked) before = z;
    if (l.frame == blocked) at = z;
  }
  ASSERT_TRUE(before && at);
  EXPECT_LT(*before, 7.8f);
  EXPECT_GT(*at, 8.2f);
}

// The dip starts in the landing frame: 11 frames down by 1/60, 10 back up, 0 from the 21st;
// the aim bob takes 0.3 of it.
TEST_F(CameraCourse, TheLandingDipReachesTheAimBob) {
  const int jumped = frameOf(lines(), "hold Jump");
  int landed = -1;
  for (const Line& l : lines())
    if (l.frame > jumped && traced(l, "/Player", "PlayerMotor.grounded") == "true") {
      landed = l.frame;
      break;
    }
  ASSERT_GT(landed, 0);
  std::vector<float> bob(22, 1);
  for (const Line& l : lines())
    if (auto v = traced(l, "/Player", "AimBob.landBob");
        v && l.frame >= landed && l.frame <= landed + 21)
      bob[static_cast<std::size_t>(l.frame - landed)] = std::stof(*v);
  for (int k = 0; k <= 21; ++k) {
    const int down = k <= 10 ? k + 1 : 11 - (k - 10);
    const float want = k == 21 ? 0.0f : -0.3f * static_cast<float>(down) / 60.0f;
    EXPECT_NEAR(bob[static_cast<std::size_t>(k)], want, 1e-5f) << "frame " << k;
  }
}

// Between the pause and the resume the script turns and walks, and nothing of the camera
// changes; once the game runs again the view's turn moves it.
TEST_F(CameraCourse, APausedGameHoldsTheCameraAgainstInput) {
  const int paused = frameOf(lines(), "time scale 0");
  const int resumed = frameOf(lines(), "time scale 1");
  const int turned = frameOf(lines(), "script axis \"Look X\" 2");
  ASSERT_GT(paused, 0);
  ASSERT_LT(turned, resumed);  // the turn was asked for while paused
  int changedWhilePaused = 0, changedAfter = 0;
  for (const Line& l : lines()) {
    const bool camera = traced(l, "/CameraRig/Main Camera", "position") ||
                        traced(l, "/CameraRig/Main Camera", "rotation");
    if (!camera) continue;
    if (l.frame >= paused && l.frame <= resumed) ++changedWhilePaused;
    if (l.frame > resumed) ++changedAfter;
  }
  EXPECT_EQ(changedWhilePaused, 0);
  EXPECT_GT(changedAfter, 0);
}

}  // namespace
