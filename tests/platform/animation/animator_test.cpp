// The state machine: parameters, transitions, exit times, cross-fades, animation events,
// frozen time and the checks on its level data.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "animation_test_support.h"

using namespace platform;
using namespace anim_test;
using Type = AnimatorParameterType;
using Mode = AnimatorConditionMode;

namespace {

// The fade of a level's end: "FadeOut" leads from Idle to Fade, whose end calls
// OnFadeComplete; a second "FadeOut" transition from Fade to Gone tells whether the
// trigger was consumed.
struct FadeRig : Rig {
  // Both pointers are filled by the constructor and point at components on the rig's one object.
  // The probe sits beside the animator, where the animation events find their receiver.
  Animator* animator = nullptr;
  EventProbe* probe = nullptr;
  FadeRig() {
    animator = object->addComponent<Animator>();
    probe = object->addComponent<EventProbe>();
    animator->parameters = {parameter("FadeOut", Type::Trigger)};
    // Fade lasts one second without looping and its event sits at normalised time 1, so at 60
    // frames a second the call comes 60 frames after the state is entered.
    animator->states = {state("Idle", 1, true),
                        state("Fade", 1, false, {event(1, "OnFadeComplete")}), state("Gone")};
    // Both transitions wait for the same trigger and have neither exit time nor fade. If the first
    // left the trigger set, the machine would run on from Fade to Gone within a frame or so.
    animator->transitions = {transition("Idle", "Fade", {when("FadeOut", Mode::If)}),
                             transition("Fade", "Gone", {when("FadeOut", Mode::If)})};
    animator->defaultState = "Idle";
  }
};

}  // namespace

TEST(Animator, TriggerMovesTheMachineOnceAndIsConsumedByTheTransition) {
  FadeRig r;
  r.frames(3);
  EXPECT_EQ(r.animator->currentStateName(), "Idle");
  r.animator->setTrigger("FadeOut");
  // getBool also reads a trigger: true while it waits, false once a transition has used it.
  EXPECT_TRUE(r.animator->getBool("FadeOut"));
  r.frames(1);
  EXPECT_TRUE(r.animator->isInState("Fade"));
  EXPECT_FALSE(r.animator->getBool("FadeOut"));
  // Half of Fade's second: ample time for a trigger that was still set to carry the machine to
  // Gone.
  r.frames(30);
  EXPECT_EQ(r.animator->currentStateName(), "Fade");  // Fade -> Gone needs a new trigger
  r.animator->setTrigger("FadeOut");
  r.frames(1);
  EXPECT_EQ(r.animator->currentStateName(), "Gone");
}

// The observer hears of an integer when its value changes, and of a trigger when it goes from
// unset to set. Repeating either call tells it nothing new.
TEST(Animator, IntegerChangesAndTriggersThatFireReachTheEngineObserver) {
  FadeRig r;
  r.animator->parameters.push_back(parameter("AnimState", Type::Int, 0));
  r.animator->parameters.push_back(parameter("Blend", Type::Float, 0));
  std::vector<std::string> seen;
  r.engine.observer().animatorInteger = [&](const GameObject& o, std::string_view n, int v) {
    seen.push_back(o.path() + " " + std::string(n) + " = " + std::to_string(v));
  };
  r.engine.observer().animatorTrigger = [&](const GameObject& o, std::string_view n) {
    seen.push_back(o.path() + " trigger " + std::string(n));
  };
  r.animator->setInteger("AnimState", 0);  // the value it has: nothing to tell
  r.animator->setInteger("AnimState", 2);
  r.animator->setInteger("AnimState", 2);
  r.animator->setInteger("AnimState", 1);
  // Neither the float nor the unknown name may add a line: the list compared at the end holds
  // integers and triggers alone.
  r.animator->setFloat("Blend", 0.5f);
  r.animator->setInteger("Missing", 3);
  r.animator->setTrigger("FadeOut");
  r.animator->setTrigger("FadeOut");  // still waiting to be consumed
  // Using up the trigger is not reported itself, but it makes the next setTrigger a fresh one,
  // hence the second trigger line in the expected list.
  r.frames(1);                        // Idle -> Fade consumes it
  r.animator->setTrigger("FadeOut");
  EXPECT_EQ(seen, (std::vector<std::string>{"/Model AnimState = 2", "/Model AnimState = 1",
                                            "/Model trigger FadeOut", "/Model trigger FadeOut"}));
}

