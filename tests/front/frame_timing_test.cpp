// Where a frame's time goes and how frames are paced, on made-up clock readings.

#include "front/frame_timing.h"

#include <gtest/gtest.h>

namespace front {
namespace {

using platform::FramePhase;

TEST(FrameStats, EachStageGetsTheTimeUpToTheNextMark) {
  FrameStats stats;
  // Frame 1: physics 2 ms, updates 3 ms; frame 2: physics 4 ms, updates 1 ms. The window's
  // scene drawing 5 ms and 7 ms.
  const struct {
    double physics, updates, scene, frame;
  } frames[] = {{0.002, 0.003, 0.005, 0.016}, {0.004, 0.001, 0.007, 0.020}};
  double t = 10;
  for (const auto& f : frames) {
    stats.engineMark(FramePhase::Input, t);
    stats.engineMark(FramePhase::Physics, t += 0.0005);
    stats.engineMark(FramePhase::Updates, t += f.physics);
    stats.engineMark(FramePhase::Routines, t += f.updates);
    stats.engineMark(FramePhase::Done, t);
    stats.add(Stage::DrawScene, f.scene);
    stats.endFrame(f.frame);
    t += 1;  // time between frames belongs to no stage of the engine
  }
  EXPECT_EQ(stats.frames(), 2u);
  EXPECT_NEAR(stats.averageMs(Stage::Input), 0.5, 1e-6);
  EXPECT_NEAR(stats.averageMs(Stage::Physics), 3, 1e-6);
  EXPECT_NEAR(stats.averageMs(Stage::Updates), 2, 1e-6);
  EXPECT_NEAR(stats.averageMs(Stage::Routines), 0, 1e-9);
  EXPECT_NEAR(stats.averageMs(Stage::DrawScene), 6, 1e-6);
  EXPECT_NEAR(stats.averageFrameMs(), 18, 1e-6);
  EXPECT_NEAR(stats.worstFrameMs(), 20, 1e-6);
}

TEST(FrameStats, OnlyTheLastFramesCount) {
  FrameStats stats;
  stats.endFrame(1.0);  // an old hitch
  for (std::size_t i = 0; i < FrameStats::kWindow; ++i) stats.endFrame(0.010);
  EXPECT_NEAR(stats.averageFrameMs(), 10, 1e-6);
  EXPECT_NEAR(stats.worstFrameMs(), 10, 1e-6);
}

TEST(FramePacer, SleepsToAOneSixtiethGridWhenTheSwapDoesNotWait) {
  constexpr double p = FramePacer::kPeriod;
  FramePacer pacer(false);
  EXPECT_NEAR(pacer.sleepAfterSwap(1.0, 0), 0, 1e-12);  // the first frame starts the grid
  // 5 ms of work: sleep the rest of the period.
  EXPECT_NEAR(pacer.sleepAfterSwap(1.0 + 0.005, 0), p - 0.005, 1e-9);
  // The next frame started on the grid and took 12 ms.
  EXPECT_NEAR(pacer.sleepAfterSwap(1.0 + p + 0.012, 0), p - 0.012, 1e-9);
  // One took 40 ms: no sleep, and the grid starts again from there.
  const double late = 1.0 + 2 * p + 0.040;
  EXPECT_NEAR(pacer.sleepAfterSwap(late, 0), 0, 1e-12);
  EXPECT_NEAR(pacer.sleepAfterSwap(late + 0.003, 0), p - 0.003, 1e-9);
  EXPECT_FALSE(pacer.swapWaits());
}

TEST(FramePacer, LeavesThePacingToASwapThatWaitsUntilItStopsWaiting) {
  constexpr double p = FramePacer::kPeriod;
  FramePacer pacer(true);
  double t = 0;
  for (int i = 0; i < 40; ++i) EXPECT_EQ(pacer.sleepAfterSwap(t += p, 0.012), 0) << i;
  EXPECT_TRUE(pacer.swapWaits());
  // A driver that ignores the interval: swaps come back at once, and after a run of them the
  // pacer sleeps out the rest of each 4 ms frame.
  double slept = 0;
  for (int i = 0; i < 40; ++i) {
    slept = pacer.sleepAfterSwap(t, 0.0001);
    t += slept + 0.004;
  }
  EXPECT_FALSE(pacer.swapWaits());
  EXPECT_NEAR(slept, p - 0.004, 1e-9);
}

TEST(FramePacer, TheGameSeesSteadyFramesAndAllOfTheRealTime) {
  constexpr double p = FramePacer::kPeriod;
  FramePacer pacer;
  // Jitter of a millisecond either way: the game sees nearly the period, and over the run
  // exactly what passed, give or take what is still owed.
  double real = 0, game = 0;
  for (int i = 0; i < 600; ++i) {
    const double measured = p + (i % 2 ? 0.001 : -0.001);
    const double seconds = pacer.gameSeconds(measured);
    EXPECT_NEAR(seconds, p, 0.0003) << i;
    real += measured;
    game += seconds;
  }
  EXPECT_NEAR(game, real, 0.002);
  // A hitch is passed on as it is, with what was owed.
  const double hitch = pacer.gameSeconds(0.1);
  EXPECT_NEAR(hitch, 0.1 + (real - game), 1e-9);
}

}  // namespace
}  // namespace front
