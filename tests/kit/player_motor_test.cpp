// The player's body in a level: speeds, walls, corners, steps, stairs, slopes, gravity,
// jumps, stances, the low tunnel, triggers, teleports and the lean. Expected places are
// worked from the rig's numbers: a capsule 0.3 wide and 2 tall, a skin of 0.02, walking at
// 4 m/s with an acceleration of 30 m/s², gravity 20 m/s², 60 frames a second.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "kit/input_names.h"
#include "kit_scene.h"

namespace {

using namespace kit_scene;
using kit::Stance;
using platform::Vec3;

constexpr float kSkin = 0.02f;
constexpr float kRadius = 0.3f;
// The capsule sweep stops up to a millimetre short of a contact.
constexpr float kPlace = 2e-3f;
constexpr float kSpeed = 1e-3f;

class Motor : public KitScene {
 protected:
  // Loads and lets the body settle on the ground.
  void start(const std::string& objects, RigOptions rig = {}) {
    load(objects.empty() ? floorBox() : floorBox() + "," + objects, rig);
    frames(3);
  }
  Vec3 feet() { return player().position(); }
  // Ground speed over `frames` frames.
  float speedOver(int n) {
    const Vec3 a = feet();
    frames(n);
    const Vec3 b = feet();
    return std::hypot(b.x - a.x, b.z - a.z) * 60.0f / static_cast<float>(n);
  }
};

TEST_F(Motor, SettlesOnTheFloorOneSkinAbove) {
  start("");
  EXPECT_NEAR(feet().y, kSkin, kPlace);
  EXPECT_TRUE(motor().grounded);
  EXPECT_FALSE(motor().moving);
  EXPECT_FLOAT_EQ(motor().fallingDistance, 0);
}

TEST_F(Motor, AcceleratesToWalkingSpeed) {
  start("");
  axis(kit::kMoveYAxis, 1);
  frames(60);
  // 0.5 m/s more each frame up to 4 m/s in the 8th: 0.5 (1 + ... + 8) / 60 = 0.3, then 52
  // frames at 4 m/s.
  EXPECT_NEAR(feet().z, 0.3f + 52 * 4.0f / 60, kSpeed);
  EXPECT_NEAR(feet().x, 0, kSpeed);
  EXPECT_TRUE(motor().moving);
  EXPECT_FLOAT_EQ(motor().inputY, 1);
}

struct Gait {
  const char* name;
  const char* tapFirst;  // a stance button, or ""
  const char* hold;      // a held button, or ""
  float moveX, moveY;
  float speed;
  bool sprinting;
};
void PrintTo(const Gait& g, std::ostream* os) { *os << g.name; }

class Gaits : public Motor, public ::testing::WithParamInterface<Gait> {};

TEST_P(Gaits, EachStanceAndButtonHasItsSpeed) {
  const Gait& g = GetParam();
  start("");
  if (*g.tapFirst) tap(g.tapFirst);
  if (*g.hold) press(g.hold);
  axis(kit::kMoveXAxis, g.moveX);
  axis(kit::kMoveYAxis, g.moveY);
  frames(30);
  EXPECT_NEAR(speedOver(30), g.speed, kSpeed);
  EXPECT_EQ(motor().sprintActive, g.sprinting);
  EXPECT_TRUE(motor().moving);
}

INSTANTIATE_TEST_SUITE_P(
    Kit, Gaits,
    ::testing::Values(
        Gait{"Walk", "", "", 0, 1, 4, false}, Gait{"Sprint", "", "Sprint", 0, 1, 7, true},
        Gait{"Crouch", "Crouch", "", 0, 1, 2, false}, Gait{"Prone", "Prone", "", 0, 1, 1, false},
        Gait{"Backwards", "", "", 0, -1, 4 * 0.8f, false}, Gait{"Sideways", "", "", 1, 0, 4, false},
        // Sprinting needs forward input; sideways it is a walk.
        Gait{"SprintSideways", "", "Sprint", 1, 0, 4, false},
        // A stick pushed into the corner is as fast as one pushed straight.
        Gait{"Diagonal", "", "", 1, 1, 4, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(Motor, StraightIntoAWallStopsOneSkinAway) {
  start(box("Wall", {0, 1, 3.5f}, {10, 2, 1}));
  axis(kit::kMoveYAxis, 1);
  seconds(2);
  EXPECT_NEAR(feet().z, 3 - kRadius - kSkin, kPlace);
  EXPECT_NEAR(feet().x, 0, kPlace);
  EXPECT_FALSE(motor().moving);
}

TEST_F(Motor, AlongAWallAt45DegreesKeepsThePartAlongIt) {
  start(box("Wall", {0, 1, 3.5f}, {40, 2, 1}), {.yaw = 45});
  axis(kit::kMoveYAxis, 1);
  seconds(1.5);
  EXPECT_NEAR(feet().z, 3 - kRadius - kSkin, kPlace);
  EXPECT_NEAR(speedOver(30), 4 * std::sin(45 * platform::kDegToRad), kSpeed);
}

TEST_F(Motor, IntoACornerStopsAtBothWalls) {
  start(box("Ahead", {0, 1, 3.5f}, {10, 2, 1}) + "," + box("Right", {2.5f, 1, 0}, {1, 2, 10}),
        {.yaw = 45});
  axis(kit::kMoveYAxis, 1);
  seconds(3);
  EXPECT_NEAR(feet().z, 3 - kRadius - kSkin, kPlace);
  EXPECT_NEAR(feet().x, 2 - kRadius - kSkin, kPlace);
  EXPECT_FALSE(motor().moving);
}

TEST_F(Motor, StepsUpWhatIsLowerThanTheStepHeight) {
  // Front faces at z = 2: a 0.3 step on the body's way, a 0.5 block to its right (which the
  // rounded bottom, lifted by the 0.4 step height, would otherwise ride over).
  start(box("Step", {0, 0.15f, 5}, {1.5f, 0.3f, 6}) + "," +
        box("Block", {5, 0.25f, 5}, {1.5f, 0.5f, 6}));
  axis(kit::kMoveYAxis, 1);
  seconds(1.5);
  EXPECT_NEAR(feet().y, 0.3f + kSkin, kPlace);
  EXPECT_GT(feet().z, 2.5f);
  EXPECT_TRUE(motor().grounded);

  player().setPosition({5, kSkin, 0});
  seconds(1.5);
  EXPECT_NEAR(feet().y, kSkin, kPlace);
  EXPECT_NEAR(feet().z, 2 - kRadius - kSkin, kPlace);
}

// Six steps 0.25 high and 0.4 deep from z = 2 up to a floor at 1.5.
std::string stairs() {
  std::string out;
  for (int i = 0; i < 6; ++i) {
    const float h = 0.25f * static_cast<float>(i + 1);
    const float from = 2 + 0.4f * static_cast<float>(i);
    if (i) out += ",";
    out += box("Step" + std::to_string(i), {0, h / 2, (from + 12) / 2}, {3, h, 12 - from});
  }
  return out;
}

TEST_F(Motor, ClimbsStairsAndWalksDownThemOnTheGround) {
  start(stairs());
  axis(kit::kMoveYAxis, 1);
  bool left = false;
  for (int i = 0; i < 120; ++i) {
    frames(1);
    left = left || !motor().grounded;
  }
  EXPECT_FALSE(left);
  EXPECT_NEAR(feet().y, 1.5f + kSkin, kPlace);
  EXPECT_GT(feet().z, 4.4f);

  axis(kit::kMoveYAxis, -1);
  for (int i = 0; i < 150; ++i) {
    frames(1);
    left = left || !motor().grounded;
  }
  EXPECT_FALSE(left);
  EXPECT_NEAR(feet().y, kSkin, kPlace);
  EXPECT_LT(feet().z, 1.5f);
}

// A ramp 0.2 thick whose top rises from (z = 2, y = 0) at `degrees`.
std::string ramp(float degrees) {
  const float a = degrees * platform::kDegToRad;
  const float along = 5;
  const Vec3 topMiddle{0, along * std::sin(a), 2 + along * std::cos(a)};
  const Vec3 normal{0, std::cos(a), -std::sin(a)};
  const Vec3 c = topMiddle - normal * 0.1f;
  char rotation[64];
  std::snprintf(rotation, sizeof rotation, "\"rotation\": [%g, 0, 0]",
                static_cast<double>(-degrees));
  std::string b = box("Ramp", c, {3, 0.2f, 2 * along});
  return b.insert(b.find("\"components\""), std::string(rotation) + ", ");
}

TEST_F(Motor, WalksUpASlopeWithinTheLimitAtFullSpeed) {
  start(ramp(30));
  axis(kit::kMoveYAxis, 1);
  seconds(1.5);
  // On the slope the feet (the capsule's lowest point) ride above the surface by the
  // rounding of the bottom, r (1 / cos 30 - 1), and by the skin measured upright.
  const float cos30 = std::cos(30 * platform::kDegToRad);
  const float above = kRadius * (1 / cos30 - 1) + kSkin / cos30;
  EXPECT_NEAR(feet().y, (feet().z - 2) * std::tan(30 * platform::kDegToRad) + above, kPlace);
  EXPECT_TRUE(motor().grounded);
  EXPECT_NEAR(speedOver(30), 4, kSpeed);
}

TEST_F(Motor, ASlopeSteeperThanTheLimitIsAWall) {
  start(ramp(60));
  axis(kit::kMoveYAxis, 1);
  seconds(2);
  EXPECT_LT(feet().y, 0.2f);
  EXPECT_LT(feet().z, 2.1f);
  EXPECT_FALSE(motor().moving);
}

TEST_F(Motor, FallsUnderGravityAndLands) {
  start("", {.at = {0, 5, 0}});
  // Three settling frames already fell: after n frames the drop is 20 / 60² (1 + ... + n).
  const auto drop = [](int n) { return static_cast<float>(n * (n + 1)) / 360.0f; };
  frames(38);
  EXPECT_FALSE(motor().grounded);
  EXPECT_NEAR(feet().y, 5 - drop(41), kPlace);
  EXPECT_NEAR(motor().fallingDistance, drop(41), kPlace);
  EXPECT_NEAR(motor().velocity.y, -41.0f / 3, kSpeed);
  // The 42nd frame would end below the floor: it lands.
  frames(1);
  EXPECT_TRUE(motor().grounded);
  EXPECT_NEAR(feet().y, kSkin, kPlace);
  EXPECT_FLOAT_EQ(motor().fallingDistance, 0);
  EXPECT_FLOAT_EQ(motor().velocity.y, 0);
  EXPECT_NEAR(motor().landedTime, 42.0f / 60, 1e-4f);
}

TEST_F(Motor, JumpsToItsApexAndLands) {
  start("");
  tap(kit::kJumpButton);
  EXPECT_TRUE(motor().jumping);
  EXPECT_FALSE(motor().grounded);
  const float jumpedAt = now();
  float highest = 0;
  float landedAt = -1;
  for (int i = 0; i < 40; ++i) {
    highest = std::max(highest, feet().y);
    if (landedAt < 0 && motor().grounded) landedAt = now();
    frames(1);
  }
  // 5 m/s less 1/3 m/s each frame: it rises for 14 frames, (5 · 14 - (1 + ... + 14) / 3) / 60.
  EXPECT_NEAR(highest, kSkin + 35.0f / 60, kPlace);
  EXPECT_FALSE(motor().jumping);
  EXPECT_NEAR(feet().y, kSkin, kPlace);
  // By the same sum it is back on the floor 29 frames after the jump's own frame.
  EXPECT_NEAR(landedAt - jumpedAt, 28.0f / 60, 1.5f / 60);
  EXPECT_NEAR(motor().landedTime, landedAt, 1e-4f);
}

TEST_F(Motor, WalkingOffALedgeCountsTheDrop) {
  start(box("Ledge", {0, 1, -5}, {4, 2, 12}), {.at = {0, 2, 0}});
  axis(kit::kMoveYAxis, 1);
  float deepest = 0;
  for (int i = 0; i < 60; ++i) {
    frames(1);
    deepest = std::max(deepest, motor().fallingDistance);
  }
  // Counted from the top of the ledge, also while the rounded bottom rolls over its edge: at
  // the last frame before landing all of the 2 m but that frame's fall, about 0.1.
  EXPECT_GT(deepest, 1.85f);
  EXPECT_LE(deepest, 2.0f + kPlace);
  EXPECT_TRUE(motor().grounded);
  EXPECT_FLOAT_EQ(motor().fallingDistance, 0);
  EXPECT_NEAR(feet().y, kSkin, kPlace);
}

TEST_F(Motor, StancesSetTheCapsuleAndTheEyes) {
  start("");
  const auto& capsule = get<platform::CharacterController>("/Player");
  tap(kit::kCrouchButton);
  EXPECT_EQ(motor().stance, Stance::Crouch);
  EXPECT_TRUE(motor().crouched);
  EXPECT_FLOAT_EQ(capsule.height, 1.2f);
  EXPECT_FLOAT_EQ(capsule.center.y, 0.6f);  // the bottom stays at the feet
  EXPECT_FLOAT_EQ(motor().eyeHeightTarget, 0.9f);
  EXPECT_FLOAT_EQ(motor().eyeHeightSmoothTime, 0.1f);
  // e^-3 of the way is left after the smooth time: six frames, two of them the tap's.
  frames(4);
  EXPECT_NEAR(motor().eyeHeight, 0.9f + 0.7f * std::exp(-3.0f), 1e-4f);

  tap(kit::kProneButton);
  EXPECT_TRUE(motor().prone);
  EXPECT_FALSE(motor().crouched);
  EXPECT_FLOAT_EQ(capsule.height, 0.6f);
  EXPECT_FLOAT_EQ(motor().eyeHeightTarget, 0.35f);
  tap(kit::kProneButton);
  EXPECT_EQ(motor().stance, Stance::Stand);
  EXPECT_FLOAT_EQ(capsule.height, 2.0f);
  // A jump from a low stance stands up instead.
  tap(kit::kCrouchButton);
  tap(kit::kJumpButton);
  EXPECT_EQ(motor().stance, Stance::Stand);
  EXPECT_FALSE(motor().jumping);
}

struct Ceiling {
  const char* name;
  float underside;  // height of the ceiling's underside
  bool standsUp;
};
void PrintTo(const Ceiling& c, std::ostream* os) { *os << c.name; }

class UnderACeiling : public Motor, public ::testing::WithParamInterface<Ceiling> {};

TEST_P(UnderACeiling, StandingUpNeedsTheRoomAndTheMargin) {
  const float y = GetParam().underside;
  start(box("Roof", {0, y + 0.5f, 0}, {4, 1, 4}),
        {.at = {0, 0, 0}, .motor = "\"stance\": \"Crouch\""});
  EXPECT_EQ(motor().stance, Stance::Crouch);
  tap(kit::kCrouchButton);
  EXPECT_EQ(motor().stance == Stance::Stand, GetParam().standsUp);
}

// Standing, the top is at 0.02 + 2 = 2.02; the ceiling must keep 0.05 above it.
INSTANTIATE_TEST_SUITE_P(Kit, UnderACeiling,
                         ::testing::Values(Ceiling{"LowRoof", 1.5f, false},
                                           Ceiling{"WithinTheMargin", 2.06f, false},
                                           Ceiling{"BeyondTheMargin", 2.08f, true}),
                         [](const auto& info) { return info.param.name; });

// A tunnel from z = 3 to z = 6 with its roof's underside at 1.5 and walls at x = +-0.8.
std::string tunnel() {
  return box("Roof", {0, 2, 4.5f}, {3, 1, 3}) + "," +
         box("Left", {-1.3f, 0.75f, 4.5f}, {1, 1.5f, 3}) + "," +
         box("Right", {1.3f, 0.75f, 4.5f}, {1, 1.5f, 3});
}

TEST_F(Motor, OnlyACrouchingBodyGoesThroughTheLowTunnel) {
  start(tunnel());
  axis(kit::kMoveYAxis, 1);
  seconds(2);
  EXPECT_NEAR(feet().z, 3 - kRadius - kSkin, kPlace);
  tap(kit::kCrouchButton);
  seconds(3);
  EXPECT_GT(feet().z, 6.5f);
  // Inside, standing up is refused; past the roof it is allowed.
  EXPECT_EQ(motor().stance, Stance::Crouch);
  player().setPosition({0, kSkin, 4.5f});
  frames(1);
  tap(kit::kCrouchButton);
  EXPECT_EQ(motor().stance, Stance::Crouch);
  player().setPosition({0, kSkin, 8});
  frames(1);
  tap(kit::kCrouchButton);
  EXPECT_EQ(motor().stance, Stance::Stand);
}

TEST_F(Motor, TriggersFireAndDoNotStopTheBody) {
  start(triggerBox("Zone", {0, 1, 3}, {4, 2, 1}));
  axis(kit::kMoveYAxis, 1);
  seconds(2);
  EXPECT_GT(feet().z, 5);
  const auto& zone = get<TriggerCounter>("/Zone");
  EXPECT_EQ(zone.enters, 1);
  EXPECT_EQ(zone.exits, 1);
  EXPECT_EQ(zone.lastTag, "Player");
}

TEST_F(Motor, AnotherCharactersBodyStopsIt) {
  start(R"({"name": "Npc", "layer": 10, "position": [0, 0, 3],
            "components": [{"class": "CharacterController", "fields": {"radius": 0.4, "center": [0, 1, 0]}}]})");
  axis(kit::kMoveYAxis, 1);
  seconds(2);
  EXPECT_NEAR(feet().z, 3 - 0.4f - kRadius - kSkin, kPlace);
}

TEST_F(Motor, StandsWalksAndLandsOnAMesh) {
  // No box floor: a 20 x 20 mesh of two triangles at y = 0, facing up, and the body dropped
  // onto it from 1 m.
  load(R"({"name": "Ground", "components": [{"class": "MeshCollider", "fields": {
            "vertices": [[-10, 0, -10], [-10, 0, 10], [10, 0, 10], [10, 0, -10]],
            "indices": [0, 1, 2, 0, 2, 3]}}]})",
       {.at = {0, 1, 0}});
  seconds(1);
  EXPECT_TRUE(motor().grounded);
  EXPECT_NEAR(feet().y, kSkin, kPlace);
  axis(kit::kMoveYAxis, 1);
  seconds(1);
  EXPECT_TRUE(motor().grounded);
  EXPECT_NEAR(feet().y, kSkin, kPlace);
  EXPECT_GT(feet().z, 3);
}

