#pragma once
// Game time as components read it.

#include <cstdint>

namespace platform {

struct Time {
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

  double time = 0;               // game time: scaled seconds since the run began
  double unscaledTime = 0;       // real (or fixed-clock) seconds since the run began
  float deltaTime = 0;           // min(unscaled, 1/3 s) x time scale
  float unscaledDeltaTime = 0;   // the clock's own frame time
  float smoothDeltaTime = 0;     // deltaTime smoothed over recent frames
  float timeScale = 1;           // survives scene loads
  double levelLoadTime = 0;      // game time at which the current scene was loaded
  double fixedTime = 0;          // game time of the last physics step
  std::uint64_t frameCount = 0;  // frames begun since the run began

  double timeSinceLevelLoad() const { return time - levelLoadTime; }
  // Game time as the 32-bit times game components store ("pressed at", "landed at").
  float gameTime() const { return static_cast<float>(time); }
};

// Comparing 32-bit game times with a moment computed from them ("pressed at + 0.2 s").
// Game time is a sum of 32-bit frame times, read as a float: a moment that falls on a frame
// of the fixed clock (a hold of 0.2 s is 12 frames at 60 fps) comes out a rounding error
// either side of that frame's time. Within kMomentSlack the two count as equal, so such a
// moment is reached in the frame whose game time reaches it, on every run and at any game
// time up to hours. The slack is far below one frame (16.7 ms at 60 fps, 8.3 ms at 120).
inline constexpr float kMomentSlack = 1e-3f;
// now >= moment: the moment has come.
inline bool momentReached(float now, float moment) { return now >= moment - kMomentSlack; }
// now > moment: the moment lies in the past, not in this very frame.
inline bool momentPassed(float now, float moment) { return now > moment + kMomentSlack; }

}  // namespace platform
