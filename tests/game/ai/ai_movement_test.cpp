// Moving the NPC: the walk and run animation and footstep rate that SetSpeed picks, a
// TravelToPoint during a shot, footsteps while moving, the model's yaw, and the jump clip
// over a navigation link.

#include "npc_world.h"
#include "platform/core/math.h"

namespace {

using namespace ai_testing;

// Gives each test a navigation mesh and two step clips. walker() suits tests that call the NPC's
// methods by hand; tests that need its own routines to walk use makeNpc instead.
class Moving : public NpcWorld {
 protected:
  Moving() {
    // The mesh has to exist before an NPC is enabled; one enabled earlier must be switched off and
    // on again to get onto it.
    buildMesh();
    audio->registerClip("step1", 0.2f);
    audio->registerClip("step2", 0.2f);
  }
  // Started (so it knows its agent), never spawned.
  AI& walker() {
    AI& npc = stillNpc("Walker", {0, 0, 0}, [&](AI& a) {
      // Both step times default to 1.0, so an interval of 0.7 or 0.4 can only come from the
      // matching gait.
      a.walkStepTime = 0.7f;
      a.runStepTime = 0.4f;
    });
    frames(1);
    return npc;
  }
  // Counts by object path, so the NPC under test must be named Walker.
  int footsteps() const {
    int n = 0;
    for (const auto& e : audio->events())
      if (e.kind == platform::AudioEventKind::OneShot && e.objectPath == "/Walker") ++n;
    return n;
  }
};

TEST_F(Moving, SetSpeedPicksTheGaitFromTheSpeedAndThePath) {
  struct Case {
    const char* name;
    bool path;
    float speed;
    bool attacking;
    int animState;
    float stepInterval;
  };
  const Case cases[] = {
      {"Running", true, 6, false, 2, 0.4f},
      {"WalkingAtWalkSpeed", true, 1, false, 1, 0.7f},
      {"WalkingSlower", true, 0.5f, false, 1, 0.7f},
      {"Standing", true, 0, false, 0, -1},
      {"NoPathNoGait", false, 6, false, 0, -1},
      {"NoPathDuringAnAttackKeepsItsAnimation", false, 6, true, 3, -1},
  };
  AI& npc = walker();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One NPC serves all rows, so the path of the row before must go or the rows without a path
    // would inherit it.
    npc.agent->resetPath();
    if (c.path) {
      npc.speedAmt = 1;
      npc.TravelToPoint({8, 0, 8});
      frames(1);
      ASSERT_TRUE(npc.agent->hasPath());
    }
    // A marker set after TravelToPoint, which picks a gait itself: the other rows must overwrite
    // the 3, and only the attacking row may keep it.
    npc.animController->setInteger("AnimState", 3);
    npc.attackTime = c.attacking ? now() + 1 : -16;
    npc.SetSpeed(c.speed);
    EXPECT_EQ(animState(npc), c.animState);
    EXPECT_FLOAT_EQ(npc.stepInterval, c.stepInterval);
  }
}

TEST_F(Moving, TravelToPointDuringAShotChangesNothing) {
  AI& npc = walker();
  npc.attackFinished = false;
  npc.speedAmt = 6;
  npc.TravelToPoint({8, 0, 8});
  frames(2);
  EXPECT_FALSE(npc.agent->hasPath());
  EXPECT_FLOAT_EQ(npc.stepInterval, 0) << "SetSpeed did not run either";
}

TEST_F(Moving, FootstepsSoundEveryStepWhileMovingAndNotWhileStanding) {
  AI& npc = makeNpc("Walker", {-8, 0, 0}, [](AI& a) {
    a.footSteps = {"step1", "step2"};
    a.walkStepTime = 0.5f;
    a.walkSpeed = 1.5f;
  });
  seconds(3);
  EXPECT_EQ(footsteps(), 0) << "a guard at its post stands";
  // Sixteen metres at 1.5 m/s take over ten seconds, so it is still walking when the four seconds
  // end.
  npc.GoToPosition({8, 0, 0}, false);
  seconds(4);
  // Walking from the first pass after the order (at most 0.3 s), the path known a frame
  // later: seven or eight steps in four seconds, half a second apart.
  EXPECT_GE(footsteps(), 7);
  EXPECT_LE(footsteps(), 8);
  for (const auto& e : audio->events()) {
    if (e.objectPath != "/Walker") continue;
    EXPECT_TRUE(e.clip == "step1" || e.clip == "step2");
    EXPECT_FLOAT_EQ(e.volume, 0.5f);
  }
}

