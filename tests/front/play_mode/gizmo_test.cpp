// The gizmo's geometry, worked by hand: where a pointer's ray meets an axis or a turning
// plane, what a drag makes of it with and without the grid, and which handle is under the
// pointer.

#include "front/play_mode/gizmo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace front {
namespace {

constexpr float kTolerance = 1e-4f;

Ray down(float x, float z) { return {{x, 10, z}, {0, -1, 0}}; }

void expectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, kTolerance);
  EXPECT_NEAR(a.y, b.y, kTolerance);
  EXPECT_NEAR(a.z, b.z, kTolerance);
}

TEST(Gizmo, TheRayMeetsTheAxisWhereItPassesClosest) {
  // A ray along +z through x = 3, y = 5 passes the x axis closest at x = 3.
  EXPECT_NEAR(*closestOnAxis({0, 0, 0}, {1, 0, 0}, {{3, 5, -10}, {0, 0, 1}}), 3, kTolerance);
  // The y axis through (1, 0, 0), seen along the diagonal (1, 1, 0) / sqrt 2 from the origin:
  // the ray reaches x = 1 at y = 1.
  const float r = 1 / std::sqrt(2.0f);
  EXPECT_NEAR(*closestOnAxis({1, 0, 0}, {0, 1, 0}, {{0, 0, 0}, {r, r, 0}}), 1, kTolerance);
  // Looking straight along the axis there is no place on it to take.
  EXPECT_FALSE(closestOnAxis({0, 0, 0}, {0, 0, 1}, {{0, 0, -5}, {0, 0, 1}}));
}

TEST(Gizmo, AnglesAboutAnAxisTurnAsTheEngineTurns) {
  // About y, 90 degrees takes +x to -z (and +z to +x) in the engine's left-handed frame.
  EXPECT_NEAR(*angleAboutAxis({0, 0, 0}, {0, 1, 0}, down(1, 0)), 0, kTolerance);
  EXPECT_NEAR(*angleAboutAxis({0, 0, 0}, {0, 1, 0}, down(0, -2)), 90, kTolerance);
  EXPECT_NEAR(*angleAboutAxis({0, 0, 0}, {0, 1, 0}, down(0, 2)), -90, kTolerance);
  EXPECT_NEAR(std::fabs(*angleAboutAxis({0, 0, 0}, {0, 1, 0}, down(-3, 0))), 180, kTolerance);
  // A ray in the plane, or pointing away from it, meets it nowhere.
  EXPECT_FALSE(angleAboutAxis({0, 0, 0}, {0, 1, 0}, {{0, 1, 0}, {1, 0, 0}}));
  EXPECT_FALSE(angleAboutAxis({0, 0, 0}, {0, 1, 0}, {{0, 1, 0}, {0, 1, 0}}));
}

TEST(Gizmo, AMoveFollowsThePointerAlongTheAxisAndSnapsTheWorldCoordinate) {
  // Grabbed at x = 0.2 (the object's own place), dragged to x = 1.37.
  const auto drag = GizmoDrag::begin(GizmoMode::Move, 0, {0.2f, 1, 4}, {}, down(0.2f, 4));
  ASSERT_TRUE(drag);
  expectNear(drag->position(down(1.37f, 4), 0), {1.37f, 1, 4});
  expectNear(drag->position(down(1.37f, 4), 0.5f), {1.5f, 1, 4});
  expectNear(drag->position(down(1.2f, 4), 0.5f), {1, 1, 4});
  // Grabbed off the object's place: the object keeps its offset from the pointer.
  const auto off = GizmoDrag::begin(GizmoMode::Move, 2, {0, 0, 0}, {}, down(5, 1));
  ASSERT_TRUE(off);
  expectNear(off->position(down(5, 3.5f), 0), {0, 0, 2.5f});
}

TEST(Gizmo, ATurnAddsTheAngleTheRayTurnedAboutTheAxisInSteps) {
  const auto drag = GizmoDrag::begin(GizmoMode::Rotate, 1, {0, 0, 0}, Quat::identity(), down(1, 0));
  ASSERT_TRUE(drag);
  // A quarter turn: +x to -z, so the object's forward (+z) comes to +x.
  expectNear(drag->rotation(down(0, -1), 0) * Vec3::forward(), {1, 0, 0});
  // 50 degrees snaps to 45 on a 15 degree step.
  const float a = 50 * platform::kDegToRad;
  const Quat snapped = drag->rotation(down(std::cos(a), -std::sin(a)), 15);
  const float b = 45 * platform::kDegToRad;
  expectNear(snapped * Vec3::forward(), {std::sin(b), 0, std::cos(b)});
  // The turn starts from the object's own rotation.
  const auto turned = GizmoDrag::begin(GizmoMode::Rotate, 1, {0, 0, 0},
                                       Quat::angleAxis(90, Vec3::up()), down(1, 0));
  expectNear(turned->rotation(down(0, -1), 0) * Vec3::forward(), {0, 0, -1});
}

TEST(Gizmo, HandlesKeepTheirSizeOnScreenAndAreFoundUnderThePointer) {
  GizmoView view;
  view.camera.position = {0, 0, -10};
  view.camera.verticalFov = 60;
  // 90 pixels of a 720 pixel view 60 degrees high, 10 m away: 90 * 2 * 10 * tan 30 / 720 m.
  EXPECT_NEAR(gizmoLength(view, {0, 0, 0}), 90 * 20 * std::tan(30 * platform::kDegToRad) / 720,
              1e-4);
  EXPECT_NEAR(gizmoLength(view, {0, 0, 10}), 2 * gizmoLength(view, {0, 0, 0}), 1e-4);
  // Seen from -z, the x arrow points right of the centre (640, 360) and the y arrow up.
  EXPECT_EQ(gizmoHandleAt(GizmoMode::Move, view, {0, 0, 0}, {700, 362}), 0);
  EXPECT_EQ(gizmoHandleAt(GizmoMode::Move, view, {0, 0, 0}, {642, 300}), 1);
  EXPECT_FALSE(gizmoHandleAt(GizmoMode::Move, view, {0, 0, 0}, {560, 440}));
  EXPECT_FALSE(gizmoHandleAt(GizmoMode::Move, view, {0, 0, 0}, {760, 360}));
  // The ring about z is a circle of 90 pixels round the centre (here at 45 degrees, away from
  // the other two); the one about y is seen edge on, a horizontal line through the centre.
  EXPECT_EQ(gizmoHandleAt(GizmoMode::Rotate, view, {0, 0, 0}, {704, 296}), 2);
  EXPECT_EQ(gizmoHandleAt(GizmoMode::Rotate, view, {0, 0, 0}, {600, 361}), 1);
}

TEST(Gizmo, SnappingRoundsToTheNearestStep) {
  EXPECT_FLOAT_EQ(snapTo(1.24f, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(snapTo(1.26f, 0.5f), 1.5f);
  EXPECT_FLOAT_EQ(snapTo(-0.74f, 0.5f), -0.5f);
  EXPECT_FLOAT_EQ(snapTo(1.26f, 0), 1.26f);
}

}  // namespace
}  // namespace front
