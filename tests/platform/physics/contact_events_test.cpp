// Trigger contacts: which pairs report, the Enter/Stay/Leave sequence, and pairs that are
// dropped on purpose.

#include <gtest/gtest.h>

#include "physics_test_support.h"

namespace platform::physics {
namespace {

using namespace testing;

// Each test places colliders, steps the world and compares the complete, ordered list of delivered
// events, so an extra, missing or misplaced event fails it. Colliders change between steps, or
// from inside the callback in the last fixture, and the next step shows whether the world still
// remembers a pair. A remembered pair gives Stay or Leave, while a forgotten one that still
// touches gives Enter. The parameterized suites cover which pairs report, which side leads, and
// where touching begins.
constexpr Vec3 kFar{100, 0, 0};

TEST(ContactEvents, EnterOnceThenStayEachStepThenLeaveOnce) {
  PhysicsWorld world;
  EventLog log;
  const ColliderId trigger = world.add(box({1, 1, 1}, true), at({0, 0, 0}));
  const ColliderId body = world.add(sphere(0.5f, false, 1, 1), at(kFar));

  // The body starts far away, so the first step shows that merely existing together produces
  // nothing.
  EXPECT_EQ(log.step(world), Events{});
  world.setPose(body, at({0.5f, 0, 0}));
  EXPECT_EQ(log.step(world), (Events{enter(trigger, body)}));
  EXPECT_EQ(log.step(world), (Events{stay(trigger, body)}));
  // Moving inside the trigger must not restart the pair; it stays a Stay.
  world.setPose(body, at({-0.5f, 0, 0.2f}));
  EXPECT_EQ(log.step(world), (Events{stay(trigger, body)}));
  // The sphere's near side is at 1.6 - 0.5 = 1.1, just past the box face at 1.
  world.setPose(body, at({1.6f, 0, 0}));
  EXPECT_EQ(log.step(world), (Events{leave(trigger, body)}));
  EXPECT_EQ(log.step(world), Events{});
}

// The expected lists rely on ids rising in the order of the add calls. Within each kind, events
// sort by the trigger's id first and then by the body's.
TEST(ContactEvents, StepDeliversLeaveThenEnterThenStayEachSortedByPair) {
  PhysicsWorld world;
  EventLog log;
  const ColliderId t1 = world.add(box({1, 1, 1}, true), at({0, 0, 0}));
  const ColliderId t2 = world.add(box({1, 1, 1}, true), at({10, 0, 0}));
  const ColliderId t3 = world.add(box({1, 1, 1}, true), at({20, 0, 0}));
  // Bodies added in an order unrelated to where they end up.
  const ColliderId b4 = world.add(sphere(0.5f, false, 4, 4), at({20, 0, 0}));
  const ColliderId b5 = world.add(sphere(0.5f, false, 5, 5), at({0, 0, 0}));
  const ColliderId b6 = world.add(sphere(0.5f, false, 6, 6), at({0.5f, 0, 0}));

  EXPECT_EQ(log.step(world), (Events{enter(t1, b5), enter(t1, b6), enter(t3, b4)}));
  // b4 crosses from t3 into t2, b6 leaves t1, b5 stays.
  world.setPose(b4, at({10, 0, 0}));
  // At x = 5 the sphere spans 4.5 to 5.5, between the first trigger ending at 1 and the second
  // starting at 9, so it leaves without entering another.
  world.setPose(b6, at({5, 0, 0}));
  EXPECT_EQ(log.step(world), (Events{leave(t1, b6), leave(t3, b4), enter(t2, b4), stay(t1, b5)}));
}

struct QuietCase {
  const char* name;
  ColliderDesc first;
  ColliderDesc second;
};
void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }

class QuietPairs : public ::testing::TestWithParam<QuietCase> {};

// The small shift keeps the two shapes overlapping in every case, so silence comes from the
// pairing rules and not from a gap. Three steps also rule out a late Enter or a Stay without one.
TEST_P(QuietPairs, OverlapWithoutEvents) {
  PhysicsWorld world;
  EventLog log;
  world.add(GetParam().first, at({0, 0, 0}));
  world.add(GetParam().second, at({0.25f, 0.25f, 0}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(log.step(world), Events{}) << "step " << i;
}

// A pair reports only if at least one side is a trigger, at least one has a body, and the two do
// not share a body. The first three cases have no body, the next two have no trigger, and in the
// last both sides belong to body 9 although their objects, 1 and 2, differ.
INSTANTIATE_TEST_SUITE_P(
    ContactEvents, QuietPairs,
    ::testing::Values(
        QuietCase{"StaticTriggerOnStaticBox", box({1, 1, 1}, true), box({2, 0.5f, 2})},
        QuietCase{"StaticTriggerOnMeshFloor", box({1, 1, 1}, true), floorMesh(5)},
        QuietCase{"TwoStaticTriggers", box({1, 1, 1}, true), sphere(1, true)},
        QuietCase{"TwoBodiesWithoutTrigger", box({1, 1, 1}, false, 1, 1), sphere(1, false, 2, 2)},
        QuietCase{"BodyOnStaticBox", sphere(1, false, 1, 1), box({2, 0.5f, 2})},
        QuietCase{"PartsOfOneBody", box({1, 1, 1}, true, 1, 9), sphere(1, false, 2, 9)}),
    [](const auto& info) { return info.param.name; });

// Side a of an event is not simply the collider added first, so each case states whether it is.
struct ReportingCase {
  const char* name;
  ColliderDesc first;
  ColliderDesc second;
  bool firstLeads;  // expected side a of the events
};
void PrintTo(const ReportingCase& c, std::ostream* os) { *os << c.name; }

class ReportingPairs : public ::testing::TestWithParam<ReportingCase> {};

TEST_P(ReportingPairs, EnterAndStayWithTheTriggerFirst) {
  PhysicsWorld world;
  EventLog log;
  const ColliderId first = world.add(GetParam().first, at({0, 0, 0}));
  const ColliderId second = world.add(GetParam().second, at({0.25f, 0.25f, 0}));
  // Maps the add order onto the event sides; the cases listed in both orders show that the trigger
  // leads either way.
  const ColliderId a = GetParam().firstLeads ? first : second;
  const ColliderId b = GetParam().firstLeads ? second : first;
  EXPECT_EQ(log.step(world), (Events{enter(a, b)}));
  EXPECT_EQ(log.step(world), (Events{stay(a, b)}));
}

// The body may sit on the trigger or on the other collider, and the other side may be static, a
// mesh or a second body. The mesh floor passes at y = 0.25 through shapes centered on the origin,
// so its surface really crosses them.
INSTANTIATE_TEST_SUITE_P(
    ContactEvents, ReportingPairs,
    ::testing::Values(
        ReportingCase{"StaticTriggerThenBody", box({1, 1, 1}, true), sphere(1, false, 1, 1), true},
        ReportingCase{"BodyThenStaticTrigger", sphere(1, false, 1, 1), box({1, 1, 1}, true), false},
        ReportingCase{"BodyTriggerThenStaticBox", sphere(1, true, 1, 1), box({2, 0.5f, 2}), true},
        ReportingCase{"StaticBoxThenBodyTrigger", box({2, 0.5f, 2}), sphere(1, true, 1, 1), false},
        ReportingCase{"BodyTriggerOnMeshFloor", sphere(1, true, 1, 1), floorMesh(5), true},
        ReportingCase{"BodyBoxTriggerIntoMeshFloor", box({0.5f, 0.5f, 0.5f}, true, 1, 1),
                      floorMesh(5), true},
        // Both triggers: the lower id leads.
        ReportingCase{"StaticTriggerThenBodyTrigger", box({1, 1, 1}, true), sphere(1, true, 1, 1),
                      true},
        ReportingCase{"BodyTriggerThenStaticTrigger", sphere(1, true, 1, 1), box({1, 1, 1}, true),
                      true},
        ReportingCase{"CapsuleBodyInBoxTrigger", withBody(capsule(0.3f, 2, 1), 1),
                      box({1, 1, 1}, true), false},
        ReportingCase{"TwoBodiesOneTrigger", box({1, 1, 1}, true, 1, 1), sphere(1, false, 2, 2),
                      true}),
    [](const auto& info) { return info.param.name; });

struct FaceCase {
  const char* name;
  Vec3 sphereAt;  // radius 0.5 against a box trigger of half size 1 at the origin
  bool touches;
};
void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }

class SphereAgainstBox : public ::testing::TestWithParam<FaceCase> {};

// Spheres against boxes take Bullet's closed-form test: face contact is exact, and a sphere
// whose center lies inside the box (where that test switches method) still touches.
TEST_P(SphereAgainstBox, TouchingCountsAndAGapDoesNot) {
  PhysicsWorld world;
  EventLog log;
  const ColliderId trigger = world.add(box({1, 1, 1}, true), at({0, 0, 0}));
  const ColliderId body = world.add(sphere(0.5f, false, 1, 1), at(GetParam().sphereAt));
  // The world is new, so a touching pair can only give Enter on this single step.
  EXPECT_EQ(log.step(world), GetParam().touches ? Events{enter(trigger, body)} : Events{});
}

// The edge cases tell the round shape from its bounding box. At (1.4, 1.4) the edge at (1, 1) is
// sqrt(0.16 + 0.16) = 0.57 away, more than the radius, although the bounding boxes overlap. At
// (1.3, 1.3) it is 0.42 away, so they touch.
INSTANTIATE_TEST_SUITE_P(ContactEvents, SphereAgainstBox,
                         ::testing::Values(FaceCase{"ExactFaceContact", {1.5f, 0, 0}, true},
                                           FaceCase{"JustInsideTheFace", {1.49f, 0, 0}, true},
                                           FaceCase{"JustOutsideTheFace", {1.51f, 0, 0}, false},
                                           FaceCase{"CenterAtTheBoxCenter", {0, 0, 0}, true},
                                           FaceCase{"CenterInsideNearAFace", {0, -0.95f, 0}, true},
                                           FaceCase{"BesideAnEdge", {1.4f, 1.4f, 0}, false},
                                           FaceCase{"OverAnEdge", {1.3f, 1.3f, 0}, true}),
                         [](const auto& info) { return info.param.name; });

TEST(ContactEvents, CapsuleBodyEntersRotatedBoxTrigger) {
  PhysicsWorld world;
  EventLog log;
  // A long thin trigger along x, turned a quarter about y so it lies along z.
  const ColliderId trigger =
      world.add(box({3, 0.5f, 0.25f}, true), at({0, 0, 0}, Quat::euler(0, 90, 0)));
  // At x = 2.5 the capsule would be inside the unrotated box, which reaches 3. After the turn the
  // box reaches only 0.25 along x, so silence here proves that the rotation is used.
  const ColliderId body = world.add(withBody(capsule(0.25f, 1.0f, 1), 3), at({2.5f, 0, 0}));
  EXPECT_EQ(log.step(world), Events{});
  world.setPose(body, at({0, 0, 2.5f}));
  EXPECT_EQ(log.step(world), (Events{enter(trigger, body)}));
}

// Only the trigger changes; the body rests at 1.25 to 1.75 on x. Scale 3 takes the box's half size
// from 0.5 to 1.5, which reaches it, and scale 1 pulls it back, which must give a Leave.
TEST(ContactEvents, ScaleGrowsTheTriggerOntoABody) {
  PhysicsWorld world;
  EventLog log;
  const ColliderId trigger = world.add(box({0.5f, 0.5f, 0.5f}, true), at({0, 0, 0}));
  const ColliderId body = world.add(sphere(0.25f, false, 1, 1), at({1.5f, 0, 0}));
  EXPECT_EQ(log.step(world), Events{});
  world.setPose(trigger, at({0, 0, 0}, {}, {3, 1, 1}));
  EXPECT_EQ(log.step(world), (Events{enter(trigger, body)}));
  world.setPose(trigger, at({0, 0, 0}, {}, {1, 1, 1}));
  EXPECT_EQ(log.step(world), (Events{leave(trigger, body)}));
}

// A fixture with one trigger and one body already overlapping after one step.
class EstablishedPair : public ::testing::Test {
 protected:
  // Consumes the Enter, so a test that changes nothing would see Stay next. The check is fatal: if
  // the pair is not established, GoogleTest skips the test body.
  void SetUp() override {
    trigger = world.add(box({1, 1, 1}, true), at({0, 0, 0}));
    body = world.add(sphere(0.5f, false, 1, 1), at({0, 0, 0}));
    ASSERT_EQ(log.step(world), (Events{enter(trigger, body)}));
  }
  PhysicsWorld world;
  EventLog log;
  ColliderId trigger = kNoCollider;
  ColliderId body = kNoCollider;
};

// Disabling gives no Leave, not even one step late, and the pair is forgotten, so enabling starts
// over with Enter.
TEST_F(EstablishedPair, DisablingDropsSilentlyAndEnablingEntersAgain) {
  world.setEnabled(body, false);
  EXPECT_EQ(log.step(world), Events{});
  EXPECT_EQ(log.step(world), Events{});
  world.setEnabled(body, true);
  EXPECT_EQ(log.step(world), (Events{enter(trigger, body)}));
}

// The pair must be forgotten at the moment of disabling. If the world only compared states at the
// next step, it would see no change and report Stay.
TEST_F(EstablishedPair, DisableAndEnableBetweenStepsIsAFreshEnter) {
  world.setEnabled(trigger, false);
  world.setEnabled(trigger, true);
  EXPECT_EQ(log.step(world), (Events{enter(trigger, body)}));
}

// The new pose has to be kept while the collider is disabled. Otherwise enabling would bring it
// back at the origin and give an Enter.
TEST_F(EstablishedPair, MovingWhileDisabledTakesEffectOnEnable) {
  world.setEnabled(body, false);
  world.setPose(body, at(kFar));
  EXPECT_EQ(log.step(world), Events{});
  world.setEnabled(body, true);
  EXPECT_EQ(log.step(world), Events{});
  EXPECT_FLOAT_EQ(world.bounds(body).min.x, kFar.x - 0.5f);
}

TEST_F(EstablishedPair, RemovingDropsSilently) {
  world.remove(body);
  EXPECT_EQ(log.step(world), Events{});
  EXPECT_EQ(world.desc(body), nullptr);
  const ColliderId again = world.add(sphere(0.5f, false, 1, 1), at({0, 0, 0}));
  // The replacement gets a new id, so nothing remembered for the old one can carry over to it.
  EXPECT_NE(again, body);
  EXPECT_EQ(log.step(world), (Events{enter(trigger, again)}));
}

TEST_F(EstablishedPair, IgnoringDropsSilentlyAndUnignoringEntersAgain) {
  world.setIgnoreCollision(body, trigger, true);
  EXPECT_EQ(log.step(world), Events{});
  EXPECT_EQ(log.step(world), Events{});
  // Queries do not care about ignored pairs.
  EXPECT_TRUE(world.raycast({0, 0, -5}, {0, 0, 1}, 10, kAllLayers).has_value());
  // The two ids are swapped compared with the call that set the ignore: the order of the pair must
  // not matter.
  world.setIgnoreCollision(trigger, body, false);
  EXPECT_EQ(log.step(world), (Events{enter(trigger, body)}));
  EXPECT_EQ(log.step(world), (Events{stay(trigger, body)}));
}

// The ignored pair vanishes without a Leave, while the new body beside it enters the same trigger
// normally.
TEST_F(EstablishedPair, IgnoringOnePairLeavesOthersAlone) {
  const ColliderId other = world.add(sphere(0.5f, false, 2, 2), at({0.5f, 0, 0}));
  world.setIgnoreCollision(trigger, body, true);
  EXPECT_EQ(log.step(world), (Events{enter(trigger, other)}));
}

// The ignore belonged to the removed id, so an identical collider added in its place must enter.
// Removing the trigger afterwards, with that pair active, is silent as well.
TEST_F(EstablishedPair, RemovingAnIgnoredPartnerIsSafe) {
  world.setIgnoreCollision(trigger, body, true);
  world.remove(body);
  const ColliderId again = world.add(sphere(0.5f, false, 1, 1), at({0, 0, 0}));
  EXPECT_EQ(log.step(world), (Events{enter(trigger, again)}));
  world.remove(trigger);
  EXPECT_EQ(log.step(world), Events{});
}

// Body 0 means no body. Losing it leaves two static colliders, so the pair no longer qualifies,
// but unlike disabling, removing or ignoring, this ends with a regular Leave.
TEST_F(EstablishedPair, LosingTheBodyEndsWithLeaveAndRegainingItEnters) {
  world.setBodyObject(body, 0);
  EXPECT_EQ(log.step(world), (Events{leave(trigger, body)}));
  world.setBodyObject(body, 7);
  EXPECT_EQ(log.step(world), (Events{enter(trigger, body)}));
  EXPECT_EQ(world.desc(body)->bodyObject, 7u);
}

TEST_F(EstablishedPair, ChangingTheLayerKeepsThePair) {
  world.setLayer(body, 5);
  EXPECT_EQ(log.step(world), (Events{stay(trigger, body)}));
}

// 999 was never handed out. The Stay at the end shows that none of these calls disturbed the pair
// that exists, including the ignore call that names one real id.
TEST_F(EstablishedPair, UnknownIdsAreIgnored) {
  world.setPose(999, at(kFar));
  world.setEnabled(999, false);
  world.setIgnoreCollision(trigger, 999, true);
  world.remove(999);
  EXPECT_EQ(log.step(world), (Events{stay(trigger, body)}));
}

// Three triggers around one body give three events in one step; the callback acts on the
// first one it sees.
class RemovalInCallback : public ::testing::Test {
 protected:
  // Does not step, so each test's first step delivers the three Enters. The triggers have no body
  // and so do not report each other, and their rising ids fix the delivery order.
  void SetUp() override {
    for (ColliderId& t : triggers) t = world.add(box({1, 1, 1}, true), at({0, 0, 0}));
    body = world.add(sphere(0.5f, false, 1, 1), at({0, 0, 0}));
  }
  // Records the event before acting on it, so the event whose handler removes a collider still
  // appears in the list.
  Events stepWith(const std::function<void(const ContactEvent&)>& act) {
    Events seen;
    world.step([&](const ContactEvent& e) {
      seen.push_back(e);
      act(e);
    });
    return seen;
  }
  PhysicsWorld world;
  ColliderId triggers[3] = {};
  ColliderId body = kNoCollider;
};

// All three Enters are due in this step, but removing the body during the first withholds the
// other two, and the next step owes nothing for them.
TEST_F(RemovalInCallback, RemovingTheOtherSideStopsItsEvents) {
  const Events seen = stepWith([&](const ContactEvent& e) {
    if (e.a == triggers[0]) world.remove(body);
  });
  EXPECT_EQ(seen, (Events{enter(triggers[0], body)}));
  EXPECT_EQ(stepWith([](const ContactEvent&) {}), Events{});
}

// One trigger removes itself during its own event and another whose event is still to come. Only
// the middle one goes on: its Enter arrives, and the next step has a Stay for it and no Leave for
// the others.
TEST_F(RemovalInCallback, RemovingItselfAndALaterTrigger) {
  const Events seen = stepWith([&](const ContactEvent& e) {
    if (e.a == triggers[0]) {
      world.remove(triggers[0]);
      world.remove(triggers[2]);
    }
  });
  EXPECT_EQ(seen, (Events{enter(triggers[0], body), enter(triggers[1], body)}));
  EXPECT_EQ(stepWith([](const ContactEvent&) {}), (Events{stay(triggers[1], body)}));
}

TEST_F(RemovalInCallback, DisablingOrIgnoringStopsLaterEventsToo) {
  const Events seen = stepWith([&](const ContactEvent& e) {
    if (e.a == triggers[0]) {
      // One later trigger is disabled and the other ignored, so both ways of dropping a pair are
      // tried against events that are already due.
      world.setEnabled(triggers[1], false);
      world.setIgnoreCollision(triggers[2], body, true);
    }
  });
  EXPECT_EQ(seen, (Events{enter(triggers[0], body)}));
}

TEST_F(RemovalInCallback, LeaveOfARemovedColliderIsNotDelivered) {
  // Establishes the three pairs, so that moving the body away makes three Leaves due in the next
  // step.
  stepWith([](const ContactEvent&) {});
  world.setPose(body, at(kFar));
  const Events seen = stepWith([&](const ContactEvent& e) {
    if (e.a == triggers[0]) world.remove(body);
  });
  EXPECT_EQ(seen, (Events{leave(triggers[0], body)}));
}

// Moving the body away does not cancel the Enters already due, so all three arrive. The move and
// the added sphere count from the next step, which gives three Leaves for the body and three
// Enters for the newcomer.
TEST_F(RemovalInCallback, AddingMovingAndQueryingAreAllowedAndStepDoesNotNest) {
  ColliderId added = kNoCollider;
  int nested = 0;
  const Events seen = stepWith([&](const ContactEvent& e) {
    if (e.a != triggers[0]) return;
    added = world.add(sphere(0.5f, false, 2, 2), at({0, 0, 0}));
    world.setPose(body, at(kFar));
    EXPECT_TRUE(world.raycast({0, 5, 0}, {0, -1, 0}, 10, kAllLayers).has_value());
    // A step called from inside a step must return without delivering anything; the counter would
    // show any event it passed on.
    world.step([&](const ContactEvent&) { ++nested; });
  });
  EXPECT_EQ(nested, 0);
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(
      stepWith([](const ContactEvent&) {}),
      (Events{leave(triggers[0], body), leave(triggers[1], body), leave(triggers[2], body),
              enter(triggers[0], added), enter(triggers[1], added), enter(triggers[2], added)}));
}

}  // namespace
}  // namespace platform::physics