TEST_F(Motor, AMoveFromOutsideIsTheNewPlace) {
  start("");
  axis(kit::kMoveYAxis, 1);
  seconds(1);
  EXPECT_EQ(motor().lastTeleportTime, -100) << "walking is no jump";
  player().setPosition({10, kSkin, 0});
  frames(1);
  // The jump is recorded in the frame that took it, for the camera.
  EXPECT_EQ(motor().lastTeleportTime, now());
  // Taken where it was put, from a stand: one frame's acceleration, 0.5 m/s for 1/60 s.
  EXPECT_NEAR(feet().x, 10, kPlace);
  EXPECT_NEAR(feet().z, 0.5f / 60, kSpeed);
  EXPECT_NEAR(motor().velocity.z, 0.5f, kSpeed);
}

TEST_F(Motor, LeansSidewaysAsFarAsTheRoomAllows) {
  start(box("Wall", {-1.0f, 1.5f, 0}, {1, 3, 4}));
  press(kit::kLeanRightButton);
  // 6 lean units a second: full in 10 frames.
  frames(10);
  EXPECT_FLOAT_EQ(motor().leanAmount, 1);
  EXPECT_NEAR(motor().leanOffset, 0.6f, 1e-5f);
  EXPECT_NEAR(object("/Player/LeanPoint").localPosition().x, 0.6f, 1e-5f);
  release(kit::kLeanRightButton);
  frames(10);
  EXPECT_FLOAT_EQ(motor().leanAmount, 0);
  // The wall's face is at x = -0.5: the 0.2 head sphere fits 0.5 - 0.2 - 0.02 to the left.
  press(kit::kLeanLeftButton);
  frames(20);
  EXPECT_NEAR(motor().leanOffset, -0.28f, kPlace);
  EXPECT_NEAR(motor().leanAmount, -0.28f / 0.6f, kPlace);
  // Sprinting straightens up.
  press(kit::kSprintButton);
  axis(kit::kMoveYAxis, 1);
  frames(20);
  EXPECT_FLOAT_EQ(motor().leanAmount, 0);
}