TEST(Animator, ResetTriggerWithdrawsItBeforeTheNextFrame) {
  FadeRig r;
  r.animator->setTrigger("FadeOut");
  // Set and withdrawn with no frame between, so no transition has had a chance to see it.
  r.animator->resetTrigger("FadeOut");
  r.frames(5);
  EXPECT_EQ(r.animator->currentStateName(), "Idle");
}

TEST(Animator, EndEventCallsTheOperationByNameOnceWhenTheStateHasPlayed) {
  FadeRig r;
  r.animator->setTrigger("FadeOut");
  r.frames(1);  // enters Fade at normalised time 0
  // The frame that entered Fade gave it no playing time, so these 59 bring it to 59/60, one frame
  // short of the event.
  r.frames(59);
  EXPECT_TRUE(r.probe->calls.empty());
  EXPECT_NEAR(r.animator->normalisedTime(), 59.0 / 60.0, 1e-4);
  r.frames(1);
  EXPECT_EQ(r.probe->calls, std::vector<std::string>{"OnFadeComplete()"});
  // 60 frames played plus these 120 make a normalised time of 3.0; the check against 2.9 leaves
  // room for rounding. An event tied to whole passes rather than to the single play would have
  // fired again by then.
  r.frames(120);  // the state does not loop: its time grows, the event stays fired
  EXPECT_EQ(r.probe->calls.size(), 1u);
  EXPECT_GT(r.animator->normalisedTime(), 2.9f);
}

TEST(Animator, EventsPassTheArgumentTheOperationTakesAndFireOnEveryLoop) {
  Rig r;
  auto* a = r.object->addComponent<Animator>();
  auto* probe = r.object->addComponent<EventProbe>();
  // Each event fills just the parameter its operation takes: an integer for Hit, a string for Say,
  // a float for Scale. The probe writes the argument it received into its text, so a wrong choice
  // would show.
  AnimationEventDef hit = event(0.25f, "Hit");
  hit.intParameter = 3;
  AnimationEventDef say = event(0.5f, "Say");
  say.stringParameter = "step";
  AnimationEventDef scale = event(0.75f, "Scale");
  scale.floatParameter = 0.5f;
  // Listed out of time order: they fire in time order.
  a->states = {state("Walk", 0.5f, true, {scale, hit, say})};
  a->defaultState = "Walk";
  // The marks 0.25, 0.5 and 0.75 of a 30-frame loop fall at frames 7.5, 15 and 22.5, all inside
  // this first pass.
  r.frames(30);  // 0.5 s: one pass
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Hit(3)", "Say(step)", "Scale(0.500000)"}));
  // One more second is two loops of three events: 3 + 6 = 9 calls.
  r.frames(60);  // two more passes
  EXPECT_EQ(probe->calls.size(), 9u);
}

TEST(Animator, EventWithoutReceiverIsLoggedAndPlayGoesOn) {
  Rig r;
  auto* a = r.object->addComponent<Animator>();
  // A loop of 0.1 s is 6 frames, so the event with no receiver comes up in each pass, and 20
  // frames reach 20/6 = 3.33. Passing 3.0 shows that the failed call did not hold up the state.
  a->states = {state("Idle", 0.1f, true, {event(0.5f, "Nobody")})};
  a->defaultState = "Idle";
  r.frames(20);
  EXPECT_TRUE(r.engine.log().contains(
      "Warning: Animator on '/Model': animation event 'Nobody' of state 'Idle' has no receiver"));
  EXPECT_GT(a->normalisedTime(), 3.0f);
}

