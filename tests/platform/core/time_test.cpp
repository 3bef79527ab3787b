// Moments on the fixed 60 fps clock: game time is a sum of 32-bit frame times, read as a
// float, so a moment that falls on a frame comes out a rounding error either side of it.
// The comparisons must put it on that frame, also late in a long run.

#include "platform/core/time.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace {

using platform::momentPassed;
using platform::momentReached;

TEST(Time, AMomentOnAFrameIsReachedInThatFrame) {
  struct Case {
    std::uint64_t startFrame;
    float duration;
    int frames;  // frames from the start to the moment, exactly, at 60 fps
  };
  const Case cases[] = {
      {1, 0.2f, 12},     {1, 0.35f, 21},    {100, 0.35f, 21},     {100, 0.5f, 30},
      {3000, 0.75f, 45}, {30'000, 0.1f, 6}, {200'000, 0.35f, 21}, {400'000, 0.2f, 12},
  };
  platform::Engine engine;
  for (const Case& c : cases) {
    while (engine.time().frameCount < c.startFrame) engine.runFrame(1.0 / 60.0);
    const float start = engine.time().gameTime();
    const float moment = start + c.duration;
    for (int n = 1; n <= c.frames + 1; ++n) {
      engine.runFrame(1.0 / 60.0);
      const float now = engine.time().gameTime();
      EXPECT_EQ(momentReached(now, moment), n >= c.frames)
          << "from frame " << c.startFrame << ", +" << n;
      EXPECT_EQ(momentPassed(now, moment), n > c.frames)
          << "from frame " << c.startFrame << ", +" << n;
    }
  }
}

}  // namespace
