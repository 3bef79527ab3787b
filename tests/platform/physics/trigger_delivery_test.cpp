// Trigger hooks as the engine's frame loop delivers them: counts and order across steps and
// frames, time scale 0, which pairs stay quiet, ignored pairs, and objects that are
// deactivated or destroyed while in contact.

#include <gtest/gtest.h>

#include "engine_physics_support.h"

namespace {

using namespace physics_support;

constexpr Vec3 kAway{20, 0, 0};

// The expected journal of a body that is inside the zone for the steps [in, out).
std::vector<Heard> visit(int in, int out) {
  std::vector<Heard> expected;
  for (int s = in; s <= out; ++s) {
    const std::string kind = s == in ? "Enter" : s == out ? "Exit" : "Stay";
    expected.push_back({"Zone", kind, "Player", "Player", s});
    expected.push_back({"Player", kind, "Zone", "Untagged", s});
  }
  return expected;
}

struct FrameRate {
  const char* name;
  double dt;
  int framesInside;
};
void PrintTo(const FrameRate& c, std::ostream* os) { *os << c.name; }

class TriggerOverFrames : public PhysicsScene, public ::testing::WithParamInterface<FrameRate> {};

// At 60 frames a second most frames hold no step and some one; at 20 each frame holds two
// or three steps. Either way the hooks follow the steps, not the frames.
TEST_P(TriggerOverFrames, EnterOnceStayEveryStepExitOnce) {
  const double dt = GetParam().dt;
  GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  GameObject& player = body("Player", kAway);
  player.setTag("Player");
  listen(zone);
  listen(player);

  frames(3, dt);
  EXPECT_TRUE(take().empty());
  const int in = counter->steps;
  player.setPosition({0.5f, 0, 0});
  frames(GetParam().framesInside, dt);
  const int out = counter->steps;
  ASSERT_GT(out - in, 2);
  player.setPosition(kAway);
  frames(5, dt);
  EXPECT_EQ(take(), visit(in, out));
}

INSTANTIATE_TEST_SUITE_P(Rates, TriggerOverFrames,
                         ::testing::Values(FrameRate{"SixtyPerSecond", 1.0 / 60, 20},
                                           FrameRate{"TwentyPerSecond", 1.0 / 20, 4},
                                           FrameRate{"SlowFramesCappedAtAThird", 0.5, 2}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PhysicsScene, LeaveComesBeforeEnterWhenCrossingBetweenZonesInOneStep) {
  GameObject& first = box("First", {0, 0, 0}, {2, 2, 2}, true);
  GameObject& second = box("Second", {10, 0, 0}, {2, 2, 2}, true);
  GameObject& player = body("Player", {0, 0, 0});
  listen(player);
  (void)first;
  (void)second;
  frames(3);
  take();
  player.setPosition({10, 0, 0});
  frames(2);
  const auto heardNow = take();
  ASSERT_GE(heardNow.size(), 2u);
  EXPECT_EQ(heardNow[0].kind, "Exit");
  EXPECT_EQ(heardNow[0].other, "First");
  EXPECT_EQ(heardNow[1].kind, "Enter");
  EXPECT_EQ(heardNow[1].other, "Second");
}

TEST_F(PhysicsScene, TimeScaleZeroDeliversNothing) {
  GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  listen(zone);
  GameObject& player = body("Player", kAway);
  frames(2);
  engine.setTimeScale(0);
  player.setPosition({0, 0, 0});
  frames(30);
  EXPECT_TRUE(take().empty());
  engine.setTimeScale(1);
  frames(2);
  const auto now = take();
  ASSERT_FALSE(now.empty());
  EXPECT_EQ(now.front().kind, "Enter");
}

// Pairs without a body on either side, or without a trigger, never report.
TEST_F(PhysicsScene, StaticPairsAndSolidPairsStayQuiet) {
  GameObject& floor = box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  GameObject& zone = box("Zone", {0, 0.5f, 0}, {2, 2, 2}, true);  // lies on the floor
  GameObject& other = box("OtherZone", {0.5f, 0.5f, 0}, {2, 2, 2}, true);
  GameObject& crate = body("Crate", {5, 0.2f, 5});  // a body resting on the floor
  for (GameObject* o : {&floor, &zone, &other, &crate}) listen(*o);
  frames(20);
  EXPECT_TRUE(take().empty());
}

TEST_F(PhysicsScene, ChildColliderOfABodyFiresAndTheBodyHearsItToo) {
  GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  GameObject& root = engine.createObject("Root");
  root.setPosition(kAway);
  add<Rigidbody>(root);
  GameObject& hand = box("Hand", {}, {0.5f, 0.5f, 0.5f}, false, &root);
  hand.setLocalPosition({1, 0, 0});
  listen(zone);
  listen(root);
  listen(hand);
  frames(2);
  root.setPosition({-1, 0, 0});  // brings the hand to the origin
  frames(2);
  auto now = take();
  std::erase_if(now, [](const Heard& h) { return h.kind != "Enter"; });
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(now[0], (Heard{"Zone", "Enter", "Hand", "Untagged", now[0].step}));
  EXPECT_EQ(now[1], (Heard{"Hand", "Enter", "Zone", "Untagged", now[0].step}));
  EXPECT_EQ(now[2], (Heard{"Root", "Enter", "Zone", "Untagged", now[0].step}));
}

TEST_F(PhysicsScene, WithoutABodyRoleAMovedColliderDoesNotFire) {
  GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  GameObject& prop = box("Prop", kAway);
  listen(zone);
  frames(2);
  prop.setPosition({0, 0, 0});
  frames(5);
  EXPECT_TRUE(take().empty());
  // Giving it a body role makes it take part from the next step.
  add<Rigidbody>(prop);
  frames(2);
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(take().front(), (Heard{"Zone", "Enter", "Prop", "Untagged", counter->steps - 2}));
}

TEST_F(PhysicsScene, CharacterControllerIsABody) {
  GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  GameObject& player = engine.createObject("Player");
  player.setPosition(kAway);
  add<CharacterController>(player);
  listen(zone);
  frames(2);
  player.setPosition({0, 0.5f, 0});
  frames(2);
  const auto now = take();
  ASSERT_FALSE(now.empty());
  EXPECT_EQ(now.front().kind, "Enter");
  EXPECT_EQ(now.front().other, "Player");
}

// A body in the zone that has settled into Stay.
class InsideZone : public PhysicsScene {
 protected:
  void SetUp() override {
    zone = &box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    player = &body("Player", {0, 0, 0});
    listen(*zone);
    listen(*player);
    frames(6);
    ASSERT_FALSE(take().empty());
  }
  bool heardAny(const std::string& kind) const {
    return std::any_of(heard.begin(), heard.end(), [&](const Heard& h) { return h.kind == kind; });
  }
  GameObject* zone = nullptr;
  GameObject* player = nullptr;
};

TEST_F(InsideZone, DeactivatingEndsSilentlyAndReactivatingEntersAgain) {
  player->setActive(false);
  frames(6);
  EXPECT_TRUE(take().empty());
  player->setActive(true);
  frames(2);
  EXPECT_TRUE(heardAny("Enter"));
  EXPECT_FALSE(heardAny("Exit"));
}

TEST_F(InsideZone, DisablingTheColliderEndsSilentlyAndEnablingEntersAgain) {
  player->getComponent<SphereCollider>()->setEnabled(false);
  frames(6);
  EXPECT_TRUE(take().empty());
  player->getComponent<SphereCollider>()->setEnabled(true);
  frames(2);
  EXPECT_TRUE(heardAny("Enter"));
}

TEST_F(InsideZone, DestroyedObjectIsNeverHandedOver) {
  engine.destroy(*player);
  frames(6);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(physics.colliderCount(), 1u);
}

// Destroying from a hook: the rest of that step's contacts with the doomed object, and its
// own hooks, are not delivered even though it lives until the end of the frame.
TEST_F(InsideZone, DestroyFromAHookStopsAtOnce) {
  GameObject& second = box("SecondZone", {0.5f, 0, 0}, {2, 2, 2}, true);
  const auto destroyOther = [this](const std::string&, const TriggerContact& c) {
    engine.destroy(*c.other.get());
  };
  listen(second).react = destroyOther;
  zone->getComponent<TriggerJournal>()->react = destroyOther;
  frames(3);
  // The step's first hook (the new zone's Enter) dooms the player: the player's own Enter
  // and the old zone's Stay are not delivered.
  const auto now = take();
  ASSERT_EQ(now.size(), 1u) << ::testing::PrintToString(now);
  EXPECT_EQ(now[0], (Heard{"SecondZone", "Enter", "Player", "Untagged", now[0].step}));
  frames(3);
  EXPECT_TRUE(take().empty());
}

TEST_F(InsideZone, DeactivatingFromAHookStopsTheOtherSidesHooks) {
  zone->getComponent<TriggerJournal>()->react = [this](const std::string&, const TriggerContact&) {
    player->setActive(false);
  };
  frames(2);
  const auto now = take();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].receiver, "Zone");
}