TEST(Animator, EventThatJumpsToAnotherStateStopsTheRestOfThePass) {
  Rig r;
  auto* a = r.object->addComponent<Animator>();
  auto* probe = r.object->addComponent<EventProbe>();
  // Animator's own "Play" operation, called by its event with the state's name.
  AnimationEventDef jump = event(0.5f, "Play");
  // Play takes a string, so the destination travels in stringParameter, just as the text for Say
  // does.
  jump.stringParameter = "Rest";
  a->states = {state("Run", 1, false, {jump, event(0.6f, "OnFadeComplete")}), state("Rest")};
  a->defaultState = "Run";
  // Run reaches the jump at frame 30 and would reach the 0.6 event at frame 36. Running to 45
  // gives that later event time to fire if leaving Run had not dropped it.
  r.frames(45);
  EXPECT_EQ(a->currentStateName(), "Rest");
  EXPECT_TRUE(probe->calls.empty());
}

// One row of the table: the condition on parameter "p", the setter that gives "p" its value, and
// whether the machine must then go from A to B. The threshold has no part in the bool rows, where
// it is 0.
struct ConditionCase {
  const char* name;
  Type type;
  Mode mode;
  float threshold;
  std::function<void(Animator&)> set;
  bool moves;
};

TEST(Animator, BoolFloatAndIntConditions) {
  // Each numeric comparison is tried on both sides of its boundary. Greater and Less are strict: a
  // value equal to the threshold does not move the machine.
  const ConditionCase cases[] = {
      {"bool If true", Type::Bool, Mode::If, 0, [](Animator& a) { a.setBool("p", true); }, true},
      {"bool If false", Type::Bool, Mode::If, 0, [](Animator& a) { a.setBool("p", false); }, false},
      {"bool IfNot false", Type::Bool, Mode::IfNot, 0, [](Animator& a) { a.setBool("p", false); },
       true},
      {"bool IfNot true", Type::Bool, Mode::IfNot, 0, [](Animator& a) { a.setBool("p", true); },
       false},
      {"float Greater above", Type::Float, Mode::Greater, 0.5f,
       [](Animator& a) { a.setFloat("p", 0.6f); }, true},
      {"float Greater equal", Type::Float, Mode::Greater, 0.5f,
       [](Animator& a) { a.setFloat("p", 0.5f); }, false},
      {"float Less below", Type::Float, Mode::Less, 0.5f,
       [](Animator& a) { a.setFloat("p", 0.4f); }, true},
      {"float Less equal", Type::Float, Mode::Less, 0.5f,
       [](Animator& a) { a.setFloat("p", 0.5f); }, false},
      {"int Equals", Type::Int, Mode::Equals, 3, [](Animator& a) { a.setInteger("p", 3); }, true},
      {"int Equals other", Type::Int, Mode::Equals, 3, [](Animator& a) { a.setInteger("p", 2); },
       false},
      {"int NotEqual", Type::Int, Mode::NotEqual, 0, [](Animator& a) { a.setInteger("p", 1); },
       true},
      {"int NotEqual same", Type::Int, Mode::NotEqual, 0, [](Animator& a) { a.setInteger("p", 0); },
       false},
      {"int Greater", Type::Int, Mode::Greater, 1, [](Animator& a) { a.setInteger("p", 2); }, true},
      {"int Greater equal", Type::Int, Mode::Greater, 1, [](Animator& a) { a.setInteger("p", 1); },
       false},
      {"int Less", Type::Int, Mode::Less, 1, [](Animator& a) { a.setInteger("p", 0); }, true},
      {"int Less equal", Type::Int, Mode::Less, 1, [](Animator& a) { a.setInteger("p", 1); },
       false},
  };
  // Each case gets a new rig, so no state or parameter value carries over; the trace names the
  // case, since the checks below are shared by all rows.
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    auto* a = r.object->addComponent<Animator>();
    // Defaults chosen so that no case moves before its setter runs.
    const float start = c.type == Type::Bool       ? (c.mode == Mode::If ? 0.0f : 1.0f)
                        : c.mode == Mode::Less     ? c.threshold
                        : c.mode == Mode::NotEqual ? c.threshold
                                                   : c.threshold - 1;
    // The start value fails the condition in each row: false for If, true for IfNot, the threshold
    // itself for Less and NotEqual, and one below it otherwise. For example, Greater 0.5 starts at
    // -0.5 and Equals 3 starts at 2.
    a->parameters = {parameter("p", c.type, start)};
    a->states = {state("A", 1, true), state("B")};
    a->transitions = {transition("A", "B", {when("p", c.mode, c.threshold)})};
    a->defaultState = "A";
    r.frames(2);
    // A case that has already moved would prove nothing about its setter. ASSERT_EQ returns from
    // the test, so such a case also ends the loop.
    ASSERT_EQ(a->currentStateName(), "A");
    c.set(*a);
    // One frame is enough, because the transition has no exit time and no fade.
    r.frames(1);
    EXPECT_EQ(a->currentStateName(), c.moves ? "B" : "A");
  }
}

