#include "front/frame_timing.h"

#include <algorithm>
#include <cmath>

namespace front {

std::string_view stageName(Stage stage) {
  constexpr std::string_view names[kStageCount] = {
      "input",      "physics",      "updates", "routines",   "animation", "late update",
      "GUI passes", "end of frame", "camera",  "draw scene", "draw GUI",  "present"};
  return names[static_cast<std::size_t>(stage)];
}

// The engine's phases and the first stages share their order.
static_assert(static_cast<int>(Stage::EndOfFrame) ==
              static_cast<int>(platform::FramePhase::EndOfFrame));

void FrameStats::engineMark(platform::FramePhase phase, double now) {
  if (openPhase_ >= 0) current_[static_cast<std::size_t>(openPhase_)] += now - openedAt_;
  openPhase_ = phase == platform::FramePhase::Done ? -1 : static_cast<int>(phase);
  openedAt_ = now;
}

void FrameStats::add(Stage stage, double seconds) {
  current_[static_cast<std::size_t>(stage)] += seconds;
}

void FrameStats::endFrame(double frameSeconds) {
  stages_[next_] = current_;
  frames_[next_] = frameSeconds;
  current_ = {};
  next_ = (next_ + 1) % kWindow;
  count_ = std::min(count_ + 1, kWindow);
}

double FrameStats::averageMs(Stage stage) const {
  if (count_ == 0) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < count_; ++i) sum += stages_[i][static_cast<std::size_t>(stage)];
  return sum * 1000 / static_cast<double>(count_);
}

double FrameStats::averageFrameMs() const {
  if (count_ == 0) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < count_; ++i) sum += frames_[i];
  return sum * 1000 / static_cast<double>(count_);
}

double FrameStats::worstFrameMs() const {
  double worst = 0;
  for (std::size_t i = 0; i < count_; ++i) worst = std::max(worst, frames_[i]);
  return worst * 1000;
}

double FramePacer::sleepAfterSwap(double now, double swapSeconds) {
  // A swap that waits for the display takes a good part of a frame; one that returns at
  // once (well under a millisecond) does not.
  constexpr double kWaiting = 0.002;
  const bool waited = swapSeconds >= kWaiting;
  blockingSwaps_ = std::clamp(blockingSwaps_ + (waited ? 1 : -1), 0, kSamples);
  if (swapWaits()) {
    target_ = -1;
    return 0;
  }
  // The next frame starts one period after the last planned start; after a long stall the
  // grid starts again from now rather than rushing frames to catch up.
  target_ = target_ < 0 || now - target_ > kPeriod ? now : target_ + kPeriod;
  return std::max(0.0, target_ - now);
}

double FramePacer::gameSeconds(double measured) {
  // Within a quarter of a frame of the period the game gets the period, nudged by a tenth of
  // what it is owed so that over time it is handed exactly the real time.
  owed_ += measured;
  if (std::fabs(measured - kPeriod) > kPeriod * 0.25) {
    const double all = owed_;
    owed_ = 0;
    return all;
  }
  const double seconds = kPeriod + (owed_ - kPeriod) * 0.1;
  owed_ -= seconds;
  return seconds;
}

}  // namespace front
