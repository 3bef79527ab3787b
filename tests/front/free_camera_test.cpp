// The window's free camera: "Look X" turns it about the vertical, the move axes fly it over
// the ground relative to where it looks, at most 8 m/s even on a diagonal.

#include "front/free_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace front {
namespace {

TEST(FreeCamera, TurnsByLookXAndFliesOverTheGroundWhereItLooks) {
  struct Case {
    const char* name;
    Vec3 startEuler;  // pitch, yaw, roll in degrees
    float horizontal, vertical, lookX, seconds;
    Vec3 position, forward;
  };
  const float d = 8 / std::sqrt(2.0f);
  const Case cases[] = {
      {"ahead", {0, 0, 0}, 0, 1, 0, 0.5f, {0, 0, 4}, {0, 0, 1}},
      {"a quarter turn right, then ahead", {0, 0, 0}, 0, 1, 90, 0.25f, {2, 0, 0}, {1, 0, 0}},
      {"right of a view to -x is +z", {0, -90, 0}, 1, 0, 0, 0.5f, {0, 0, 4}, {-1, 0, 0}},
      {"a diagonal is no faster", {0, 0, 0}, 1, 1, 0, 1, {d, 0, d}, {0, 0, 1}},
      {"looking down still flies level",
       {60, 0, 0},
       0,
       1,
       0,
       1,
       {0, 0, 8},
       {0, -std::sin(60 * platform::kDegToRad), 0.5f}},
      {"no time, no way", {0, 0, 0}, 1, 1, 0, 0, {0, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Engine engine;
    auto input = std::make_shared<platform::ScriptedInput>();
    engine.input().setSource(input);
    input->setAxis("Horizontal", c.horizontal);
    input->setAxis("Vertical", c.vertical);
    input->setAxis("Look X", c.lookX);
    engine.runFrame(1.0 / 60);
    Camera camera;
    camera.rotation = Quat::euler(c.startEuler.x, c.startEuler.y, c.startEuler.z);
    fly(camera, engine.input(), c.seconds);
    EXPECT_NEAR(camera.position.x, c.position.x, 1e-4f);
    EXPECT_NEAR(camera.position.y, c.position.y, 1e-4f);
    EXPECT_NEAR(camera.position.z, c.position.z, 1e-4f);
    const Vec3 f = camera.rotation * Vec3::forward();
    EXPECT_NEAR(f.x, c.forward.x, 1e-4f);
    EXPECT_NEAR(f.y, c.forward.y, 1e-4f);
    EXPECT_NEAR(f.z, c.forward.z, 1e-4f);
  }
}

}  // namespace
}  // namespace front
