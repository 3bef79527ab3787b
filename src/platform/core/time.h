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
};

}  // namespace platform
