#include "platform/animation/pose.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace platform;

constexpr float kTol = 1e-5f;

void expectNear(const Vec3& a, const Vec3& b, float tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

ClipChannel channel(ChannelPath path, Interpolation i, std::vector<float> times,
                    std::vector<float> values, int node = 0) {
  return {node, path, i, std::move(times), std::move(values)};
}

struct VectorCase {
  const char* name;
  Interpolation interpolation;
  float seconds;
  Vec3 expected;
};

// Keys (0, 0, 0) at 1 s and (4, 2, -2) at 3 s. Linear at 2 s is half-way; a step holds the
// earlier key; outside the keys the nearest key holds.
class VectorSampling : public ::testing::TestWithParam<VectorCase> {};

TEST_P(VectorSampling, MatchesTheHandWorkedValue) {
  const ClipChannel ch =
      channel(ChannelPath::Translation, GetParam().interpolation, {1, 3}, {0, 0, 0, 4, 2, -2});
  expectNear(sampleVector(ch, GetParam().seconds), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VectorSampling,
    ::testing::Values(VectorCase{"LinearHalfWay", Interpolation::Linear, 2, {2, 1, -1}},
                      VectorCase{"LinearQuarter", Interpolation::Linear, 1.5f, {1, 0.5f, -0.5f}},
                      VectorCase{"BeforeTheFirstKey", Interpolation::Linear, 0, {0, 0, 0}},
                      VectorCase{"AfterTheLastKey", Interpolation::Linear, 9, {4, 2, -2}},
                      VectorCase{"OnTheLastKey", Interpolation::Linear, 3, {4, 2, -2}},
                      VectorCase{"StepHoldsTheEarlierKey", Interpolation::Step, 2.9f, {0, 0, 0}},
                      VectorCase{"StepOnTheLaterKey", Interpolation::Step, 3, {4, 2, -2}}),
    [](const auto& info) { return std::string(info.param.name); });

// A Hermite spline with zero tangents eases: at a quarter of the way it has gone
// 3t^2 - 2t^3 = 0.15625; with tangents it follows h00 p0 + h10 d m0 + h01 p1 + h11 d m1.
TEST(PoseSampling, CubicSplinesFollowTheHermiteBasis) {
  // in-tangent, value, out-tangent per key; keys at 0 and 2 s (d = 2).
  const ClipChannel flat = channel(ChannelPath::Translation, Interpolation::CubicSpline, {0, 2},
                                   {0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                    0, 0, 0, 8, 0, 0, 0, 0, 0});
  expectNear(sampleVector(flat, 0.5f), {8 * 0.15625f, 0, 0});
  // m0 = 1 per second out of the first key: + (t^3 - 2t^2 + t) d m0 = 0.140625 * 2.
  const ClipChannel sloped = channel(ChannelPath::Translation, Interpolation::CubicSpline, {0, 2},
                                     {0, 0, 0, 0, 0, 0, 1, 0, 0,  //
                                      0, 0, 0, 8, 0, 0, 0, 0, 0});
  expectNear(sampleVector(sloped, 0.5f), {8 * 0.15625f + 0.140625f * 2, 0, 0});
}

TEST(PoseSampling, RotationsTurnAlongTheShorterArc) {
  // Identity to 90 degrees about y; half-way is 45 degrees. The second key written with its
  // sign flipped is the same rotation, and must give the same answer.
  const float s = std::sin(kPi / 4), c = std::cos(kPi / 4);
  for (float sign : {1.0f, -1.0f}) {
    const ClipChannel ch = channel(ChannelPath::Rotation, Interpolation::Linear, {0, 1},
                                   {0, 0, 0, 1, 0, sign * s, 0, sign * c});
    const Quat q = sampleRotation(ch, 0.5f);
    EXPECT_NEAR(angleBetween(q, Quat::angleAxis(45, Vec3::up())), 0, 0.01f) << sign;
  }
}

TEST(PoseSampling, APoseKeepsTheRestWhereTheClipIsSilent) {
  AnimationClip clip{
      "move",
      1,
      {channel(ChannelPath::Translation, Interpolation::Linear, {0, 1}, {0, 0, 0, 2, 0, 0}, 1),
       channel(ChannelPath::Scale, Interpolation::Linear, {0, 1}, {1, 1, 1, 3, 3, 3},
               7)}};  // node 7 is not there
  std::vector<NodeTransform> pose(2);
  pose[0].translation = {5, 5, 5};
  pose[1].rotation = Quat::angleAxis(30, Vec3::up());
  samplePose(clip, 0.5f, pose);
  EXPECT_EQ(pose[0].translation, (Vec3{5, 5, 5}));
  expectNear(pose[1].translation, {1, 0, 0});
  EXPECT_EQ(pose[1].rotation, Quat::angleAxis(30, Vec3::up()));
}

TEST(PoseSampling, BlendingMixesByTheWeight) {
  std::vector<NodeTransform> a(1), b(1), out;
  b[0].translation = {4, 0, 0};
  b[0].rotation = Quat::angleAxis(90, Vec3::up());
  b[0].scale = {3, 3, 3};
  blendPoses(a, b, 0.25f, out);
  expectNear(out[0].translation, {1, 0, 0});
  expectNear(out[0].scale, {1.5f, 1.5f, 1.5f});
  EXPECT_NEAR(angleBetween(out[0].rotation, Quat::angleAxis(22.5f, Vec3::up())), 0, 0.01f);
  blendPoses(a, b, 1, out);
  EXPECT_EQ(out[0].translation, b[0].translation);
}

// A parent at (1, 0, 0) turned 90 degrees about y (the engine's frame: +z goes to +x), its
// child 2 along z from it: the child lands at (1 + 2, 0, 0).
TEST(PoseSampling, ModelMatricesComposeDownTheHierarchy) {
  std::vector<NodeTransform> local(2);
  local[0].translation = {1, 0, 0};
  local[0].rotation = Quat::angleAxis(90, Vec3::up());
  local[1].translation = {0, 0, 2};
  std::vector<Mat4> m;
  modelMatrices({-1, 0}, local, m);
  expectNear(m[1].transformPoint({}), {3, 0, 0});
  // A point 1 along the child's own z goes a further 1 along +x.
  expectNear(m[1].transformPoint({0, 0, 1}), {4, 0, 0});
}

TEST(PoseSampling, AJointMatrixIsIdentityInTheBindPoseAndFollowsTheJointOtherwise) {
  std::vector<NodeTransform> local(1);
  local[0].translation = {0, 1, 0};
  std::vector<Mat4> model, joints;
  modelMatrices({-1}, local, model);
  const Mat4 inverseBind = Mat4::pose({0, -1, 0}, Quat::identity());
  jointMatrices({0}, {inverseBind}, model, joints);
  expectNear(joints[0].transformPoint({0.5f, 1.5f, 0}), {0.5f, 1.5f, 0});
  // The joint raised by 2: every vertex it carries rises by 2.
  local[0].translation = {0, 3, 0};
  modelMatrices({-1}, local, model);
  jointMatrices({0}, {inverseBind}, model, joints);
  expectNear(joints[0].transformPoint({0.5f, 1.5f, 0}), {0.5f, 3.5f, 0});
}

struct ClipTimeCase {
  double normalised;
  bool loop;
  float expected;
};

class ClipTime : public ::testing::TestWithParam<ClipTimeCase> {};

// A 0.8-second clip over a state: a loop wraps, anything else holds its end.
TEST_P(ClipTime, LaysTheClipOverTheState) {
  EXPECT_NEAR(clipTimeAt(GetParam().normalised, GetParam().loop, 0.8f), GetParam().expected, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Table, ClipTime,
                         ::testing::Values(ClipTimeCase{0, true, 0}, ClipTimeCase{0.5, true, 0.4f},
                                           ClipTimeCase{2.25, true, 0.2f},
                                           ClipTimeCase{0.5, false, 0.4f},
                                           ClipTimeCase{2.25, false, 0.8f},
                                           ClipTimeCase{-1, false, 0}));

}  // namespace
