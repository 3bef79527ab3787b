// How the bot takes a link, worked by hand for the kit's player (walks 4 m/s, sprints 7,
// jumps 5 m/s up under 20 m/s²: the top of a jump 0.25 s after take-off, 0.625 m up).

#include "bot/link_crossing.h"

#include <gtest/gtest.h>

namespace {

using bot::CrossingPlan;
using bot::LinkShape;
using bot::planCrossing;

TEST(LinkCrossing, AirTimeIsTheJumpsComingDownToTheFarEnd) {
  const bot::Jumper body;
  EXPECT_FLOAT_EQ(bot::airTime(0, body), 0.5f);              // 2 x 5 / 20
  EXPECT_NEAR(bot::airTime(0.45f, body), 0.382288f, 1e-5f);  // (5 + sqrt 7) / 20
  EXPECT_NEAR(bot::airTime(-1.5f, body), 0.710977f, 1e-5f);  // (5 + sqrt 85) / 20
  EXPECT_NEAR(bot::airTime(1.0f, body), 0.25f, 1e-6f) << "too high: it reaches the top only";
}

TEST(LinkCrossing, WhereToJumpHowFastAndFromHowFarBack) {
  const bot::Jumper body;
  struct Row {
    const char* what;
    LinkShape link;
    CrossingPlan plan;
  };
  const Row rows[] = {
      // Over the face at the top of the jump: a walk's 0.25 s, 1 m, before it.
      {"up a 0.5 m ledge whose face is 0.5 m on",
       {1.1f, 0.5f, std::nullopt, 0.5f, false},
       {true, false, -0.5f, 1.0f, 4}},
      // From the brink: 2.65 m to cover in 0.5 s wants 5.3 m/s, more than a walk.
      {"across a 2.5 m gap", {3.3f, 0, 0.4f, std::nullopt, false}, {true, true, 0.35f, 2.0f, 7}},
      // 0.85 m in 0.5 s is a walk's work.
      {"across a crack", {1.5f, 0, 0.4f, std::nullopt, false}, {true, false, 0.35f, 0.8f, 4}},
      // 2.35 m in 0.711 s: 3.31 m/s, a walk.
      {"across and 1.5 m down",
       {3.0f, -1.5f, 0.4f, std::nullopt, false},
       {true, false, 0.35f, 0.8f, 4}},
      {"a drop", {1.2f, -2.0f, 0.4f, std::nullopt, true}, {false, false, 0, 0.8f, 4}},
      {"down a ledge close by",
       {1.2f, -0.5f, 0.4f, std::nullopt, false},
       {false, false, 0, 0.8f, 4}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const CrossingPlan p = planCrossing(r.link, body);
    EXPECT_EQ(p.jump, r.plan.jump);
    EXPECT_EQ(p.sprint, r.plan.sprint);
    if (r.plan.jump) {
      EXPECT_NEAR(p.takeOff, r.plan.takeOff, 1e-5f);
    }
    EXPECT_NEAR(p.runUp, r.plan.runUp, 1e-5f);
    EXPECT_FLOAT_EQ(p.speed, r.plan.speed);
  }
}

}  // namespace
