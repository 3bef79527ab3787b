// The window's matrices: where a world point lands in the window, and how a model matrix
// places a unit shape.

#include "front/view_math.h"

#include <gtest/gtest.h>

namespace front {
namespace {

struct ProjectCase {
  const char* name;
  float yawDegrees;
  Vec3 world;
  Vec2 expected;
};
void PrintTo(const ProjectCase& c, std::ostream* os) { *os << c.name; }

class Projecting : public ::testing::TestWithParam<ProjectCase> {};

// Ninety degrees up and down, 200x100 pixels: one metre across at two metres' distance is a
// quarter of the half-width.
TEST_P(Projecting, LandsOnTheExpectedPixel) {
  const Mat4 vp = Mat4::perspective(90, 2, 0.1f, 100) *
                  Mat4::view({0, 0, 0}, Quat::euler(0, GetParam().yawDegrees, 0));
  const auto s = toWindow(vp, GetParam().world, 200, 100);
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->x, GetParam().expected.x, 1e-3f);
  EXPECT_NEAR(s->y, GetParam().expected.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    View, Projecting,
    ::testing::Values(ProjectCase{"ahead", 0, {0, 0, 5}, {100, 50}},
                      ProjectCase{"right", 0, {1, 0, 2}, {125, 50}},
                      ProjectCase{"up_is_towards_the_top", 0, {0, 1, 2}, {100, 25}},
                      ProjectCase{"twice_as_far_half_as_wide", 0, {1, 0, 4}, {112.5f, 50}},
                      ProjectCase{"turned_right_looks_along_x", 90, {3, 0, 0}, {100, 50}},
                      ProjectCase{"turned_right_left_is_forward", 90, {2, 0, 1}, {75, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Projection, NothingBehindTheEyeLands) {
  const Mat4 vp = Mat4::perspective(60, 1, 0.1f, 100) * Mat4::view({0, 0, 0}, Quat::identity());
  EXPECT_FALSE(toWindow(vp, {0, 0, -3}, 100, 100));
}

TEST(Projection, DepthRunsFromTheNearPlaneToTheFar) {
  // The depth test needs near things to come out smaller: -1 at the near plane, 1 at the far.
  const Mat4 p = Mat4::perspective(60, 1, 0.5f, 50);
  for (const auto& [z, expected] : {std::pair{0.5f, -1.0f}, std::pair{50.0f, 1.0f}}) {
    float clip[4];
    p.apply({0, 0, z}, clip);
    EXPECT_NEAR(clip[2] / clip[3], expected, 1e-5f) << z;
  }
}

TEST(Pose, PlacesTheUnitShapeScaledAndTurned) {
  // A quarter turn to the right about y takes the local x axis to -z and z to +x.
  const Mat4 m = Mat4::pose({1, 2, 3}, Quat::euler(0, 90, 0), {2, 4, 6});
  const struct {
    Vec3 local, world;
  } cases[] = {{{0, 0, 0}, {1, 2, 3}},
               {{0.5f, 0, 0}, {1, 2, 2}},
               {{0, 0.5f, 0}, {1, 4, 3}},
               {{0, 0, 0.5f}, {4, 2, 3}}};
  for (const auto& c : cases) {
    const Vec3 w = m.transformPoint(c.local);
    EXPECT_NEAR(w.x, c.world.x, 1e-5f);
    EXPECT_NEAR(w.y, c.world.y, 1e-5f);
    EXPECT_NEAR(w.z, c.world.z, 1e-5f);
  }
}

}  // namespace
}  // namespace front