TEST_F(Motor, TheBodyFacesTheView) {
  start("", {.yaw = 90});
  frames(1);
  EXPECT_NEAR(player().forward().x, 1, 1e-5f);
  axis(kit::kMoveYAxis, 1);
  seconds(1);
  EXPECT_GT(feet().x, 3);
  EXPECT_NEAR(feet().z, 0, kPlace);
}

// The body keeps its heading only while the third-person camera orbits on its own; an idle
// flag left over from such an orbit does not hold it once the view is back in first person.
struct ViewState {
  const char* name;
  bool thirdPerson, idleRotate, turns;
};
void PrintTo(const ViewState& v, std::ostream* os) { *os << v.name; }

class BodyHeading : public Motor, public ::testing::WithParamInterface<ViewState> {};

TEST_P(BodyHeading, FollowsTheViewUnlessTheCameraOrbitsAlone) {
  const ViewState& v = GetParam();
  start("");
  look().thirdPerson = v.thirdPerson;
  look().idleRotate = v.idleRotate;
  look().yaw = 90;
  frames(1);
  EXPECT_NEAR(player().forward().x, v.turns ? 1 : 0, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Kit, BodyHeading,
                         ::testing::Values(ViewState{"FirstPerson", false, false, true},
                                           ViewState{"ThirdPersonRigOrbit", true, false, true},
                                           ViewState{"ThirdPersonIdleOrbit", true, true, false},
                                           ViewState{"BackInFirstPerson", false, true, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