TEST_F(InsideZone, IgnoredPairEndsSilentlySurvivesReEnableAndUnignoringEnters) {
  auto& zoneCollider = *zone->getComponent<BoxCollider>();
  auto& playerCollider = *player->getComponent<SphereCollider>();
  physics.ignoreCollision(zoneCollider, playerCollider);
  frames(4);
  EXPECT_TRUE(take().empty());
  playerCollider.setEnabled(false);
  playerCollider.setEnabled(true);
  frames(4);
  EXPECT_TRUE(take().empty());
  EXPECT_TRUE(physics.isIgnoringCollision(playerCollider, zoneCollider));
  // Queries still see both.
  EXPECT_TRUE(physics.raycast({0, 5, 0}, {0, -1, 0}).has_value());
  physics.ignoreCollision(playerCollider, zoneCollider, false);
  frames(2);
  EXPECT_TRUE(heardAny("Enter"));
}

TEST_F(InsideZone, TagIsReadAtTheMomentOfContact) {
  player->setTag("Player");
  frames(2);
  const auto now = take();
  ASSERT_FALSE(now.empty());
  EXPECT_EQ(now.front().receiver, "Zone");
  EXPECT_EQ(now.front().otherTag, "Player");
}

TEST_F(InsideZone, MovingOutWithAParentEndsWithExit) {
  GameObject& carrier = engine.createObject("Carrier");
  player->setParent(&carrier);
  carrier.setPosition(kAway);
  frames(2);
  EXPECT_TRUE(heardAny("Exit"));
}

}  // namespace