TEST(Animator, AllConditionsOfATransitionMustHold) {
  Rig r;
  auto* a = r.object->addComponent<Animator>();
  a->parameters = {parameter("AnimState", Type::Int), parameter("Attack", Type::Trigger)};
  a->states = {state("Walk", 1, true), state("Attack")};
  a->transitions = {
      transition("Walk", "Attack", {when("AnimState", Mode::Equals, 3), when("Attack", Mode::If)})};
  a->defaultState = "Walk";
  // The trigger condition holds from the start while AnimState is not yet 3, so a machine content
  // with one condition out of two would leave Walk here.
  a->setTrigger("Attack");
  r.frames(3);
  EXPECT_EQ(a->currentStateName(), "Walk");
  EXPECT_TRUE(a->getBool("Attack"));  // a trigger not used stays set
  a->setInteger("AnimState", 3);
  r.frames(1);
  EXPECT_EQ(a->currentStateName(), "Attack");
  // Taking the transition uses up the trigger alone; the integer it was tested with keeps its
  // value.
  EXPECT_EQ(a->getInteger("AnimState"), 3);
  EXPECT_FALSE(a->getBool("Attack"));
}

TEST(Animator, ExitTimeHoldsTheTransitionUntilTheStateHasPlayedThatFar) {
  Rig r;
  auto* a = r.object->addComponent<Animator>();
  a->states = {state("Intro", 1), state("Idle", 1, true)};
  // With no conditions, the exit time alone decides. It is in normalised time, so 1 means the
  // whole of Intro: 60 frames of its one second.
  a->transitions = {transition("Intro", "Idle", {}, true, 1)};
  a->defaultState = "Intro";
  r.frames(59);
  EXPECT_EQ(a->currentStateName(), "Intro");
  r.frames(1);
  EXPECT_EQ(a->currentStateName(), "Idle");
  // The new state starts at 0 in the frame that switches; that frame adds nothing to its time.
  EXPECT_FLOAT_EQ(a->normalisedTime(), 0);
}

TEST(Animator, InALoopingStateTheExitTimeComesRoundOncePerLoop) {
  Rig r;
  auto* a = r.object->addComponent<Animator>();
  a->parameters = {parameter("Go", Type::Bool)};
  a->states = {state("Loop", 1, true), state("Out")};
  // The mark at 0.5 returns at 1.5, 2.5 and so on. The frame has to reach a mark while Go is set;
  // being beyond one is not enough, or the machine would leave on the first frame after Go is set,
  // at about 0.72.
  a->transitions = {transition("Loop", "Out", {when("Go", Mode::If)}, true, 0.5f)};
  a->defaultState = "Loop";
  r.frames(42);  // normalised 0.7: the 0.5 mark has gone by with Go unset
  a->setBool("Go", true);
  r.frames(47);  // 1.483
  EXPECT_EQ(a->currentStateName(), "Loop");
  r.frames(1);  // 1.5
  EXPECT_EQ(a->currentStateName(), "Out");
}

