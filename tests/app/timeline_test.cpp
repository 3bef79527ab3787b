// The timeline of a headless run: what game code and the engine report, one stamped line
// each, in the order it happened.

#include "app/timeline.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/weapon_report.h"

namespace {

// Fires along its forward axis and, as a weapon that found a target would, reports the hit.
class TestGun : public platform::Component {
 public:
  platform::ObjectRef target;
  void Fire(float damage) {
    const platform::GameObject& self = gameObject();
    const platform::GameObject* t = target.get();
    platform::reportShot(engine(), {self.ref(), "Pistol", self.position(), self.forward(),
                                    t ? t->position() : self.position(), t != nullptr, true});
    if (t) platform::reportHit(engine(), {self.ref(), "Pistol", t->ref(), damage, t->position()});
  }
};

TEST(Timeline, ShotsHitsAndAnimationParametersAreStampedLines) {
  platform::Engine engine;
  platform::installAnimation(engine);
  std::ostringstream out;
  app::Timeline timeline(engine, out);

  platform::GameObject& player = engine.createObject("Player");
  player.setPosition({0, 1.5f, 0});
  auto* gun = engine.createObject("Gun", &player).addComponent<TestGun>();
  platform::GameObject& zombie = engine.createObject("Zombie");
  zombie.setPosition({0, 1, 7.25f});
  auto* animator = zombie.addComponent<platform::Animator>();
  animator->parameters = {{"AnimState", platform::AnimatorParameterType::Int, 0},
                          {"Attack", platform::AnimatorParameterType::Trigger, 0}};

  engine.runFrame(1.0 / 60);
  gun->Fire(25);  // nothing targeted: a shot alone
  gun->target = zombie.ref();
  engine.runFrame(1.0 / 60);
  gun->Fire(12.5f);
  animator->setInteger("AnimState", 3);
  animator->setTrigger("Attack");
  EXPECT_EQ(out.str(),
            "[     1     0.017] shot by /Player/Gun Pistol from 0 1.5 0 toward 0 0 1\n"
            "[     2     0.033] shot by /Player/Gun Pistol from 0 1.5 0 toward 0 0 1\n"
            "[     2     0.033] hit /Zombie by /Player/Gun Pistol damage 12.5 at 0 1 7.25\n"
            "[     2     0.033] animator /Zombie AnimState = 3\n"
            "[     2     0.033] animator /Zombie trigger Attack\n");
}

// The window's play mode takes the lines as they come, stamps apart, and keeps the stage
// timing the window set on the engine's observer when the timeline goes.
TEST(Timeline, LinesReachASinkWithTheirStampsAndTheTimelineLeavesWhatOthersSet) {
  platform::Engine engine;
  int stages = 0;
  engine.observer().phaseBegan = [&](platform::FramePhase) { ++stages; };
  std::vector<app::Timeline::Line> lines;
  {
    app::Timeline timeline(engine, [&](const app::Timeline::Line& l) { lines.push_back(l); });
    engine.runFrame(1.0 / 60);
    engine.runFrame(1.0 / 60);
    engine.log().write("Door opened");
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].frame, 2u);
  EXPECT_NEAR(lines[0].time, 2.0 / 60, 1e-6);  // game time adds up 32-bit frame times
  EXPECT_EQ(lines[0].text, "log Door opened");
  EXPECT_EQ(app::Timeline::format(lines[0]), "[     2     0.033] log Door opened");
  const int before = stages;
  engine.runFrame(1.0 / 60);
  EXPECT_GT(stages, before);
}

}  // namespace