TEST(ModelYaw, StepsTowardTheGoalByAtMostTheStep) {
  EXPECT_FLOAT_EQ(platform::stepTowardNoOvershoot(0, 90, 3), 3);
  // Only 2 degrees remain of a step of 3, so the result is the goal itself, not 91.
  EXPECT_FLOAT_EQ(platform::stepTowardNoOvershoot(88, 90, 3), 90);
  EXPECT_FLOAT_EQ(platform::stepTowardNoOvershoot(10, 0, 3), 7);
  EXPECT_FLOAT_EQ(platform::stepTowardNoOvershoot(1, -2, 3), -2);
}

TEST_F(Moving, AModelOfItsOwnTurnsToItsMovingYawAndBack) {
  GameObject* model = nullptr;
  AI& npc = makeNpc("Walker", {-8, 0, 0}, [&](AI& a) {
    a.walkSpeed = 2;
    a.movingYaw = 90;
    a.idleYaw = -30;
  });
  model = &engine->createObject("Model", &npc.gameObject());
  npc.objectWithAnims = model->ref();
  // The model was attached after the first set-up, so a second enable is needed for the NPC to
  // take it up.
  npc.gameObject().setActive(false);
  npc.gameObject().setActive(true);
  seconds(1);
  EXPECT_FLOAT_EQ(npc.yawAmt, -30) << "standing: at its idle yaw, 180 degrees a second";
  npc.GoToPosition({8, 0, 0}, false);
  // From -30 to 90 is 120 degrees, forty frames of 3, which leaves time for the order to be picked
  // up.
  seconds(1.5);
  EXPECT_FLOAT_EQ(npc.yawAmt, 90);
  const Vec3 e = model->localRotation().eulerAngles();
  EXPECT_NEAR(e.y, 90, 1e-3);
  EXPECT_NEAR(e.x, 0, 1e-4);
  EXPECT_NEAR(e.z, 0, 1e-4);
  ASSERT_TRUE(runUntil([&] { return npc.agent->isStopped(); }, 15));
  frames(10);
  EXPECT_NEAR(npc.yawAmt, 90 - 30, 1e-3) << "ten frames of 3 degrees back";
}

// Over a link its agent tells the NPC: the take-off sets "Jump" (or "Drop" off a ledge) and the
// landing "Land", where the controller has them, and the take-off is on the timeline.
TEST_F(Moving, ALinksTakeOffAndLandingPlayTheJumpWhereTheControllerHasIt) {
  AI& npc = walker();
  platform::nav::NavLinkCrossing jump;
  jump.kind = platform::nav::NavLinkKind::Jump;
  platform::nav::NavLinkCrossing drop;
  drop.kind = platform::nav::NavLinkKind::Drop;
  // Without the parameters: the line, and no warning for a missing parameter.
  const std::uint64_t before = engine->log().written();
  npc.navLinkTakeOff(jump);
  npc.navLinkLanded(jump);
  EXPECT_EQ(logLines("NPC /Walker jumps"), 1);
  EXPECT_EQ(engine->log().written(), before + 1);
  // With them, added before its behaviour first drives the animator.
  AI& jumper = stillNpc("Jumper", {2, 0, 0}, [&](AI&) {
    auto* a = engine->find("Jumper")->getComponent<platform::Animator>();
    for (const char* t : {"Jump", "Drop", "Land"})
      a->parameters.push_back({t, platform::AnimatorParameterType::Trigger, 0});
  });
  frames(1);
  const platform::Animator& animator = *jumper.animController.get();
  jumper.navLinkTakeOff(drop);
  EXPECT_EQ(logLines("NPC /Jumper drops"), 1);
  EXPECT_TRUE(animator.getBool("Drop"));
  EXPECT_FALSE(animator.getBool("Jump"));
  jumper.navLinkTakeOff(jump);
  EXPECT_TRUE(animator.getBool("Jump"));
  jumper.navLinkLanded(jump);
  EXPECT_TRUE(animator.getBool("Land"));
}

}  // namespace
