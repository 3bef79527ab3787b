#pragma once
// Where a frame's time goes, for the F3 panel, and the pacing to a steady 60 frames a
// second. Times are seconds of the window's own clock, handed in: nothing here reads one, so
// the rules are tested with made-up times.

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/core/engine.h"

namespace front {

// The engine's stages (from its phase marks) and the window's own.
enum class Stage {
  Input,
  Physics,
  Updates,
  Routines,
  Animation,
  LateUpdate,
  Gui,
  EndOfFrame,
  Camera,     // choosing the view, flying the free camera
  DrawScene,  // building and drawing the 3D view
  DrawGui,    // the game's GUI, the controls and the overlays
  Present,    // the swap and the wait for the next frame
};
inline constexpr std::size_t kStageCount = 12;
std::string_view stageName(Stage stage);

// Averages over the last kWindow frames.
class FrameStats {
 public:
  static constexpr std::size_t kWindow = 60;

  // The engine's mark at `now`: the stage before it ends, the marked one begins.
  void engineMark(platform::FramePhase phase, double now);
  // The window's own stage that ran from `start` to `end`.
  void add(Stage stage, double seconds);
  // Closes the frame that took `frameSeconds` from start to start.
  void endFrame(double frameSeconds);

  double averageMs(Stage stage) const;
  double averageFrameMs() const;
  double worstFrameMs() const;
  std::size_t frames() const { return count_; }

 private:
  std::array<double, kStageCount> current_{};
  std::array<std::array<double, kStageCount>, kWindow> stages_{};
  std::array<double, kWindow> frames_{};
  std::size_t next_ = 0, count_ = 0;
  int openPhase_ = -1;
  double openedAt_ = 0;
};

// Paces frames to 60 a second. With vsync on a 60 Hz display the swap waits and the pacer
// does not; where the swap comes back at once (no vsync, a virtual screen) the pacer
// sleeps the rest of the frame, keeping to a grid of 1/60 s so that late frames catch up
// instead of drifting. The game sees the frame time smoothed round 1/60 s while frames keep
// their pace, and the measured time when a frame is clearly late or early.
class FramePacer {
 public:
  static constexpr double kPeriod = 1.0 / 60.0;

  // `vsync`: the swap is set to wait for a display refreshing at 60 Hz (or a multiple with
  // the interval to match); otherwise the pacer always sleeps.
  explicit FramePacer(bool vsync = true) : vsync_(vsync) {}

  // After the swap, which took `swapSeconds` and came back at `now`: how long to sleep
  // before the next frame starts.
  double sleepAfterSwap(double now, double swapSeconds);
  // The game's frame time for a frame `measured` seconds after the one before.
  double gameSeconds(double measured);
  // Whether the swap has been seen to wait for the display (so the pacer need not).
  bool swapWaits() const { return vsync_ && blockingSwaps_ * 2 > kSamples; }

 private:
  static constexpr int kSamples = 30;
  bool vsync_;
  int blockingSwaps_ = kSamples;  // trusted until seen otherwise
  double target_ = -1;
  double owed_ = 0;  // real time not yet handed to the game
};

}  // namespace front
