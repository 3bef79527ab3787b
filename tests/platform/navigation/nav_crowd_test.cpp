// Agents on a crowd: arriving, stopping hard, freezing at dt 0, staying put off the mesh,
// keeping apart, and doing the same thing every run.

#include "platform/navigation/nav_crowd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "nav_test_levels.h"
#include "platform/navigation/nav_geometry_shapes.h"

namespace platform::nav {
namespace {

using navtest::groundDistance;
using navtest::kCrateCenter;
using navtest::kCrateTop;
using navtest::kWallHalfLength;

constexpr float kDt = 1.0f / 60.0f;

class CrowdFixture : public ::testing::Test {
 protected:
  explicit CrowdFixture(std::shared_ptr<const NavMesh> mesh) : mesh_(mesh), crowd_(mesh) {}

  // Steps the crowd `seconds` of game time, calling `each` after every frame; stops early
  // when `each` returns false.
  void run(
      float seconds, const std::function<bool()>& each = [] { return true; }) {
    const int frames = static_cast<int>(std::lround(seconds / kDt));
    for (int i = 0; i < frames; ++i) {
      crowd_.update(kDt);
      if (!each()) return;
    }
  }

  std::shared_ptr<const NavMesh> mesh_;
  NavCrowd crowd_;
};

// The wall level with the crate island: for paths, islands and single agents.
class NavCrowdTest : public CrowdFixture {
 protected:
  NavCrowdTest() : CrowdFixture(navtest::floorWithWallAndCrateMesh()) {}
};

// Nothing in the way but other agents.
class NavCrowdOpenFloorTest : public CrowdFixture {
 protected:
  NavCrowdOpenFloorTest() : CrowdFixture(navtest::openFloorMesh()) {}
};

TEST_F(NavCrowdTest, AgentWalksAroundTheWallToItsDestination) {
  const AgentParams params;
  const AgentId id = crowd_.add({-5, 0, 0}, params);
  ASSERT_NE(id, kInvalidAgent);
  ASSERT_TRUE(crowd_.onMesh(id));
  const Vec3 target{5, 0, 0};
  ASSERT_TRUE(crowd_.setDestination(id, target));
  EXPECT_FALSE(crowd_.pathPending(id)) << "planned in the call";
  ASSERT_TRUE(crowd_.hasPath(id));
  const std::vector<Vec3> corners = crowd_.path(id);
  ASSERT_GE(corners.size(), 3u);
  EXPECT_EQ(corners.front(), crowd_.position(id));
  EXPECT_LT(groundDistance(corners.back(), target), 0.01f);
  EXPECT_NEAR(crowd_.remainingDistance(id), navtest::pathLength(corners), 1e-3);

  Vec3 previousVelocity = crowd_.velocity(id);
  Vec3 previous = crowd_.position(id);
  run(20, [&] {
    const Vec3 p = crowd_.position(id);
    const Vec3 v = crowd_.velocity(id);
    EXPECT_LE(length(v), params.speed + 1e-3f);
    EXPECT_LE(std::fabs(length(v) - length(previousVelocity)), params.acceleration * kDt + 1e-3f);
    if ((previous.x < 0) != (p.x < 0)) {
      EXPECT_GT(std::fabs(p.z), kWallHalfLength) << "walked through the wall";
    }
    previous = p;
    previousVelocity = v;
    return crowd_.hasPath(id);
  });
  EXPECT_FALSE(crowd_.hasPath(id)) << "never arrived";
  EXPECT_EQ(crowd_.remainingDistance(id), 0);
  EXPECT_TRUE(crowd_.path(id).empty());
  // Braking after arrival stays within a few centimetres.
  run(1);
  EXPECT_LT(groundDistance(crowd_.position(id), target), 0.15f);
  EXPECT_LT(length(crowd_.velocity(id)), 1e-3f);
}

TEST_F(NavCrowdTest, AWalkingAgentGivenANewDestinationHasItsPathAtOnce) {
  const AgentId id = crowd_.add({-5, 0, -8}, AgentParams{});
  ASSERT_TRUE(crowd_.setDestination(id, {5, 0, -8}));
  run(1);
  ASSERT_TRUE(crowd_.hasPath(id));
  ASSERT_GT(length(crowd_.velocity(id)), 1.0f);

  // Back round the wall's far end: the new path is there before any update, and it is the
  // new one, not what is left of the old.
  const Vec3 target{5, 0, 8};
  ASSERT_TRUE(crowd_.setDestination(id, target));
  EXPECT_TRUE(crowd_.hasPath(id));
  EXPECT_FALSE(crowd_.pathPending(id));
  const std::vector<Vec3> corners = crowd_.path(id);
  ASSERT_GE(corners.size(), 2u);
  EXPECT_EQ(corners.front(), crowd_.position(id));
  EXPECT_LT(groundDistance(corners.back(), target), 0.01f);
  EXPECT_NEAR(crowd_.remainingDistance(id), navtest::pathLength(corners), 1e-3);
  run(15, [&] { return crowd_.hasPath(id); });
  EXPECT_FALSE(crowd_.hasPath(id)) << "never arrived";
  EXPECT_LT(groundDistance(crowd_.position(id), target), 0.15f);
}

// Walls across the floor, open at alternate ends, so that the way from one side to the
// other snakes through every lane: far more polygons than a quick search visits.
std::shared_ptr<const NavMesh> combMesh() {
  static const std::shared_ptr<const NavMesh> mesh = [] {
    NavGeometry g = navtest::openFloor();
    for (int i = 0; i < 7; ++i) {
      const float x = -7.5f + 2.5f * static_cast<float>(i);
      const float z = i % 2 == 0 ? 1.5f : -1.5f;  // a 3 m gap at one end or the other
      appendBox(g, {x, 1.0f, z}, {0.25f, 1.0f, 8.5f});
    }
    std::string error;
    auto built = NavMesh::build(g, NavBuildSettings{}, &error);
    EXPECT_NE(built, nullptr) << error;
    return built;
  }();
  return mesh;
}

class NavCrowdCombTest : public CrowdFixture {
 protected:
  NavCrowdCombTest() : CrowdFixture(combMesh()) {}
};

TEST_F(NavCrowdCombTest, ALongPathStartsWithItsFirstStretchAndIsCompletedOnTheWay) {
  const AgentId id = crowd_.add({-9, 0, 0}, AgentParams{});
  ASSERT_TRUE(crowd_.onMesh(id));
  const Vec3 target{9, 0, 0};
  ASSERT_TRUE(crowd_.setDestination(id, target));
  EXPECT_TRUE(crowd_.hasPath(id)) << "a stretch toward the target, at once";
  EXPECT_TRUE(crowd_.pathPending(id)) << "the rest is still to be planned";
  const std::vector<Vec3> first = crowd_.path(id);
  ASSERT_GE(first.size(), 2u);
  EXPECT_GT(groundDistance(first.back(), target), 1.0f);
  run(60, [&] { return crowd_.hasPath(id); });
  EXPECT_FALSE(crowd_.hasPath(id)) << "never arrived";
  EXPECT_LT(groundDistance(crowd_.position(id), target), 0.15f);
}

TEST_F(NavCrowdTest, StoppingDistanceEndsTheWalkShortOfTheTarget) {
  AgentParams params;
  params.stoppingDistance = 2;
  const AgentId id = crowd_.add({-5, 0, -8}, params);
  ASSERT_TRUE(crowd_.setDestination(id, {5, 0, -8}));
  run(10, [&] { return crowd_.hasPath(id); });
  run(1);
  EXPECT_NEAR(groundDistance(crowd_.position(id), {5, 0, -8}), 2, 0.1f);
}

TEST_F(NavCrowdTest, StopIsHardAndHoldsWithoutDrift) {
  const AgentId id = crowd_.add({-5, 0, -8}, AgentParams{});
  ASSERT_TRUE(crowd_.setDestination(id, {8, 0, -8}));
  run(1.5f);
  ASSERT_GT(length(crowd_.velocity(id)), 3.0f) << "should be at full speed by now";

  crowd_.setStopped(id, true);
  EXPECT_TRUE(crowd_.isStopped(id));
  EXPECT_EQ(crowd_.velocity(id), Vec3{});
  const Vec3 held = crowd_.position(id);
  run(3, [&] {
    EXPECT_EQ(crowd_.position(id), held);
    EXPECT_EQ(crowd_.velocity(id), Vec3{});
    return true;
  });
  EXPECT_TRUE(crowd_.hasPath(id)) << "the path waits for the agent to go on";

  // A new destination while stopped is accepted but not walked.
  ASSERT_TRUE(crowd_.setDestination(id, {8, 0, -6}));
  run(1);
  EXPECT_EQ(crowd_.position(id), held);

  crowd_.setStopped(id, false);
  run(10, [&] { return crowd_.hasPath(id); });
  EXPECT_FALSE(crowd_.hasPath(id));
  EXPECT_LT(groundDistance(crowd_.position(id), {8, 0, -6}), 0.15f);
}

TEST_F(NavCrowdTest, DroppedDestinationBrakesWithinTheAccelerationLimit) {
  const AgentParams params;
  const AgentId id = crowd_.add({-8, 0, -8}, params);
  ASSERT_TRUE(crowd_.setDestination(id, {8, 0, -8}));
  run(1.5f);
  const float speed = length(crowd_.velocity(id));
  ASSERT_GT(speed, 3.0f);
  const Vec3 from = crowd_.position(id);
  crowd_.resetDestination(id);
  EXPECT_FALSE(crowd_.hasPath(id));
  EXPECT_EQ(crowd_.remainingDistance(id), 0);
  run(2);
  EXPECT_LT(length(crowd_.velocity(id)), 1e-3f);
  // Unlike a stop, it glides to a halt: v^2 / 2a, give or take a frame of travel.
  const float braking = speed * speed / (2 * params.acceleration);
  EXPECT_NEAR(groundDistance(crowd_.position(id), from), braking, speed * kDt * 2);
}

TEST_F(NavCrowdOpenFloorTest, StoppedAgentIsNotPushedByOthers) {
  const AgentId blocker = crowd_.add({0, 0, -8}, AgentParams{});
  crowd_.setStopped(blocker, true);
  const Vec3 held = crowd_.position(blocker);
  // Starts overlapping the blocker, so collision resolution pushes the two apart at once,
  // and then has to get past it. Slightly off the line through both: dead on, avoidance has
  // no side to prefer and takes seconds to pick one.
  const AgentId walker = crowd_.add({0.4f, 0, -7.7f}, AgentParams{});
  ASSERT_TRUE(crowd_.setDestination(walker, {-5, 0, -8}));
  run(8, [&] {
    EXPECT_EQ(crowd_.position(blocker), held);
    return true;
  });
  EXPECT_FALSE(crowd_.hasPath(walker)) << "the walker gets round the stopped agent";
  EXPECT_LT(groundDistance(crowd_.position(walker), {-5, 0, -8}), 0.15f);
  // The pushing left the walker out of the blocker's way, not the other way round.
  EXPECT_GT(distance(crowd_.position(walker), held), 1.0f);
}

TEST_F(NavCrowdTest, NonPositiveOrInvalidTimeStepChangesNothing) {
  const AgentId id = crowd_.add({-5, 0, -8}, AgentParams{});
  ASSERT_TRUE(crowd_.setDestination(id, {5, 0, -8}));
  run(0.5f);
  const Vec3 position = crowd_.position(id);
  const Vec3 velocity = crowd_.velocity(id);
  ASSERT_GT(length(velocity), 0.5f);
  for (float dt : {0.0f, -kDt, std::numeric_limits<float>::quiet_NaN(), INFINITY}) {
    for (int i = 0; i < 10; ++i) crowd_.update(dt);
    EXPECT_EQ(crowd_.position(id), position) << "dt " << dt;
    EXPECT_EQ(crowd_.velocity(id), velocity) << "dt " << dt;
  }
}

TEST_F(NavCrowdTest, HugeTimeStepKeepsAgentsOnTheMesh) {
  const AgentId id = crowd_.add({-5, 0, -8}, AgentParams{});
  ASSERT_TRUE(crowd_.setDestination(id, {5, 0, 8}));
  crowd_.update(kDt);
  crowd_.update(3600);  // an hour in one call: must neither stall nor leave the mesh
  EXPECT_TRUE(crowd_.onMesh(id));
  Vec3 nearest;
  ASSERT_TRUE(mesh_->findNearest(crowd_.position(id), {0.1f, 0.5f, 0.1f}, &nearest));
  EXPECT_LT(groundDistance(nearest, crowd_.position(id)), 1e-3f);
}

TEST_F(NavCrowdTest, AgentOffTheMeshReportsItAndStaysPut) {
  const Vec3 outside{40, 0, 40};
  const AgentId id = crowd_.add(outside, AgentParams{});
  ASSERT_NE(id, kInvalidAgent);
  EXPECT_TRUE(crowd_.contains(id));
  EXPECT_FALSE(crowd_.onMesh(id));
  EXPECT_FALSE(crowd_.setDestination(id, {5, 0, 0}));
  run(2);
  EXPECT_EQ(crowd_.position(id), outside);
  EXPECT_EQ(crowd_.velocity(id), Vec3{});
  EXPECT_FALSE(crowd_.hasPath(id));
  EXPECT_EQ(crowd_.remainingDistance(id), 0);

  // Warping onto the mesh brings it to life; warping off again parks it.
  ASSERT_TRUE(crowd_.warp(id, {-5, 0.3f, -8}));
  EXPECT_LT(groundDistance(crowd_.position(id), {-5, 0, -8}), 0.3f);
  ASSERT_TRUE(crowd_.setDestination(id, {-2, 0, -8}));
  run(3, [&] { return crowd_.hasPath(id); });
  EXPECT_LT(groundDistance(crowd_.position(id), {-2, 0, -8}), 0.15f);
  EXPECT_FALSE(crowd_.warp(id, outside));
  EXPECT_FALSE(crowd_.onMesh(id));
  EXPECT_EQ(crowd_.position(id), outside);
}

TEST_F(NavCrowdTest, DestinationsOffTheMeshOrOnAnotherIslandAreRefused) {
  const AgentId id = crowd_.add({5, 0, 0}, AgentParams{});
  EXPECT_FALSE(crowd_.setDestination(id, {40, 0, 0}));
  EXPECT_FALSE(crowd_.setDestination(id, {5, 10, 0}));
  EXPECT_FALSE(crowd_.setDestination(id, {kCrateCenter.x, kCrateTop, kCrateCenter.z}));
  EXPECT_FALSE(crowd_.hasPath(id));
  EXPECT_FALSE(crowd_.pathPending(id));
  EXPECT_FALSE(crowd_.setDestination(kInvalidAgent, {5, 0, 2}));
  // A refused destination leaves the current one alone.
  ASSERT_TRUE(crowd_.setDestination(id, {5, 0, 4}));
  EXPECT_FALSE(crowd_.setDestination(id, {40, 0, 0}));
  crowd_.update(kDt);
  EXPECT_TRUE(crowd_.hasPath(id));
  // On the crate top the floor below is the unreachable island.
  const AgentId onCrate = crowd_.add({kCrateCenter.x, kCrateTop, kCrateCenter.z}, AgentParams{});
  ASSERT_TRUE(crowd_.onMesh(onCrate));
  EXPECT_FALSE(crowd_.setDestination(onCrate, {5, 0, 0}));
}

TEST_F(NavCrowdTest, SpeedChangesApplyAtOnce) {
  const AgentId id = crowd_.add({-8, 0, -8}, AgentParams{});
  ASSERT_TRUE(crowd_.setDestination(id, {8, 0, -8}));
  run(1.5f);
  crowd_.setSpeed(id, 1.0f);
  EXPECT_LE(length(crowd_.velocity(id)), 1.0f + 1e-4f);
  run(2, [&] {
    EXPECT_LE(length(crowd_.velocity(id)), 1.0f + 1e-4f);
    return true;
  });
  EXPECT_NEAR(length(crowd_.velocity(id)), 1.0f, 0.05f);
  EXPECT_EQ(crowd_.params(id).speed, 1.0f);
}

TEST_F(NavCrowdTest, LowAccelerationTakesLongerToReachSpeed) {
  const AgentId id = crowd_.add({-8, 0, -8}, AgentParams{});
  crowd_.setAcceleration(id, 1.0f);
  ASSERT_TRUE(crowd_.setDestination(id, {8, 0, -8}));
  run(1);
  // 1 m/s^2 for a second (the first frame only plans the path).
  EXPECT_NEAR(length(crowd_.velocity(id)), 1.0f, 0.05f);
}

// Two agents swap ends of a line and meet head-on; gives the closest they came. `radiusLater`
// adds the second agent small and gives it the full radius through setRadius.
float headOnCrossing(bool radiusLater, Vec3* endA, Vec3* endB) {
  NavCrowd crowd(navtest::openFloorMesh());
  AgentParams small;
  small.radius = 0.2f;
  const AgentId a = crowd.add({-6, 0, -8}, AgentParams{});
  const AgentId b = crowd.add({6, 0, -8}, radiusLater ? small : AgentParams{});
  if (radiusLater) crowd.setRadius(b, AgentParams{}.radius);
  crowd.setDestination(a, {6, 0, -8});
  crowd.setDestination(b, {-6, 0, -8});
  float closest = INFINITY;
  for (int frame = 0; frame < 60 * 15; ++frame) {
    crowd.update(kDt);
    closest = std::min(closest, distance(crowd.position(a), crowd.position(b)));
  }
  *endA = crowd.position(a);
  *endB = crowd.position(b);
  return closest;
}

TEST(NavCrowdAvoidanceTest, AgentsCrossingHeadOnKeepApartAndArrive) {
  Vec3 endA;
  Vec3 endB;
  const float closest = headOnCrossing(false, &endA, &endB);
  EXPECT_GT(closest, 0.8f * (0.5f + 0.5f));
  EXPECT_LT(groundDistance(endA, {6, 0, -8}), 0.15f);
  EXPECT_LT(groundDistance(endB, {-6, 0, -8}), 0.15f);
}

TEST(NavCrowdAvoidanceTest, NewRadiusActsLikeTheRadiusGivenAtAdd) {
  Vec3 endA;
  Vec3 endB;
  const float asAdded = headOnCrossing(false, &endA, &endB);
  EXPECT_EQ(headOnCrossing(true, &endA, &endB), asAdded);
}

// Eight agents on a ring, each walking to the opposite side: everybody meets in the middle.
std::vector<Vec3> ringSwap(std::shared_ptr<const NavMesh> mesh, float* closest) {
  NavCrowd crowd(std::move(mesh));
  std::vector<AgentId> ids;
  constexpr int kCount = 8;
  for (int i = 0; i < kCount; ++i) {
    const float angle = 2 * kPi * static_cast<float>(i) / kCount;
    const Vec3 start{6 * std::cos(angle), 0, 6 * std::sin(angle)};
    ids.push_back(crowd.add(start, AgentParams{}));
    crowd.setDestination(ids.back(), Vec3{-start.x, 0, -start.z});
  }
  *closest = INFINITY;
  for (int frame = 0; frame < 60 * 20; ++frame) {
    crowd.update(kDt);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      for (std::size_t j = i + 1; j < ids.size(); ++j) {
        *closest = std::min(*closest, distance(crowd.position(ids[i]), crowd.position(ids[j])));
      }
    }
  }
  std::vector<Vec3> positions;
  for (AgentId id : ids) positions.push_back(crowd.position(id));
  return positions;
}

TEST(NavCrowdDeterminismTest, SameCallsGiveBitIdenticalPositions) {
  float closestFirst = 0;
  float closestSecond = 0;
  const std::vector<Vec3> first = ringSwap(navtest::openFloorMesh(), &closestFirst);
  const std::vector<Vec3> second = ringSwap(navtest::openFloorMesh(), &closestSecond);
  EXPECT_EQ(first, second);
  EXPECT_EQ(closestFirst, closestSecond);
  EXPECT_GT(closestFirst, 0.8f * (0.5f + 0.5f)) << "a crowded crossing still keeps agents apart";
}

TEST_F(NavCrowdTest, RemovedAgentsAreGoneAndTheirIdsNeverReturn) {
  const AgentId a = crowd_.add({-5, 0, -8}, AgentParams{});
  const AgentId b = crowd_.add({-3, 0, -8}, AgentParams{});
  crowd_.remove(a);
  EXPECT_FALSE(crowd_.contains(a));
  EXPECT_FALSE(crowd_.onMesh(a));
  EXPECT_EQ(crowd_.agentCount(), 1);
  crowd_.remove(a);  // twice is harmless
  const AgentId c = crowd_.add({-5, 0, -8}, AgentParams{});
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  EXPECT_FALSE(crowd_.setDestination(a, {5, 0, -8}));
  EXPECT_TRUE(crowd_.setDestination(b, {5, 0, -8}));
}

TEST(NavCrowdLimitsTest, FullOrMeshlessCrowdRefusesAgents) {
  NavCrowd none(nullptr);
  EXPECT_EQ(none.add({0, 0, 0}, AgentParams{}), kInvalidAgent);
  none.update(kDt);

  NavCrowd small(navtest::openFloorMesh(), 2);
  EXPECT_NE(small.add({-5, 0, 0}, AgentParams{}), kInvalidAgent);
  const AgentId second = small.add({5, 0, 0}, AgentParams{});
  EXPECT_NE(second, kInvalidAgent);
  EXPECT_EQ(small.add({0, 0, 5}, AgentParams{}), kInvalidAgent);
  small.remove(second);
  EXPECT_NE(small.add({0, 0, 5}, AgentParams{}), kInvalidAgent);
}

}  // namespace
}  // namespace platform::nav
