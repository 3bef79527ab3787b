// Completion triggers: which contact and button complete a level, the raise of the
// chapter-1 copy and record, the fade-out trigger, and the load its end event asks for.

#include "game/progression/flow/completion_triggers.h"

#include <ostream>

#include "flow_fixture.h"

namespace {

using flow_testing::FlowTest;
using platform::Vec3;

// Puts a trigger of `className` with `releasedLevel` 3 and its fade on "Exit".
platform::Component* addTrigger(platform::Engine& e, const platform::ClassRegistry& registry,
                                const std::string& className) {
  platform::GameObject& exit = FlowTest::volume(e, "Exit");
  platform::Animator& fade = FlowTest::fadeAnimator(exit);
  // The class is known only by name, so the component comes from the registry and its fields are
  // set through it. The name must be registered with all three fields, as the lookups are used
  // unchecked. The fade is made first because the trigger needs a reference to it.
  platform::Component* c = exit.addComponent(registry.create(className, nullptr));
  registry.find(className)->field("releasedLevel")->set(c, platform::Value(3));
  registry.find(className)->field("nextLevel")->set(c, platform::Value(std::string("next")));
  registry.find(className)->field("animator")->set(c, platform::Value(fade.ref()));
  return c;
}

// One player standing in one trigger. The button and the tag vary separately, so a case that does
// not complete shows which of the two conditions was not met.
struct ContactCase {
  const char* className;
  const char* held;  // button held while the player is inside; nullptr: none
  const char* tag;   // the player's tag
  bool completes;
};

void PrintTo(const ContactCase& c, std::ostream* os) {
  *os << c.className << " " << (c.held ? c.held : "no button") << " " << c.tag;
}

class CompletionContact : public FlowTest, public ::testing::WithParamInterface<ContactCase> {};

// The player stands inside from the first frame; the button (if any) goes down at frame 10.
TEST_P(CompletionContact, CompletesOnlyWithItsButtonAndThePlayer) {
  const ContactCase& c = GetParam();
  platform::Animator* fade = nullptr;
  load([&](platform::Engine& e) {
    player(e, {0, 0, 0}, c.tag);
    addTrigger(e, registry, c.className);
    fade = e.findPath("/Exit")->getComponent<platform::Animator>();
  });
  frames(9);
  // The player has been inside for nine frames without a press, so contact alone must have written
  // nothing and left the fade idle.
  EXPECT_FALSE(engine->prefs().hasKey("Level"));
  EXPECT_EQ(fade->currentStateName(), "Idle");
  if (c.held) input->press(c.held);
  // The frame with the press has a physics step (frame 10 reaches 0.1666 s past 0.16 s).
  frame();
  if (c.completes) {
    EXPECT_EQ(engine->prefs().getInt("Level", 0), 3) << "written in the step that saw the press";
    EXPECT_EQ(fade->currentStateName(), "Fade");
  } else {
    EXPECT_FALSE(engine->prefs().hasKey("Level"));
    EXPECT_EQ(fade->currentStateName(), "Idle");
  }
  // Two seconds is twice the length of the fade: a load that was going to happen has happened, and
  // a scene still called start means that none was asked for.
  frames(120);
  EXPECT_EQ(scene(), c.completes ? "next" : "start");
}

// The two classes are tried with each other's button: Use completes EndUnlockLevel but not
// EndUnlockLevelNew, and Fire the reverse. A wrong tag fails even with the right button.
INSTANTIATE_TEST_SUITE_P(Table, CompletionContact,
                         ::testing::Values(ContactCase{"EndUnlockLevel", nullptr, "Player", false},
                                           ContactCase{"EndUnlockLevel", "Use", "Player", true},
                                           ContactCase{"EndUnlockLevel", "Fire", "Player", false},
                                           ContactCase{"EndUnlockLevel", "Use", "Untagged", false},
                                           ContactCase{"EndUnlockLevelNew", "Fire", "Player", true},
                                           ContactCase{"EndUnlockLevelNew", "Use", "Player", false},
                                           ContactCase{"EndUnlockLevelNew", "Fire", "Enemy",
                                                       false}),
                         [](const auto& info) {
                           // A null button must be replaced before the strings are joined, because
                           // building a std::string from a null pointer is undefined.
                           return std::string(info.param.className) + "_" +
                                  (info.param.held ? info.param.held : "none") + "_" +
                                  info.param.tag;
                         });

// Both bodies start 10 units away on opposite sides. The untagged one goes in first and stays
// there, so the later completion can be tied to the player's own entry.
TEST_F(FlowTest, EnterUnlockLevelActsOnThePlayersEntryAloneWithoutAButton) {
  platform::GameObject* p = nullptr;
  platform::GameObject* other = nullptr;
  platform::Animator* fade = nullptr;
  load([&](platform::Engine& e) {
    p = &player(e, {0, 0, 10});
    other = &player(e, {0, 0, -10}, "Untagged");
    other->setName("Crate");
    addTrigger(e, registry, "EnterUnlockLevel");
    fade = e.findPath("/Exit")->getComponent<platform::Animator>();
  });
  frames(5);
  other->setPosition({0, 0, 0});
  frames(5);
  EXPECT_FALSE(engine->prefs().hasKey("Level")) << "only the player counts";
  EXPECT_EQ(fade->currentStateName(), "Idle");

  p->setPosition({0, 0, 0});
  // A frame of 1/60 s is shorter than the 0.02 s physics step, so the frame right after the move
  // may have no step; the entry is then seen in the second.
  const int entered = framesUntil([&] { return engine->prefs().hasKey("Level"); }, 5);
  EXPECT_GE(entered, 1);
  EXPECT_LE(entered, 2) << "the first physics step after the move";
  EXPECT_EQ(engine->prefs().getInt("Level", 0), 3);
  EXPECT_EQ(fade->currentStateName(), "Fade");

  // Staying inside does not set the trigger again: back to Idle, it stays there.
  fade->play("Idle");
  frames(10);
  EXPECT_FALSE(fade->getBool("FadeOut"));
  EXPECT_EQ(fade->currentStateName(), "Idle");
}

TEST_F(FlowTest, TheFadesEndEventLoadsTheNextSceneOnceTheFadeHasPlayed) {
  platform::Animator* fade = nullptr;
  load([&](platform::Engine& e) {
    player(e, {0, 0, 0});
    addTrigger(e, registry, "EndUnlockLevel");
    fade = e.findPath("/Exit")->getComponent<platform::Animator>();
  });
  frames(2);
  input->press("Use");
  // Exactly one frame is required, not just at most five, because the frame counts below are
  // measured from the one that entered Fade.
  ASSERT_EQ(framesUntil([&] { return fade->isInState("Fade"); }, 5), 1);
  // One second of fade: the end event fires in the 60th frame after the one that entered.
  frames(59);
  EXPECT_EQ(scene(), "start");
  frame();
  EXPECT_EQ(scene(), "next");
  // Use is never released and the player stays inside, so the completion is repeated in later
  // physics steps throughout the fade. The counter shows that this does not add up to several
  // loads.
  EXPECT_EQ(scenes->loads["next"], 1) << "the repeated steps ask for one load";
}

TEST_F(FlowTest, ReplayingAnEarlyLevelStillFadesAndLoadsButKeepsTheHigherRecord) {
  // The record is stored before the scene is loaded because the class takes its copy at creation.
  // The trigger's level is 3, which is below 5, so completing raises neither the copy nor the
  // record, while the fade and the load go ahead as usual.
  engine->prefs().setInt("Level", 5);
  frame();
  load([&](platform::Engine& e) {
    player(e, {0, 0, 0});
    addTrigger(e, registry, "EndUnlockLevel");
  });
  EXPECT_EQ(game::EndUnlockLevel::Copy::value(*engine), 5) << "loaded at creation";
  input->press("Use");
  frames(80);
  EXPECT_EQ(scene(), "next");
  EXPECT_EQ(engine->prefs().getInt("Level", 0), 5);
  EXPECT_EQ(game::EndUnlockLevel::Copy::value(*engine), 5);
}

// Two chapter-1 classes in one scene load the same fresh record; the one that completes
// first raises the record past the other's copy, whose later completion must not lower it.
TEST_F(FlowTest, AStaleCopyCompletingLastNeverLowersTheRecord) {
  platform::GameObject* p = nullptr;
  load([&](platform::Engine& e) {
    p = &player(e, {0, 0, 10});
    // Both triggers get level 3 from the helper and are then given their own: 4 for the one
    // reached first and 2 for the one reached last. The second is moved to z = 20, so the player
    // at z = 10 starts outside both.
    platform::Component* enter = addTrigger(e, registry, "EnterUnlockLevel");
    registry.find("EnterUnlockLevel")->field("releasedLevel")->set(enter, platform::Value(4));
    platform::Component* use = addTrigger(e, registry, "EndUnlockLevel");
    registry.find("EndUnlockLevel")->field("releasedLevel")->set(use, platform::Value(2));
    use->gameObject().setPosition({0, 0, 20});
  });
  EXPECT_EQ(game::EndUnlockLevel::Copy::value(*engine), 1) << "loaded from a fresh store";

  p->setPosition({0, 0, 0});
  ASSERT_GE(framesUntil([&] { return engine->prefs().hasKey("Level"); }, 5), 1);
  EXPECT_EQ(engine->prefs().getInt("Level", 0), 4);

  // Level 2 is above the stale copy (1), so its raise rule writes; the store keeps 4 and
  // the copy catches up with it.
  p->setPosition({0, 0, 20});
  input->press("Use");
  frames(10);
  // The first completion started a fade of 60 frames, and the ten frames here end well before it
  // does. Had the scene changed, the checks below would no longer be about these two triggers.
  ASSERT_EQ(scene(), "start") << "both completions fall within the first fade";
  EXPECT_EQ(engine->prefs().getInt("Level", 0), 4);
  EXPECT_EQ(game::EndUnlockLevel::Copy::value(*engine), 4);
}

// The copy belongs to the class, not to the object or the scene. The completed class reads 3,
// while the three that are not in this scene still read 1.
TEST_F(FlowTest, EachCompletionClassKeepsItsOwnCopy) {
  load([&](platform::Engine& e) {
    player(e, {0, 0, 0});
    addTrigger(e, registry, "EnterUnlockLevel");
  });
  frames(5);
  EXPECT_EQ(game::EnterUnlockLevel::Copy::value(*engine), 3);
  EXPECT_EQ(game::EndUnlockLevel::Copy::value(*engine), 1);
  EXPECT_EQ(game::EndUnlockLevelNew::Copy::value(*engine), 1);
  EXPECT_EQ(game::EndAutoUnlockLevel::Copy::value(*engine), 1);
}

// This class needs neither player nor button: being active is enough. While the object is inactive
// nothing runs, so 30 frames leave no record. Once it is switched on, the next frame completes the
// level, and the load follows 60 frames later.
TEST_F(FlowTest, EndAutoUnlockLevelCompletesInEveryFrameOnceAMissionSwitchesItOn) {
  platform::GameObject* exit = nullptr;
  load([&](platform::Engine& e) {
    exit = &e.createObject("Exit");
    platform::Animator& fade = fadeAnimator(*exit);
    auto* t = exit->addComponent<game::EndAutoUnlockLevel>();
    t->releasedLevel = 4;
    t->nextLevel = "next";
    t->animator = fade.refAs<platform::Animator>();
    exit->setActive(false);
  });
  frames(30);
  EXPECT_FALSE(engine->prefs().hasKey("Level"));
  exit->setActive(true);
  frame();  // start and the first update come in the next frame
  EXPECT_EQ(engine->prefs().getInt("Level", 0), 4);
  EXPECT_TRUE(exit->getComponent<platform::Animator>()->isInState("Fade"));
  frames(59);
  EXPECT_EQ(scene(), "start");
  frame();
  EXPECT_EQ(scene(), "next");
}

TEST_F(FlowTest, LoseTimeIsStartedByNoOneAndTakesASecondOffAfterTenSeconds) {
  game::EndAutoUnlockLevel* t = nullptr;
  load([&](platform::Engine& e) {
    platform::GameObject& o = e.createObject("Timer");
    t = o.addComponent<game::EndAutoUnlockLevel>();
    t->nextLevel = "next";
  });
  // 700 frames are about 11.7 s, longer than the routine's ten, so an unchanged 5 shows that
  // creating the component does not start it.
  frames(700);
  EXPECT_EQ(t->timeLeft, 5);
  // Started by hand, the routine is due after 600 frames of 1/60 s: nothing by frame 599, then 5
  // becomes 4 at frame 600. The last 700 frames would reveal a second round.
  t->startRoutine("LoseTime", t->LoseTime());
  frames(599);
  EXPECT_EQ(t->timeLeft, 5);
  frame();
  EXPECT_EQ(t->timeLeft, 4);
  frames(700);
  EXPECT_EQ(t->timeLeft, 4) << "one second, once";
}

// A button's operation and the scene it must load. The operation is called by its registered name,
// just as a button in a level would call it.
struct ButtonCase {
  const char* className;
  const char* operation;
  const char* scene;
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.className << "." << c.operation; }

class FlowButtons : public FlowTest, public ::testing::WithParamInterface<ButtonCase> {};

// The button is clicked through the UI while the game is frozen by the time scale.
TEST_P(FlowButtons, LoadTheirSceneWhileGameTimeIsFrozen) {
  const ButtonCase& c = GetParam();
  const platform::UiRect rect{100, 100, 200, 60};
  load([&](platform::Engine& e) {
    platform::GameObject& holder = e.createObject("Holder");
    platform::Component* comp = holder.addComponent(registry.create(c.className, nullptr));
    const platform::ClassInfo* info = registry.find(c.className);
    // The classes name their target field differently and some have none of these. Whichever
    // exists is pointed at the scene "next", and the missing ones are skipped by the null check.
    for (const char* f : {"nextLevel", "nextLevel1", "nextLevel2"})
      if (const platform::FieldInfo* field = info->field(f))
        field->set(comp, platform::Value(std::string("next")));
    button(e, "Button", holder, c.className, c.operation, rect);
  });
  engine->setTimeScale(0);
  frames(3);
  const double frozenAt = engine->time().time;
  // Counted before the click because the starting scene has itself been loaded already. For
  // replayLevel the scene name is start both before and after, so only the increase proves that a
  // load took place.
  const int loadsBefore = scenes->loads[c.scene];
  clickAt(rect);
  frame();
  EXPECT_EQ(scene(), c.scene);
  EXPECT_EQ(scenes->loads[c.scene], loadsBefore + 1);
  // Exact equality is right here: with a time scale of 0 the clock must not move at all, so the
  // click and the load cannot depend on game time passing.
  EXPECT_EQ(engine->time().time, frozenAt);
  EXPECT_EQ(engine->timeScale(), 0.0f) << "the next scene's menus set it back";
}

// Rows expecting "next" use the field set above; the others go to a scene that the class itself
// chooses. Similar names differ in target: ButtonMenu opens MenuLevel, while ButtonMenu1 and
// ButtonMenu2 open level0.
INSTANTIATE_TEST_SUITE_P(
    Table, FlowButtons,
    ::testing::Values(ButtonCase{"EndUnlockLevel", "ButtonMenu", "MenuLevel"},
                      ButtonCase{"EndUnlockLevelNew", "ButtonMenu", "MenuLevel"},
                      ButtonCase{"EnterUnlockLevel", "ButtonMenu", "MenuLevel"},
                      ButtonCase{"EndAutoUnlockLevel", "ButtonMenu", "MenuLevel"},
                      ButtonCase{"LevelEndNextMM", "StartNewLevel", "next"},
                      ButtonCase{"LevelEndNextMM", "mainMenu", "level0"},
                      ButtonCase{"LevelEndNextMM", "ButtonMenu", "MenuLevel"},
                      ButtonCase{"LevelEndNextMM1", "StartNewLevel1", "next"},
                      ButtonCase{"LevelEndNextMM1", "mainMenu", "level0"},
                      ButtonCase{"LevelEndNextMM1", "ButtonMenu1", "level0"},
                      ButtonCase{"LevelEndNextMM2", "StartNewLevel2", "next"},
                      ButtonCase{"LevelEndNextMM2", "mainMenu", "level0"},
                      ButtonCase{"LevelEndNextMM2", "ButtonMenu2", "level0"},
                      ButtonCase{"MissionFailedNew", "replayLevel", "start"},
                      ButtonCase{"MissionFailedNew", "mainMenu", "level0"}),
    [](const auto& info) {
      return std::string(info.param.className) + "_" + info.param.operation;
    });

}  // namespace