TEST(Animator, TransitionWithDurationCrossFadesThenSwitches) {
  Rig r;
  auto* a = r.object->addComponent<Animator>();
  a->parameters = {parameter("Run", Type::Bool)};
  a->states = {state("Walk", 1, true), state("Run", 1, true)};
  // The last argument is the fade's length in seconds: 0.25 s is 15 frames. The exit time before
  // it is switched off by the false.
  a->transitions = {transition("Walk", "Run", {when("Run", Mode::If)}, false, 1, 0.25f)};
  a->defaultState = "Walk";
  a->setBool("Run", true);
  // This frame starts the fade without advancing it. Until the fade ends the current state is
  // still the source, and the destination is read through nextStateName.
  r.frames(1);
  EXPECT_TRUE(a->isInTransition());
  EXPECT_EQ(a->currentStateName(), "Walk");
  EXPECT_EQ(a->nextStateName(), "Run");
  // 14/60 = 0.233 s, one frame short of the end.
  r.frames(14);
  EXPECT_TRUE(a->isInTransition());
  r.frames(1);  // 0.25 s of fading
  EXPECT_FALSE(a->isInTransition());
  EXPECT_EQ(a->currentStateName(), "Run");
  EXPECT_NEAR(a->normalisedTime(), 0.25, 1e-4);  // it played during the fade
}

// What a skeleton is posed from: each state at its own normalised time, and how far the fade
// has come. At 60 frames a second over a 0.25-second fade: taken in frame 1 (Walk at 1/60),
// after 6 more frames Walk is at 7/60 s, Run at 6/60 s and the fade 6/60 / 0.25 = 0.4 along.
TEST(Animator, PlaybackShowsBothStatesAndTheFadesWeight) {
  Rig r;
  auto* a = r.object->addComponent<Animator>();
  a->parameters = {parameter("Run", Type::Bool)};
  // The lengths differ on purpose for the sums below: the same seconds give different normalised
  // times in Walk and Run, so a mix-up of the two states' clocks would show.
  a->states = {state("Walk", 2, true), state("Run", 0.5f, true)};
  a->transitions = {transition("Walk", "Run", {when("Run", Mode::If)}, false, 1, 0.25f)};
  a->defaultState = "Walk";
  r.frames(1);
  platform::AnimatorPlayback p = a->playback();
  ASSERT_TRUE(p.state);
  EXPECT_EQ(p.state->name, "Walk");
  EXPECT_NEAR(p.normalised, (1.0 / 60) / 2, 1e-6);
  // Outside a fade there is no next state; it must be tested before its name is read.
  EXPECT_FALSE(p.next);
  a->setBool("Run", true);
  // The frame that takes the transition still moves Walk on, while Run and the fade both start
  // from 0.
  r.frames(1);
  r.frames(6);
  p = a->playback();
  ASSERT_TRUE(p.next);
  EXPECT_EQ(p.state->name, "Walk");
  EXPECT_EQ(p.next->name, "Run");
  // Walk has played 8 frames: one before Run was set, one that took the transition and six of the
  // fade, 8/60 s over its 2 s = 0.067. Run has played the six alone, 0.1 s over 0.5 s = 0.2, and
  // the fade stands at 0.1/0.25 = 0.4.
  EXPECT_NEAR(p.normalised, (8.0 / 60) / 2, 1e-5);
  EXPECT_NEAR(p.nextNormalised, (6.0 / 60) / 0.5, 1e-5);
  EXPECT_NEAR(p.nextWeight, (6.0 / 60) / 0.25, 1e-5);
  // 6 + 9 = 15 frames, the full 0.25 s: Run becomes the current state and the next one is empty
  // again.
  r.frames(9);  // the fade is over
  p = a->playback();
  EXPECT_EQ(p.state->name, "Run");
  EXPECT_FALSE(p.next);
}

