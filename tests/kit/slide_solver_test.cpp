// The slide solver on planes laid out by hand: the motion a body near walls, floors, ceilings
// and slopes may make, every expected value worked from the geometry with a skin of 0.02.

#include "kit/slide_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using kit::SlidePlane;
using kit::SlideRule;
using platform::Vec3;

constexpr float kSkin = 0.02f;
constexpr float kTolerance = 1e-5f;

// A surface tilted `degrees` from the horizontal, rising toward +z: its normal leans back
// toward -z.
Vec3 slope(float degrees) {
  const float a = degrees * platform::kDegToRad;
  return {0, std::cos(a), -std::sin(a)};
}

struct Case {
  const char* name;
  Vec3 wanted;
  std::vector<SlidePlane> planes;
  bool grounded;
  Vec3 expected;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SlideSolver : public ::testing::TestWithParam<Case> {};

TEST_P(SlideSolver, MovesAsFarAsThePlanesAllow) {
  const Case& c = GetParam();
  const SlideRule rule{kSkin, c.grounded, 45.0f};
  const Vec3 got = kit::solveSlide(c.wanted, c.planes, rule);
  EXPECT_NEAR(got.x, c.expected.x, kTolerance);
  EXPECT_NEAR(got.y, c.expected.y, kTolerance);
  EXPECT_NEAR(got.z, c.expected.z, kTolerance);
}

const Vec3 kWallAhead{0, 0, -1};  // a wall in front (+z), facing back at the body
const Vec3 kWallRight{-1, 0, 0};
const Vec3 kFloor{0, 1, 0};
const Vec3 kCeiling{0, -1, 0};

INSTANTIATE_TEST_SUITE_P(
    Kit, SlideSolver,
    ::testing::Values(
        Case{"NothingNear", {0.3f, -0.1f, 2}, {}, false, {0.3f, -0.1f, 2}},
        // 1 to the wall, 0.02 kept: 0.98 of the 2 wanted.
        Case{"StraightIntoAWallStopsAtTheSkin", {0, 0, 2}, {{kWallAhead, 1}}, false, {0, 0, 0.98f}},
        Case{"AWallBeyondTheMotionChangesNothing", {0, 0, 2}, {{kWallAhead, 5}}, false, {0, 0, 2}},
        // At 45 degrees into the wall the part along it stays whole.
        Case{"At45DegreesTheTangentialPartStays",
             {1, 0, 1},
             {{kWallAhead, 0.5f}},
             false,
             {1, 0, 0.48f}},
        Case{"AwayFromATouchedWall", {0, 0, -1}, {{kWallAhead, kSkin}}, false, {0, 0, -1}},
        Case{"ATwoWallCornerStopsDead",
             {1, 0, 1},
             {{kWallRight, kSkin}, {kWallAhead, kSkin}},
             false,
             {0, 0, 0}},
        Case{"ACornerWithRoomGoesUpToBothWalls",
             {1, 0, 1},
             {{kWallRight, 0.52f}, {kWallAhead, 0.22f}},
             false,
             {0.5f, 0, 0.2f}},
        // Two walls meeting at the apex ahead, normals (-0.6, 0, -0.8) and (0.6, 0, -0.8).
        Case{"IntoTheApexOfAWedge",
             {0, 0, 1},
             {{{-0.6f, 0, -0.8f}, kSkin}, {{0.6f, 0, -0.8f}, kSkin}},
             false,
             {0, 0, 0}},
        // Along the first wall only: (1, 0, 1) - 1.4 (-0.6, 0, -0.8), which the second allows.
        Case{"SlidesOutOfTheWedgeAlongOneWall",
             {1, 0, 1},
             {{{-0.6f, 0, -0.8f}, kSkin}, {{0.6f, 0, -0.8f}, kSkin}},
             false,
             {0.16f, 0, -0.12f}},
        Case{"FallingOntoAFloorBesideAWall",
             {0, -0.5f, 0.5f},
             {{kFloor, 0.1f}, {kWallAhead, 0.3f}},
             false,
             {0, -0.08f, 0.28f}},
        Case{"JumpingUnderACeiling", {0, 1, 0}, {{kCeiling, 0.5f}}, false, {0, 0.48f, 0}},
        // Sunk 0.1 into the floor: back out to the skin.
        Case{"PushedOutOfAFloor", {0, 0, 0}, {{kFloor, -0.1f}}, false, {0, 0.12f, 0}},
        Case{"SqueezedBetweenTwoWalls",
             {0, 0, 1},
             {{{1, 0, 0}, 0.01f}, {{-1, 0, 0}, 0.01f}},
             false,
             {0, 0, 0}},
        // Exactly at the 45 degree limit the slope is ground: walking into it climbs along
        // it, (0, 0, 1) less its part against the normal, 0.7071.
        Case{"ASlopeAtTheLimitIsClimbed", {0, 0, 1}, {{slope(45), kSkin}}, true, {0, 0.5f, 0.5f}},
        // One degree steeper it is a wall: held back horizontally. 0.5 from it along its
        // normal, the skin is reached after (0.5 - 0.02) / sin 46 = 0.667285 straight ahead.
        Case{"ASlopeOverTheLimitIsAWall", {0, 0, 1}, {{slope(46), 0.5f}}, true, {0, 0, 0.667285f}},
        Case{"TouchingASlopeOverTheLimitStops", {0, 0, 1}, {{slope(46), kSkin}}, true, {0, 0, 0}},
        // In the air the same slope keeps its normal: (0, 0, 1) + 0.71934 (0, 0.69466, -0.71934).
        Case{"InTheAirASteepSlopeIsSlidAlong",
             {0, 0, 1},
             {{slope(46), kSkin}},
             false,
             {0, 0.499695f, 0.482550f}},
        // A ceiling is never turned into a wall, even on the ground.
        Case{"OnTheGroundACeilingStaysACeiling", {0, 1, 1}, {{kCeiling, kSkin}}, true, {0, 0, 1}}),
    [](const auto& info) { return info.param.name; });

TEST(SlideSolver, AmongManyPlanesTheNearestDecides) {
  // Nine walls ahead, the farthest first: more than the solver keeps, and the nearest decides.
  std::vector<SlidePlane> planes;
  for (int i = 9; i >= 1; --i) planes.push_back({kWallAhead, 0.1f * static_cast<float>(i)});
  const Vec3 got = kit::solveSlide({0, 0, 2}, planes, {kSkin, false, 45});
  EXPECT_NEAR(got.z, 0.08f, kTolerance);
}

TEST(SlideSolver, GroundIsAtMostTheSlopeLimit) {
  EXPECT_TRUE(kit::isWalkable({0, 1, 0}, 45));
  EXPECT_TRUE(kit::isWalkable(slope(45), 45));
  EXPECT_FALSE(kit::isWalkable(slope(45.1f), 45));
  EXPECT_FALSE(kit::isWalkable(kWallAhead, 45));
  EXPECT_FALSE(kit::isWalkable(kCeiling, 89));
}

}  // namespace
