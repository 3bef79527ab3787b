// The move trigger: it makes its NPC a guide when it starts; while the player stands in it
// and the guide is enabled and not already sent on, it sends the guide to its destination
// (with its run flag), speaks its line, and marks the guide as followed, once; when the guide
// has arrived the mark is cleared, so that a second trigger leads it on from there.

#include "kit/npc_move_trigger.h"

#include "npc_kit_fixture.h"

namespace {

using namespace npc_kit_testing;

class MoveTrigger : public NpcKitScene {
 protected:
  MoveTrigger() {
    makePlayer({0, 0, -20});
    guide = &makeNpc("Guide", 1, {0, 0, 0});
    guide->me.arrivalDistance = 2.5f;
    guide->journal = &journal;
  }
  // A 4 x 2 x 4 trigger volume centred 1 m up at `at`, sending the guide to `to`.
  kit::NpcMoveTrigger& trigger(const std::string& name, Vec3 at, Vec3 to,
                               const std::function<void(kit::NpcMoveTrigger&)>& set = {}) {
    GameObject& o = engine->createObject(name);
    o.setPosition({at.x, 1, at.z});
    o.setLayer(2);
    add<platform::BoxCollider>(o, [](platform::BoxCollider& b) {
      b.isTrigger = true;
      b.size = {4, 2, 4};
    });
    GameObject& goal = engine->createObject(name + " Goal");
    goal.setPosition(to);
    return add<kit::NpcMoveTrigger>(o, [&](kit::NpcMoveTrigger& t) {
      t.guide = guide->refAs<kit::NpcBehaviour>();
      t.destination = goal.ref();
      if (set) set(t);
    });
  }
  std::vector<std::string> journal;
  StandInNpc* guide = nullptr;
};

TEST_F(MoveTrigger, StartingMakesItsNpcAGuide) {
  guide->me.leadsPlayer = false;
  trigger("Trigger", {0, 0, 10}, {0, 0, 20});
  frames(1);
  EXPECT_TRUE(guide->me.leadsPlayer);
  EXPECT_EQ(journal, (std::vector<std::string>{"Guide becomeGuide"}));
  EXPECT_TRUE(guide->orders.empty()) << "nobody is in the trigger";
}

TEST_F(MoveTrigger, ThePlayerInsideSendsTheGuideOnOnce) {
  struct Case {
    bool run;
    const char* line;
  };
  for (const Case c : {Case{true, "this way"}, Case{false, ""}}) {
    SCOPED_TRACE(c.run);
    journal.clear();
    guide->orders.clear();
    guide->lines.clear();
    guide->me.followed = false;
    auto& t = trigger("Trigger", {0, 0, 10}, {6, 0, 30}, [&](kit::NpcMoveTrigger& m) {
      m.runToDestination = c.run;
      m.line = c.line;
    });
    frames(1);
    player->setPosition({0, 0, 10});
    frames(3);
    ASSERT_EQ(guide->orders.size(), 1u);
    EXPECT_EQ(guide->orders[0].first, (Vec3{6, 0, 30}));
    EXPECT_EQ(guide->orders[0].second, c.run);
    EXPECT_TRUE(guide->me.followed);
    EXPECT_EQ(guide->lines,
              c.line[0] ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    EXPECT_TRUE(t.sent);
    const std::vector<std::string> sent =
        c.line[0]
            ? std::vector<std::string>{"Guide becomeGuide", "Guide GoToPosition", "Guide sayLine",
                                       "Guide followed"}
            : std::vector<std::string>{"Guide becomeGuide", "Guide GoToPosition", "Guide followed"};
    EXPECT_EQ(journal, sent);
    // Staying inside, even once the mark is cleared, sends it no more.
    guide->me.followed = false;
    frames(30);
    EXPECT_EQ(guide->orders.size(), 1u);
    player->setPosition({0, 0, -20});
    engine->destroy(t.gameObject());
    frames(2);
  }
}

TEST_F(MoveTrigger, TheGuideStaysWhereItIs) {
  struct Case {
    const char* what;
    std::function<void()> set;
  };
  const Case cases[] = {
      {"the player outside", [] {}},
      {"already sent on by another",
       [this] {
         guide->me.followed = true;
         player->setPosition({0, 0, 10});
       }},
      {"a disabled guide",
       [this] {
         guide->setEnabled(false);
         player->setPosition({0, 0, 10});
       }},
      {"someone else inside",
       [this] {
         GameObject& crate = engine->createObject("Crate");
         crate.setPosition({0, 0, 10});
         add<platform::CharacterController>(crate, [](platform::CharacterController& c) {
           c.center = {0, 1, 0};
         });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& t = trigger("Trigger", {0, 0, 10}, {6, 0, 30});
    frames(1);
    c.set();
    frames(5);
    EXPECT_TRUE(guide->orders.empty());
    EXPECT_FALSE(t.sent);
    guide->setEnabled(true);
    guide->me.followed = false;
    player->setPosition({0, 0, -20});
    engine->destroy(t.gameObject());
    if (GameObject* crate = engine->findPath("/Crate")) engine->destroy(*crate);
    frames(2);
  }
}

TEST_F(MoveTrigger, TwoTriggersLeadTheGuideFromStopToStop) {
  auto& first = trigger("First", {0, 0, 10}, {0, 0, 20});
  auto& second = trigger("Second", {20, 0, 10}, {20, 0, 20});
  frames(1);
  player->setPosition({0, 0, 10});
  frames(2);
  ASSERT_EQ(guide->orders.size(), 1u);
  // The player runs ahead into the second trigger: it waits for the guide to arrive.
  player->setPosition({20, 0, 10});
  guide->gameObject().setPosition({0, 0, 17.6f});  // 2.4 m short: within its arrival distance
  frames(1);
  EXPECT_EQ(guide->orders.size(), 1u) << "still on its way";
  EXPECT_TRUE(guide->me.followed);
  frames(6);  // the first trigger looks every 0.1 s
  EXPECT_TRUE(first.arrived);
  ASSERT_EQ(guide->orders.size(), 2u);
  EXPECT_EQ(guide->orders[1].first, (Vec3{20, 0, 20}));
  EXPECT_TRUE(second.sent);
  EXPECT_TRUE(guide->me.followed);
  const std::vector<std::string> expected{
      "Guide becomeGuide",  "Guide becomeGuide",  "Guide GoToPosition", "Guide followed",
      "Guide not followed", "Guide GoToPosition", "Guide followed"};
  EXPECT_EQ(journal, expected);
  // Back in the first trigger: it has done its part.
  player->setPosition({0, 0, 10});
  guide->gameObject().setPosition({20, 0, 19});
  frames(10);
  EXPECT_EQ(guide->orders.size(), 2u);
  EXPECT_FALSE(guide->me.followed) << "the guide reached the second stop";
}

TEST_F(MoveTrigger, AGuideThatNeverArrivesKeepsTheNextTriggerWaiting) {
  trigger("First", {0, 0, 10}, {0, 0, 20});
  trigger("Second", {20, 0, 10}, {20, 0, 20});
  frames(1);
  player->setPosition({0, 0, 10});
  frames(2);
  player->setPosition({20, 0, 10});
  guide->gameObject().setPosition({0, 0, 17.4f});  // 2.6 m short
  frames(60);
  EXPECT_EQ(guide->orders.size(), 1u);
  EXPECT_TRUE(guide->me.followed);
}

}  // namespace