TEST(Animator, AnyStateTransitionsComeFirstAndMayBeKeptFromRestartingTheirState) {
  Rig r;
  auto* a = r.object->addComponent<Animator>();
  // Walk is true by default, so on the first frame the transitions to Walk and to Die both hold.
  // Die must win although its transition is listed second.
  a->parameters = {parameter("Dead", Type::Bool), parameter("Walk", Type::Bool, 1)};
  a->states = {state("Idle", 1, true), state("Walk", 1, true), state("Die")};
  a->transitions = {transition("Idle", "Walk", {when("Walk", Mode::If)}),
                    transition("Any", "Die", {when("Dead", Mode::If)})};
  // Dead is a bool and stays true, so without this the Any transition would hold again in Die and
  // restart it. It is set by index and depends on the order of the list above.
  a->transitions[1].canTransitionToSelf = false;
  a->defaultState = "Idle";
  a->setBool("Dead", true);
  r.frames(1);
  EXPECT_EQ(a->currentStateName(), "Die");
  r.frames(30);
  EXPECT_EQ(a->currentStateName(), "Die");
  // 30 frames of a one-second state; a state restarted each frame would still be near 0.
  EXPECT_NEAR(a->normalisedTime(), 0.5, 1e-4);  // not restarted every frame
}

TEST(Animator, TimeScaleZeroFreezesTimeTransitionsAndEvents) {
  FadeRig r;
  r.animator->setTrigger("FadeOut");
  // One frame enters Fade and 30 play it, which leaves it at 0.5.
  r.frames(31);  // half-way through Fade
  const float before = r.animator->normalisedTime();
  r.engine.setTimeScale(0);
  // Two seconds of frames at normal speed, enough to pass Fade's end event had time been running.
  r.frames(120);
  EXPECT_FLOAT_EQ(r.animator->normalisedTime(), before);
  EXPECT_TRUE(r.probe->calls.empty());
  // A trigger set while time stands still is kept, not lost: it moves the machine on the first
  // frame after the time scale returns to 1.
  r.animator->setTrigger("FadeOut");
  r.frames(10);
  EXPECT_EQ(r.animator->currentStateName(), "Fade");
  r.engine.setTimeScale(1);
  r.frames(1);
  EXPECT_EQ(r.animator->currentStateName(), "Gone");
}

TEST(Animator, PlayJumpsToAStateAndUnknownNamesOnlyWarn) {
  FadeRig r;
  // The second argument is the normalised time to start from, so half of Fade is skipped and its
  // end lies 30 frames away.
  r.animator->play("Fade", 0.5f);
  EXPECT_EQ(r.animator->currentStateName(), "Fade");
  EXPECT_FLOAT_EQ(r.animator->normalisedTime(), 0.5f);
  r.animator->play("Nowhere");
  // Names are matched with their case: "Fadeout" is not the "FadeOut" parameter. The call is made
  // twice to show that the warning comes once.
  r.animator->setTrigger("Fadeout");
  r.animator->setTrigger("Fadeout");
  // A refused call must not set the trigger either; if it did, Fade would give way to Gone in the
  // frames below.
  r.animator->setInteger("FadeOut", 2);  // a trigger, not an integer
  // Reading an unknown float gives 0, so callers need no check of their own.
  EXPECT_EQ(r.animator->getFloat("Speed"), 0.0f);
  r.frames(30);
  EXPECT_EQ(r.animator->currentStateName(), "Fade");
  const Log& log = r.engine.log();
  EXPECT_TRUE(
      log.contains("Warning: Animator on '/Model': play(\"Nowhere\"): no such state; "
                   "nothing changes"));
  EXPECT_TRUE(
      log.contains("Warning: Animator on '/Model': setTrigger(\"Fadeout\"): no such "
                   "parameter; nothing changes"));
  EXPECT_TRUE(
      log.contains("Warning: Animator on '/Model': setInteger(\"FadeOut\"): the parameter "
                   "is of type Trigger; nothing changes"));
  // The quoted spelling with the small "o" picks out the setTrigger warning; the setInteger
  // warning quotes "FadeOut" and is not counted.
  const auto count = std::count_if(log.lines().begin(), log.lines().end(), [](const LogLine& l) {
    return l.text.find("\"Fadeout\"") != std::string::npos;
  });
  EXPECT_EQ(count, 1);  // once per name, not once per call
  // Playing from the middle still reaches the end event: 0.5 + 30/60 = 1.
  EXPECT_EQ(r.probe->calls, std::vector<std::string>{"OnFadeComplete()"});
}

