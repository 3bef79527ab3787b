// The follow camera: above its target on the ground plane, after every frame update.

#include "game/camera/camera_follow.h"

#include <gtest/gtest.h>

#include "camera_rig.h"

namespace {

using namespace camera_testing;
using game::CameraFollow;

// Moves its object in the frame update, before any late step.
class Mover final : public platform::Component {
 public:
  Vec3 step;
  void update() override { gameObject().translate(step); }
};

class FollowCamera : public CameraRig {
 protected:
  // The follower is made first, so the target's update runs after the follower's would.
  void place(bool withTarget = true) {
    follower = &engine->createObject("Overhead");
    follower->setPosition({1, 20, 1});
    follower->setEulerAngles({90, 30, 0});
    target = &engine->createObject("Target");
    mover = &add<Mover>(*target);
    add<CameraFollow>(*follower, [&](CameraFollow& f) {
      if (withTarget) f.Target = target->ref();
    });
  }
  GameObject* follower = nullptr;
  GameObject* target = nullptr;
  Mover* mover = nullptr;
};

TEST_F(FollowCamera, TakesTheTargetsGroundPositionInTheSameFrameAndKeepsItsHeight) {
  place();
  const Quat turn = follower->rotation();
  struct Case {
    Vec3 step, want;
  };
  const Case cases[] = {
      {{3, 0, -2}, {3, 20, -2}},
      {{0, 5, 0}, {3, 20, -2}},  // the target climbs: the follower's height stays
      {{-1, -8, 4}, {2, 20, 2}},
  };
  for (const Case& c : cases) {
    mover->step = c.step;
    frame();
    EXPECT_EQ(follower->position(), c.want);
    EXPECT_EQ(follower->rotation(), turn);
  }
}

TEST_F(FollowCamera, WithoutATargetItStaysWhereItIs) {
  place(false);
  mover->step = {1, 0, 1};
  frames(3);
  EXPECT_EQ(follower->position(), (Vec3{1, 20, 1}));

  restart();
  place();
  mover->step = {1, 0, 1};
  frame();
  engine->destroy(*target);
  frames(3);  // destroyed at the end of the first of these
  EXPECT_EQ(follower->position(), (Vec3{2, 20, 2}));
}

}  // namespace