// The machine is filled through the class's field table, with records for the structures and names
// for the enumerations, then copied from a template. This covers the conversion of the records as
// well as the copying.
TEST(Animator, LevelDataArriveAsRecordsAndCopiesStartFresh) {
  Rig r;
  const ClassInfo* info = ClassRegistry::instance().find("Animator");
  ASSERT_NE(info, nullptr);
  GameObject& tmpl = r.engine.createTemplate("NpcModel");
  Component* c = tmpl.addComponent(ClassRegistry::instance().create("Animator", nullptr));
  auto rec = [](ValueRecord fields) { return Value(std::move(fields)); };
  info->field("parameters")
      ->set(c,
            Value(ValueList{rec({{"name", "AnimState"}, {"type", "Int"}, {"defaultValue", 0}})}));
  info->field("states")->set(
      c, Value(ValueList{rec({{"name", "Stand"}, {"length", 1.0}, {"loop", true}}),
                         rec({{"name", "Walk"}, {"length", 0.8}, {"loop", true}})}));
  info->field("transitions")
      ->set(c, Value(ValueList{rec({{"from", "Any"},
                                    {"to", "Walk"},
                                    {"canTransitionToSelf", false},
                                    {"conditions", ValueList{rec({{"parameter", "AnimState"},
                                                                  {"mode", "Equals"},
                                                                  {"threshold", 1}})}}})}));
  info->field("defaultState")->set(c, Value("Stand"));
  // An empty message means the data are sound.
  EXPECT_EQ(info->validate(*c), "");
  GameObject* copy = r.engine.instantiate(tmpl, Vec3{}, Quat{});
  auto* a = copy->getComponent<Animator>();
  ASSERT_NE(a, nullptr);
  // The copy is already in its default state before a frame has run.
  EXPECT_EQ(a->currentStateName(), "Stand");
  // The parameter came from a record too: were its type or the condition's mode misread, the copy
  // would not reach Walk.
  a->setInteger("AnimState", 1);
  r.frames(1);
  EXPECT_EQ(a->currentStateName(), "Walk");
}

TEST(Animator, LevelDataChecksNameWhatIsWrong) {
  // One way to spoil a sound machine and the exact message it must give. Messages name a
  // transition by its index and ends, after the spoiling: "Idle -> Runn", not "Idle -> Run".
  struct Case {
    const char* name;
    std::function<void(Animator&)> spoil;
    std::string message;  // "" : sound
  };
  const Case cases[] = {
      {"sound", [](Animator&) {}, ""},
      {"unknown destination", [](Animator& a) { a.transitions[0].to = "Runn"; },
       "Animator: transition 0 (Idle -> Runn) goes to unknown state 'Runn'"},
      {"unknown source", [](Animator& a) { a.transitions[0].from = "Idel"; },
       "Animator: transition 0 (Idel -> Run) starts from unknown state 'Idel'"},
      {"unknown parameter", [](Animator& a) { a.transitions[0].conditions[0].parameter = "Sped"; },
       "Animator: transition 0 (Idle -> Run) tests unknown parameter 'Sped'"},
      {"mode not fitting a float",
       [](Animator& a) { a.transitions[0].conditions[0].mode = Mode::Equals; },
       "Animator: transition 0 (Idle -> Run) tests Float parameter 'Speed' with mode Equals"},
      {"mode not fitting a trigger",
       [](Animator& a) { a.transitions[1].conditions[0].mode = Mode::IfNot; },
       "Animator: transition 1 (Any -> Idle) tests Trigger parameter 'Stop' with mode IfNot"},
      {"default state missing", [](Animator& a) { a.defaultState.clear(); },
       "Animator: defaultState is missing (the machine has 2 states)"},
      {"default state unknown", [](Animator& a) { a.defaultState = "Sleep"; },
       "Animator: defaultState 'Sleep' is not one of its states"},
      {"state twice", [](Animator& a) { a.states[1].name = "Idle"; },
       "Animator: state 'Idle' is declared twice"},
      {"neither conditions nor exit time", [](Animator& a) { a.transitions[0].conditions.clear(); },
       "Animator: transition 0 (Idle -> Run) has neither conditions nor an exit time, so it would "
       "be taken every frame"},
      // Int parameters read their numbers rounded to 32-bit integers: 2^31 does not fit, -2^31
      // does.
      {"int default beyond 32 bits",
       [](Animator& a) {
         // 2^31 is one more than the largest 32-bit integer, 2147483647, and a float holds it
         // exactly, so the case sits right on the limit.
         a.parameters.push_back(parameter("AnimState", Type::Int, 2147483648.0f));
       },
       "Animator: Int parameter 'AnimState' has a default that does not fit 32 bits"},
      {"int threshold beyond 32 bits",
       [](Animator& a) {
         a.parameters.push_back(parameter("AnimState", Type::Int));
         // The parameter is added first; otherwise the condition would name an unknown parameter
         // and be reported for that instead of its threshold.
         a.transitions[0].conditions.push_back(when("AnimState", Mode::Equals, 3e9f));
       },
       "Animator: transition 0 (Idle -> Run) tests Int parameter 'AnimState' against a threshold "
       "that does not fit 32 bits"},
      {"int threshold at the bottom of 32 bits",
       [](Animator& a) {
         // -2^31 is the lowest 32-bit integer, so both the default and the threshold fit and the
         // expected message is empty.
         a.parameters.push_back(parameter("AnimState", Type::Int, -2147483648.0f));
         a.transitions[0].conditions.push_back(when("AnimState", Mode::Greater, -2147483648.0f));
       },
       ""},
  };
  registerClasses();
  const ClassInfo* info = ClassRegistry::instance().find("Animator");
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(info->validate);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The animator stands alone, with no object or engine: the check needs nothing but its data.
    // It is built anew for each case, so one case's damage does not reach the next.
    Animator a;
    a.parameters = {parameter("Speed", Type::Float), parameter("Stop", Type::Trigger)};
    a.states = {state("Idle"), state("Run")};
    // The cases reach into these by position: transition 0 tests the float, transition 1 the
    // trigger. Reordering them would break both the spoilers and the indices in the messages.
    a.transitions = {transition("Idle", "Run", {when("Speed", Mode::Greater, 0.1f)}),
                     transition("Any", "Idle", {when("Stop", Mode::If)})};
    a.defaultState = "Idle";
    c.spoil(a);
    // The whole text is compared, so a single message must come back. "state twice" shows the
    // precedence: renaming Run also leaves transition 0 without its destination, yet the duplicate
    // is what is reported.
    EXPECT_EQ(info->validate(a), c.message);
  }
}
