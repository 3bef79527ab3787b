// Input scripts: the parser's timing rules and errors, and the player's steps and
// expectations against a running engine.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/script/script_player.h"

using namespace platform;
using namespace platform::script;

namespace {

// Parses a script that is meant to be valid. A refusal is recorded as a test failure with the
// parser's own message and an empty Script comes back, because a function that returns a value
// cannot use ASSERT. Callers that index into the steps therefore check their number first.
Script parse(const std::string& text) {
  ScriptError error;
  auto s = parseScript(text, "t.txt", &error);
  EXPECT_TRUE(s) << error.toString();
  return s ? *s : Script{};
}

}  // namespace

// Walks one script through the parser's clock. `at` sets the time, `wait` moves it on, and a line
// without a time takes over the current one. The clock starts at 1.5 s, which is frame 90 at 60
// frames a second, and the wait brings it to 2.0 s, frame 120.
TEST(InputScript, TimesFollowAtWaitAndHold) {
  const Script s = parse(
      "# comment\n"
      "at 1.5 press Use\n"
      "release Use   # same time as the line before\n"
      "wait 0.5\n"
      "hold \"Fire Button\" 0.25\n"
      "at frame 10 tap P\n"
      "wait frames 2\n"
      "axis \"Mouse Scroll Wheel\" -0.5\n"
      "at end expect scene level1\n");
  // Nine lines give seven steps: the comment and the two waits leave none, while the hold leaves
  // two, a press and a release. The check is fatal because the lines below index up to steps[6].
  ASSERT_EQ(s.steps.size(), 7u);
  const double fps = 60;
  EXPECT_EQ(stepFrame(s.steps[0], fps), 90);
  EXPECT_EQ(stepFrame(s.steps[1], fps), 90);
  EXPECT_EQ(s.steps[2].kind, StepKind::Press);
  EXPECT_EQ(s.steps[2].words[0], "Fire Button");
  EXPECT_EQ(stepFrame(s.steps[2], fps), 120);
  EXPECT_EQ(s.steps[3].kind, StepKind::Release);  // the hold's release
  // The hold starts at 2.0 s and lasts 0.25 s, so its release is due at 2.25 * 60 = 135.
  EXPECT_EQ(stepFrame(s.steps[3], fps), 135);
  // `at frame` replaces the time in seconds instead of adding to it, and may go back: frame 10
  // follows a step due at 135. The steps stay in the order of the text, not of their frames.
  EXPECT_EQ(stepFrame(s.steps[4], fps), 10);
  // Frame 10 plus the two frames waited. A wait in frames builds on a time given in frames just as
  // one in seconds builds on seconds.
  EXPECT_EQ(stepFrame(s.steps[5], fps), 12);
  EXPECT_EQ(s.steps[5].number, -0.5f);
  EXPECT_TRUE(s.steps[6].atEnd);
  EXPECT_EQ(s.steps[6].line, 9);
}

// One script the parser must refuse, with the line it must blame and a fragment of the message it
// must give.
struct BadLine {
  const char* name;
  // A std::string rather than a C string, so that the NulByte case can carry a zero in the middle.
  // Its length of 12 is passed by hand: six characters for the first line with its newline, then
  // `tap `, the zero and `Q`.
  std::string text;
  int line;
  std::string says;
};

class InputScriptRefuses : public testing::TestWithParam<BadLine> {};

// Checks the refusal, its line number, the fragment of the message, and the `file:line: ` prefix
// of the printed form.
TEST_P(InputScriptRefuses, WithLineAndReason) {
  ScriptError error;
  EXPECT_FALSE(parseScript(GetParam().text, "t.txt", &error));
  EXPECT_EQ(error.line, GetParam().line);
  EXPECT_NE(error.message.find(GetParam().says), std::string::npos) << error.toString();
  // rfind with position 0 can match at the very start alone, so a result of 0 means that the text
  // begins with this prefix.
  EXPECT_EQ(error.toString().rfind("t.txt:" + std::to_string(GetParam().line) + ": ", 0), 0u);
}

// Several cases sit just past a limit. 2147483648 is one more than a signed 32-bit integer holds,
// and 4294967297 is 2^32 + 1, which would pass for 1 if it were cut to 32 bits. 1e39 exceeds the
// largest float, about 3.4e38. A hold of 1 s from 999999999.5 starts within 1e9 but ends at
// 1000000000.5, so the release has to be checked as well as the start.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputScriptRefuses,
    testing::Values(
        BadLine{"UnknownCommand", "press Use\njump\n", 2, "unknown command \"jump\""},
        BadLine{"MissingArgument", "hold Use\n", 1, "expected: hold BUTTON SECONDS"},
        BadLine{"NegativeTime", "at -1 press Use\n", 1, "zero or more"},
        BadLine{"NotANumber", "at soon press Use\n", 1, "a time in seconds"},
        BadLine{"InfiniteTime", "at inf press Use\n", 1, "a time in seconds"},
        BadLine{"NoCommandAfterTime", "at 2\n", 1, "a command after the time"},
        BadLine{"PathWithoutSlash", "activate Door\n", 1, "an object path"},
        BadLine{"UnclosedQuote", "expect log \"never\n", 1, "not closed"},
        BadLine{"UnknownExpectation", "expect happy /A\n", 1, "unknown expectation"},
        BadLine{"PrefValueNotANumber", "expect pref Key lots\n", 1, "a number"},
        BadLine{"WaitAfterEnd", "at end wait 1\n", 1, "after the end"},
        BadLine{"BadFrame", "at frame -3 tap P\n", 1, "a frame number"},
        BadLine{"NulByte", std::string("tap P\ntap \0Q\n", 12), 2, "NUL"},
        BadLine{"LookWithoutPitch", "look 90\n", 1, "expected: look YAW PITCH"},
        BadLine{"LookNotANumber", "look left 0\n", 1, "a yaw in degrees"},
        BadLine{"ScreenshotWithoutFile", "screenshot\n", 1, "expected: screenshot FILE"},
        BadLine{"ScreenshotOfTwoFiles", "screenshot a.png b.png\n", 1, "expected: screenshot FILE"},
        // A release due 6.7e82 s on: a frame number no integer can hold.
        BadLine{"HoldBeyondTheLatestTime", "hold Use 6.7e82\n", 1, "beyond 1e9"},
        BadLine{"HoldEndingPastTheLatestTime", "at 999999999.5 hold Use 1\n", 1, "beyond 1e9"},
        BadLine{"PrefIntegerBeyond32Bits", "pref level 2147483648\n", 1,
                "an integer that fits 32 bits"},
        BadLine{"PrefIntegerBelow32Bits", "pref level -2147483649\n", 1,
                "an integer that fits 32 bits"},
        BadLine{"PrefFloatBeyondTheFloatRange", "pref MusicVolume 1e39\n", 1, "float range"},
        BadLine{"ExpectedPrefBeyond32Bits", "expect pref level 4294967297\n", 1, "fits 32 bits"},
        BadLine{"TeleportBeyondTheFloatRange", "teleport /A 1e39 0 0\n", 1, "float range"},
        BadLine{"TraceOfNothingKnown", "trace /A speed\n", 1, "Class.field"},
        BadLine{"SetWithoutValue", "set /A Guard.walkSpeed\n", 1,
                "expected: set /PATH Class.field VALUE"},
        BadLine{"PositionWithTwoNumbers", "expect position /A 1 2\n", 1,
                "expected: expect position /PATH X Y Z [TOLERANCE]"},
        BadLine{"NegativeTolerance", "expect rotation /A 0 90 0 -1\n", 1, "zero or more"},
        BadLine{"ToleranceBeyondTheFloatRange", "expect position /A 0 0 0 1e39\n", 1,
                "float range"},
        BadLine{"PointerOfNoKind", "pointer press 1 2\n", 1, "down, up or move"},
        BadLine{"PointerWithoutY", "pointer down 1\n", 1, "expected: pointer down|up|move X Y"}),
    [](const auto& info) { return std::string(info.param.name); });

// Keeps the error message complete: a kind of expectation that the message does not list fails
// here by name.
TEST(InputScript, TheUnknownExpectationMessageNamesEveryKind) {
  ScriptError error;
  EXPECT_FALSE(parseScript("expect happy /A\n", "t.txt", &error));
  // The kinds docs/script-format.md lists.
  for (const char* kind : {"active", "inactive", "log", "no-log", "scene", "pref", "text", "gui",
                           "no-gui", "missing", "interactable", "locked", "field", "position",
                           "rotation", "local-position", "local-rotation"}) {
    // The space in front and the comma behind make the match a whole word; without the space,
    // `log` would be found inside `no-log` and `position` inside `local-position`.
    // `local-rotation` is looked for without a comma because it closes the list.
    EXPECT_NE(error.message.find(std::string(" ") + kind +
                                 (std::string(kind) == "local-rotation" ? "" : ",")),
              std::string::npos)
        << kind << " missing from: " << error.message;
  }
}

// A step's frame is its seconds times the frame rate plus its extra frames. Both the product and
// the sum can leave the 64-bit range, and converting too large a double to an integer is undefined
// in C++, so the result has to be clamped before that happens.
TEST(InputScript, StepFramesSaturateInsteadOfOverflowing) {
  Step far;
  far.seconds = 1e300;
  EXPECT_EQ(stepFrame(far, 60), INT64_MAX - 1) << "later than anything, never \"at end\"";
  Step late;
  late.seconds = 1;
  // Here the product is small and the sum is what overflows: 60 + (INT64_MAX - 10) would pass the
  // maximum by 50.
  late.frames = INT64_MAX - 10;
  EXPECT_EQ(stepFrame(late, 60), INT64_MAX - 1);
  Step soon;
  soon.seconds = 0.5;
  soon.frames = 3;
  // The ordinary case, which clamping must leave alone: 0.5 * 60 + 3 = 33.
  EXPECT_EQ(stepFrame(soon, 60), 33);
}

namespace {

// Notes the frame in which a component's update() sees a button or key change, which is what a
// script's press has to achieve.
class Watcher : public Component {
 public:
  // Borrowed from the test, which has to set it before the first input arrives: update() writes
  // through it without a null check.
  std::vector<std::string>* seen = nullptr;
  void update() override {
    if (engine().input().buttonDown("Use"))
      seen->push_back("Use down " + std::to_string(engine().time().frameCount));
    if (engine().input().buttonUp("Use"))
      seen->push_back("Use up " + std::to_string(engine().time().frameCount));
    if (engine().input().keyDown("P"))
      seen->push_back("P " + std::to_string(engine().time().frameCount));
  }
};

// An engine together with the script player that drives it, and the lines the player said. The
// player is declared after the engine it is built on, so it is destroyed first. The struct stays
// an aggregate: tests that need a configured engine pass one in braces.
struct ScriptRun {
  Engine engine;
  std::vector<std::string> timeline;
  std::optional<ScriptPlayer> player;
  // Plays a script over the given number of frames and returns the first outcome other than
  // Continue, or else what finish() says. Only a run that gets through every frame reaches
  // finish(), so a stop or a failure leaves the closing steps undone.
  ScriptPlayer::Outcome play(const std::string& text, std::int64_t frames) {
    player.emplace(engine, parse(text), 60.0);
    const auto say = [this](const std::string& l) { timeline.push_back(l); };
    // beforeFrame() is called once more than runFrame(). With 3 frames it gets 0, 1, 2 and 3, so
    // steps due at frame 3 still run and see the result of the third frame.
    for (std::int64_t f = 0; f <= frames; ++f) {
      const auto o = player->beforeFrame(f, say);
      if (o != ScriptPlayer::Outcome::Continue) return o;
      if (f < frames) engine.runFrame(1.0 / 60);
    }
    return player->finish(say);
  }
};

}  // namespace

TEST(ScriptPlayer, StepsReachTheFrameTheyAreDueIn) {
  // Covers input, object steps and expectations in one script. Steps due in the same frame run in
  // the order written: at frame 4 the door is found inactive before the next line activates it.
  ScriptRun r;
  std::vector<std::string> seen;
  GameObject& door = r.engine.createObject("Door");
  r.engine.createObject("Watcher").addComponent<Watcher>()->seen = &seen;
  r.engine.createObject("Target").setPosition({0, 0, 10});
  // The hold lasts 0.05 * 60 = 3 frames, so its release is due at frame 5. It stands before the
  // tap in the list of steps, yet the tap at frame 3 must not wait for it.
  const auto outcome = r.play(
      "at frame 2 hold Use 0.05\n"
      "at frame 3 tap P\n"
      "teleport /Watcher 1 2 3\n"
      "face /Watcher /Target\n"
      "deactivate /Door\n"
      "at frame 4 expect inactive /Door\n"
      "activate /Door\n"
      "at end expect active /Door\n",
      10);
  EXPECT_EQ(outcome, ScriptPlayer::Outcome::Continue);
  // Steps due before frame N+1 are seen in frame N+1 (frame counts start at 1).
  EXPECT_EQ(seen, (std::vector<std::string>{"Use down 3", "P 4", "Use up 6"}));
  GameObject* w = r.engine.findPath("/Watcher");
  EXPECT_EQ(w->position().y, 2);
  // The way from (1, 2, 3) to the target is (-1, -2, 7), whose length is the root of 54, about
  // 7.35. Forward is a unit vector, hence the division below.
  const float len = std::sqrt(1.f + 4.f + 49.f);  // toward (0, 0, 10) from (1, 2, 3)
  EXPECT_NEAR(w->forward().x, -1 / len, 1e-4);
  EXPECT_NEAR(w->forward().y, -2 / len, 1e-4);
  EXPECT_NEAR(w->forward().z, 7 / len, 1e-4);
  EXPECT_TRUE(door.activeSelf());
  // The player repeats each step it carries out, as written, after the word `script`.
  EXPECT_EQ(r.timeline.front(), "script at frame 2 hold Use 0.05");
}

namespace {
// Writes down the pointer events of each frame.
struct PointerWatcher : Component {
  std::vector<std::string>* seen = nullptr;
  void update() override {
    // A frame may bring several pointer events or none, so each gets its own line and a quiet
    // frame leaves no trace.
    for (const PointerEvent& p : engine().input().pointerEvents()) {
      const char* kind = p.kind == PointerEvent::Kind::Down ? "down"
                         : p.kind == PointerEvent::Kind::Up ? "up"
                                                            : "move";
      // std::to_string writes floating-point numbers with six decimals, which is why the expected
      // lines read 10.500000.
      seen->push_back(std::to_string(engine().time().frameCount) + " " + kind + " " +
                      std::to_string(p.x) + " " + std::to_string(p.y));
    }
  }
};
}  // namespace

// A press held over several frames, as a window's mouse gives it, replays frame for frame.
TEST(ScriptPlayer, PointerStepsPressMoveAndReleaseInTheirOwnFrames) {
  ScriptRun r;
  std::vector<std::string> seen;
  r.engine.createObject("Watcher").addComponent<PointerWatcher>()->seen = &seen;
  EXPECT_EQ(r.play("at frame 1 pointer down 10.5 20\n"
                   "at frame 2 pointer move 11 21.25\n"
                   "at frame 4 pointer up 12 22\n",
                   6),
            ScriptPlayer::Outcome::Continue);
  // Frame 4 is missing on purpose: between the move and the release the pointer is held still, and
  // that must not produce an event.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"2 down 10.500000 20.000000", "3 move 11.000000 21.250000",
                                      "5 up 12.000000 22.000000"}));
}

namespace {
// Two scenes of one object each, named after the scene.
class TwoScenes : public SceneSource {
 public:
  // Returns a reference to the member, so the list lives as long as the source does.
  const std::vector<std::string>& buildList() const override { return list_; }
  // Builds whatever name it is given and always succeeds. A refusal of an unknown scene must
  // therefore come from the build list and not from here.
  bool build(Engine& engine, const std::string& name, std::string*) override {
    engine.createObject("In " + name);
    return true;
  }

 private:
  std::vector<std::string> list_{"first", "second"};
};
}  // namespace

// A restart or a scene switch of the window's play mode, replayed: the scene loads at once,
// before the next frame, as the play mode loaded it.
TEST(ScriptPlayer, LoadStepsLoadAtOnceAndAnUnknownSceneFailsTheStep) {
  ScriptRun r;
  r.engine.setSceneSource(std::make_shared<TwoScenes>());
  ASSERT_TRUE(r.engine.loadSceneNow("first"));
  // The expectations take over frame 3 from the load, and no frame runs in between. They pass only
  // if the new scene is in place, and the old one's object gone, by the time the load step
  // returns. The quotes are needed because the object names contain a space.
  EXPECT_EQ(r.play("at frame 3 load second\n"
                   "expect scene second\n"
                   "expect active \"/In second\"\n"
                   "expect missing \"/In first\"\n",
                   5),
            ScriptPlayer::Outcome::Continue);
  ScriptRun bad;
  bad.engine.setSceneSource(std::make_shared<TwoScenes>());
  EXPECT_EQ(bad.play("at frame 1 load third\n", 3), ScriptPlayer::Outcome::Failed);
  EXPECT_NE(bad.player->failure().find("scene 'third' is not in the build list"), std::string::npos)
      << bad.player->failure();
}

TEST(ScriptPlayer, AFailedExpectationNamesTheLineWhatWasExpectedAndWhatWasFound) {
  struct Case {
    std::string script;
    std::string failure;
  };
  const std::vector<Case> cases = {
      {"at 0.1 expect inactive /Door\n", "t.txt:1: at 0.1 expect inactive /Door: found active"},
      {"expect active /Window\n", "t.txt:1: expect active /Window: found no object at /Window"},
      {"\nexpect scene level2\n", "t.txt:2: expect scene level2: found scene \"\""},
      {"expect log \"Bye\"\n", "t.txt:1: expect log \"Bye\": found last log line \"Hello\""},
      {"expect pref Score 3\n", "t.txt:1: expect pref Score 3: found the integer 2"},
      {"expect pref Volume 0.5\n", "t.txt:1: expect pref Volume 0.5: found the float 0.250000"},
      {"expect pref Missing 1\n",
       "t.txt:1: expect pref Missing 1: found no value under \"Missing\""},
      {"expect text /HUD/Count \"1/5\"\n",
       "t.txt:1: expect text /HUD/Count \"1/5\": found this run has no UI"},
      {"click-gui \"Play\"\n", "t.txt:1: click-gui \"Play\": found this run has no GUI"},
      {"look 90 0\n", "t.txt:1: look 90 0: found this run has no player view"},
  };
  for (const auto& c : cases) {
    // A new run for each case, since a failed step ends the run it happens in.
    ScriptRun r;
    r.engine.createObject("Door");
    r.engine.log().write("Hello");
    r.engine.prefs().setInt("Score", 2);
    r.engine.prefs().setFloat("Volume", 0.25f);
    // Twenty frames leave room for the step at 0.1 s, which is due at frame 6.
    EXPECT_EQ(r.play(c.script, 20), ScriptPlayer::Outcome::Failed) << c.script;
    EXPECT_EQ(r.player->failure(), c.failure);
  }
}

TEST(ScriptPlayer, LookHandsTheViewToTheRunAndItsRefusalFailsTheStep) {
  ScriptRun r;
  std::vector<std::pair<float, float>> views;
  ScreenHooks hooks;
  hooks.look = [&](float yaw, float pitch, std::string* error) {
    // The comma operator fills in the error first and then returns false. The player puts this
    // text after `found` in its own failure message.
    if (yaw > 360) return *error = "no view that far round", false;
    views.emplace_back(yaw, pitch);
    return true;
  };
  r.player.emplace(r.engine, parse("look 90 -12.5\nat frame 2 look 400 0\n"), 60.0, hooks);
  const auto say = [](const std::string&) {};
  EXPECT_EQ(r.player->beforeFrame(0, say), ScriptPlayer::Outcome::Continue);
  EXPECT_EQ(views, (std::vector<std::pair<float, float>>{{90, -12.5f}}));
  // No engine frame has run and frame 1 was skipped. What is due depends on the frame number
  // handed to beforeFrame(), not on the engine's own count.
  EXPECT_EQ(r.player->beforeFrame(2, say), ScriptPlayer::Outcome::Failed);
  EXPECT_EQ(r.player->failure(), "t.txt:2: at frame 2 look 400 0: found no view that far round");
}

TEST(ScriptPlayer, ScreenshotsGoToTheScreenInTheirFrameAndAreNothingWithoutOne) {
  const std::string script =
      "at frame 2 screenshot \"first shot.png\"\n"
      "at frame 3 screenshot refused.png\n";
  ScriptRun r;
  std::vector<std::pair<std::int64_t, std::string>> shots;
  // Declared outside the loop because the hook captures it by reference: each shot is stored with
  // the frame that beforeFrame() is being called for at that moment.
  std::int64_t frame = 0;
  ScreenHooks hooks;
  hooks.screenshot = [&](const std::string& file, std::string* error) {
    if (file == "refused.png") return *error = "could not write refused.png", false;
    shots.emplace_back(frame, file);
    return true;
  };
  r.player.emplace(r.engine, parse(script), 60.0, hooks);
  const auto say = [](const std::string&) {};
  // Runs the shared counter itself, which stands at 3 when the loop ends and so matches the call
  // made by hand further down.
  for (frame = 0; frame <= 2; ++frame)
    EXPECT_EQ(r.player->beforeFrame(frame, say), ScriptPlayer::Outcome::Continue);
  // Before frame 3, after 2 have run: the picture of the second frame.
  EXPECT_EQ(shots, (std::vector<std::pair<std::int64_t, std::string>>{{2, "first shot.png"}}));
  EXPECT_EQ(r.player->beforeFrame(3, say), ScriptPlayer::Outcome::Failed);
  EXPECT_EQ(r.player->failure(),
            "t.txt:2: at frame 3 screenshot refused.png: found could not write refused.png");

  // A headless run has no screen: the same script plays through.
  ScriptRun headless;
  // A missing screenshot hook is not an error: the step is written to the timeline and passes.
  // That differs from `look`, which fails when the run has no view to turn.
  EXPECT_EQ(headless.play(script, 5), ScriptPlayer::Outcome::Continue);
  EXPECT_EQ(headless.timeline.back(), "script at frame 3 screenshot refused.png");
}

TEST(ScriptPlayer, PassingExpectationsAndStop) {
  ScriptRun r;
  r.engine.createObject("Door");
  r.engine.prefs().setInt("Score", 3);
  r.engine.prefs().setFloat("Volume", 0.5f);
  r.engine.log().write("Level complete, score 3");
  // The expectation at frame 6 would fail, as the door is active, so the outcome Stop also proves
  // that nothing after the stop was played. The log check passes on a part of the line.
  EXPECT_EQ(r.play("expect pref Score 3\nexpect pref Volume 0.5\nexpect log \"complete\"\n"
                   "at frame 5 stop\nat frame 6 expect inactive /Door\n",
                   10),
            ScriptPlayer::Outcome::Stop);
  // The stop came before the sixth frame ran, so exactly five are counted.
  EXPECT_EQ(r.engine.time().frameCount, 5u);
}

namespace {

// A component with one operation that counts its effect, so a test can tell that the call arrived
// and with which number.
class Lever : public Component {
 public:
  int pulls = 0;
  void Pull(int times) { pulls += times; }
  // The registered name is what a script writes after the class name, as in `Lever.Pull`. The word
  // after it is converted to the method's int parameter.
  static void describe(ClassBuilder<Lever>& c) { c.op("Pull", &Lever::Pull); }
};

}  // namespace

TEST(ScriptPlayer, CallsOperationsPresetsTheStoreAndChecksWhatIsGoneAndWhatIsShown) {
  // Declared before the run because the engine's configuration holds a pointer to it: locals are
  // destroyed in reverse order, so the registry outlives the engine.
  ClassRegistry registry;
  registry.add<Lever>("Lever");
  EngineConfig config;
  config.registry = &registry;
  ScriptRun r{Engine(std::move(config)), {}, {}};
  GameObject& lever = r.engine.createObject("Lever");
  Lever* l = static_cast<Lever*>(lever.addComponent(registry.create("Lever", nullptr)));
  r.engine.createObject("Crate");
  bool usable = false;
  ScreenHooks hooks;
  // The empty entry stands for a label without text. The failure message expected below leaves it
  // out and lists the other text alone.
  hooks.guiTexts = [] { return std::vector<std::string>{"", "Collected 1/3 Pages"}; };
  // The three answers a path can have: no value for no control there, false for a locked one and
  // true for one that can be used. `/Quit` gets the first, so even `expect locked` fails for it.
  hooks.uiInteractable = [&](const std::string& p) -> std::optional<bool> {
    if (p != "/Play") return std::nullopt;
    return usable;
  };
  // Whether a preference is stored as an integer or a float follows from how its value is written:
  // 4 against 0.5. The check for the crate waits until frame 1, while a path that was never there
  // counts as missing too.
  r.player.emplace(r.engine,
                   parse("call /Lever Lever.Pull 3\n"
                         "pref level 4\n"
                         "pref MusicVolume 0.5\n"
                         "destroy /Crate\n"
                         "expect gui \"Collected 1/3 Pages\"\n"
                         "expect locked /Play\n"
                         "at frame 1 expect missing /Crate\n"
                         "expect pref level 4\n"
                         "expect pref MusicVolume 0.5\n"
                         "expect missing /Nowhere\n"),
                   60.0, hooks);
  const auto say = [](const std::string&) {};
  ASSERT_EQ(r.player->beforeFrame(0, say), ScriptPlayer::Outcome::Continue) << r.player->failure();
  // A destroyed object lives until the end of the frame, so one has to run before the crate can be
  // missing.
  r.engine.runFrame(1.0 / 60);
  ASSERT_EQ(r.player->beforeFrame(1, say), ScriptPlayer::Outcome::Continue) << r.player->failure();
  EXPECT_EQ(l->pulls, 3);

  const std::vector<std::pair<std::string, std::string>> failures = {
      {"expect missing /Lever\n", "t.txt:1: expect missing /Lever: found an active object"},
      {"expect gui \"Done\"\n",
       "t.txt:1: expect gui \"Done\": found GUI texts \"Collected 1/3 Pages\""},
      {"expect interactable /Play\n", "t.txt:1: expect interactable /Play: found locked"},
      {"expect locked /Quit\n",
       "t.txt:1: expect locked /Quit: found no UI button or slider at /Quit"},
      {"call /Lever Lever.Push\n",
       "t.txt:1: call /Lever Lever.Push: found Lever has no operation Push"},
      {"call /Lever Door.Open\n", "t.txt:1: call /Lever Door.Open: found /Lever has no Door"},
  };
  for (const auto& [text, failure] : failures) {
    // The same engine serves all these cases, as none of them changes it. The scripts give no time
    // and are due at frame 0, yet the first call is for frame 1: overdue steps are played, not
    // dropped.
    r.player.emplace(r.engine, parse(text), 60.0, hooks);
    EXPECT_EQ(r.player->beforeFrame(1, say), ScriptPlayer::Outcome::Failed) << text;
    EXPECT_EQ(r.player->failure(), failure);
  }
}

namespace {

enum class Pace { Walk, Run };

}  // namespace

// Gives scripts the words for the enum's values, in the order of the enumerators. A specialization
// has to stand in a namespace that encloses the template, so the unnamed namespace is closed
// around it, and it has to come before Guard::describe makes use of it.
template <>
struct platform::EnumNames<Pace> {
  static constexpr const char* kName = "Pace";
  static constexpr const char* names[] = {"Walk", "Run"};
};

namespace {

// A stand-in for a character with fields, internal state and a two-argument order.
class Guard : public Component {
 public:
  float walkSpeed = 1.5f;
  Vec3 post;
  Pace pace = Pace::Walk;
  ObjectRef watched;
  std::string greeting = "Halt";
  Color badge;
  std::uint32_t sightLayers = 1059841;  // a layer mask: beyond what an int holds when full

  // Sets out what scripts may do with the class: a `field` can be read and set, a `state` can be
  // read but not set, and an `op` can be called. A state may be a data member, like curWayPoint_,
  // or a const method, like ordered().
  static void describe(ClassBuilder<Guard>& c) {
    // An empty string means valid. The test is written as `>= 0`, so a NaN is refused as well,
    // because every ordered comparison with it is false.
    c.validate([](const Guard& g) -> std::string {
       return g.walkSpeed >= 0 ? "" : "walkSpeed must be 0 or more";
     })
        .field("walkSpeed", &Guard::walkSpeed)
        .field("post", &Guard::post)
        .field("pace", &Guard::pace)
        .field("watched", &Guard::watched)
        .field("greeting", &Guard::greeting)
        .field("badge", &Guard::badge)
        .field("sightLayers", &Guard::sightLayers)
        .state("curWayPoint", &Guard::curWayPoint_)
        .state("ordered", &Guard::ordered)
        .op("GoToPosition", &Guard::GoToPosition)
        .op("Greet", &Guard::Greet);
  }
  // Two parameters but four words in a script, since the vector takes three: `4 0 -2 true` sets
  // post to (4, 0, -2) and the pace to Run. Counting up curWayPoint_ also turns ordered() true.
  void GoToPosition(Vec3 position, bool runToPos) {
    post = position;
    pace = runToPos ? Pace::Run : Pace::Walk;
    ++curWayPoint_;
  }
  void Greet(const std::string& text, int times) {
    // The old greeting goes first, so a count of zero or less leaves it empty.
    greeting.clear();
    for (int i = 0; i < times; ++i) greeting += text;
  }
  bool ordered() const { return curWayPoint_ > 0; }

 private:
  int curWayPoint_ = 0;
};

// Moves one metre along x in each of its first four frames; its speed doubles in frame 2.
class Mover : public Component {
 public:
  float speed = 1;
  static void describe(ClassBuilder<Mover>& c) { c.field("speed", &Mover::speed); }
  void update() override {
    const auto frame = engine().time().frameCount;
    if (frame <= 4) gameObject().translate({1, 0, 0});
    if (frame == 2) speed = 2;
  }
};

struct FieldRun : ScriptRun {
  // Static because it runs while the base class is still being built, before there is a FieldRun
  // to call it on. It fills the registry as a side effect. A test that builds several runs on one
  // registry adds both classes again each time, so add() has to accept that.
  static EngineConfig config(ClassRegistry& registry) {
    registry.add<Guard>("Guard");
    registry.add<Mover>("Mover");
    EngineConfig c;
    c.registry = &registry;
    return c;
  }
  // The base, and with it the registration, is complete before the body starts, which lets the
  // body create a Guard by name.
  explicit FieldRun(ClassRegistry& registry) : ScriptRun{Engine(config(registry)), {}, {}} {
    GameObject& guard = engine.createObject("Guard");
    guard.addComponent(registry.create("Guard", nullptr));
    engine.createObject("Door");
    GameObject& parent = engine.createObject("Parent");
    // The parent is both moved and turned, so that the child's local values differ from its world
    // ones and a mix-up of the two cannot pass.
    parent.setPosition({1, 0, 0});
    parent.setEulerAngles({0, 90, 0});
    GameObject& child = engine.createObject("Child", &parent);
    child.setLocalPosition({0, 0, 2});
    child.setLocalEulerAngles({0, 0, 30});
  }
};

}  // namespace

TEST(ScriptPlayer, FieldsAreSetAndCheckedAndOperationsTakeSeveralAndVectorArguments) {
  ClassRegistry registry;
  FieldRun r(registry);
  // Lines without a time stay at frame 0 and run in the order written, so each expectation sees
  // the sets and calls above it. A number beyond those the type needs is a tolerance: 3.05 is
  // accepted for 3 with 0.1. A colour takes four numbers, so its last one is part of the value.
  const auto outcome = r.play(
      "expect field /Guard Guard.walkSpeed 1.5\n"
      "expect field /Guard Guard.curWayPoint 0\n"
      "expect field /Guard Guard.ordered false\n"
      "set /Guard Guard.walkSpeed 2.25\n"
      "set /Guard Guard.post 1 2 3\n"
      "set /Guard Guard.watched /Door\n"
      "set /Guard Guard.badge 1 0.5 0 1\n"
      "expect field /Guard Guard.walkSpeed 2.25\n"
      "expect field /Guard Guard.post 1 2 3\n"
      "expect field /Guard Guard.post 1 2 3.05 0.1\n"
      "expect field /Guard Guard.watched /Door\n"
      "expect field /Guard Guard.badge 1 0.5 0 1\n"
      "expect field /Guard Guard.sightLayers 1059841\n"
      "set /Guard Guard.sightLayers 4294967295\n"
      "expect field /Guard Guard.sightLayers 4294967295\n"
      "call /Guard Guard.GoToPosition 4 0 -2 true\n"
      "call /Guard Guard.Greet \"Stop! \" 2\n"
      "expect field /Guard Guard.post 4 0 -2\n"
      "expect field /Guard Guard.pace Run\n"
      "expect field /Guard Guard.curWayPoint 1\n"
      "expect field /Guard Guard.ordered true\n"
      "expect field /Guard Guard.greeting \"Stop! Stop! \"\n"
      "set /Guard Guard.watched none\n"
      "set /Guard Guard.pace Walk\n"
      "at frame 1 expect field /Guard Guard.watched none\n"
      "expect field /Guard Guard.pace Walk\n",
      3);
  EXPECT_EQ(outcome, ScriptPlayer::Outcome::Continue) << r.player->failure();

  // Covers refused writes, values that differ, unknown names and arguments that do not fit. In
  // `GoToPosition 4 0 true` the vector takes the first three words, so the complaint is about
  // `true` as a number and not about a missing argument.
  const std::vector<std::pair<std::string, std::string>> failures = {
      {"set /Guard Guard.curWayPoint 2\n",
       "t.txt:1: set /Guard Guard.curWayPoint 2: found Guard.curWayPoint is read-only state"},
      {"expect field /Guard Guard.walkSpeed 1.25\n",
       "t.txt:1: expect field /Guard Guard.walkSpeed 1.25: found 1.5"},
      {"expect field /Guard Guard.post 0 0 0.5 0.1\n",
       "t.txt:1: expect field /Guard Guard.post 0 0 0.5 0.1: found 0 0 0"},
      {"expect field /Guard Guard.greeting Stop\n",
       "t.txt:1: expect field /Guard Guard.greeting Stop: found \"Halt\""},
      {"set /Guard Guard.pace Fly\n",
       "t.txt:1: set /Guard Guard.pace Fly: found Guard.pace: expected one of Walk, Run, found "
       "Fly"},
      // The class's checks hold for scripts too, and the old value stays.
      {"set /Guard Guard.walkSpeed -1\n",
       "t.txt:1: set /Guard Guard.walkSpeed -1: found walkSpeed must be 0 or more"},
      {"set /Guard Guard.walkSpeed 1e39\n",
       "t.txt:1: set /Guard Guard.walkSpeed 1e39: found Guard.walkSpeed: expected a number in the "
       "float range, found 1e39"},
      {"set /Guard Guard.sightLayers -1\n",
       "t.txt:1: set /Guard Guard.sightLayers -1: found Guard.sightLayers: expected an integer "
       "from 0 to 4294967295, found -1"},
      {"set /Guard Guard.post 1 2\n",
       "t.txt:1: set /Guard Guard.post 1 2: found Guard.post: a vector3 takes 3 word(s), given 2"},
      {"set /Guard Guard.watched /Nowhere\n",
       "t.txt:1: set /Guard Guard.watched /Nowhere: found Guard.watched: no object at /Nowhere"},
      {"expect field /Guard Guard.nothing 1\n",
       "t.txt:1: expect field /Guard Guard.nothing 1: found Guard has no field or state nothing"},
      {"expect field /Door Guard.walkSpeed 1\n",
       "t.txt:1: expect field /Door Guard.walkSpeed 1: found /Door has no Guard"},
      {"call /Guard Guard.GoToPosition 4 0 true\n",
       "t.txt:1: call /Guard Guard.GoToPosition 4 0 true: found Guard.GoToPosition takes "
       "(vector3, bool): expected a number in the float range, found true"},
      {"call /Guard Guard.GoToPosition 4 0 1 yes\n",
       "t.txt:1: call /Guard Guard.GoToPosition 4 0 1 yes: found Guard.GoToPosition takes "
       "(vector3, bool): expected true or false, found yes"},
      {"call /Guard Guard.Greet Hi 2 3\n",
       "t.txt:1: call /Guard Guard.Greet Hi 2 3: found Guard.Greet takes (string, int): too many "
       "arguments"},
      {"call /Guard Guard.Greet Hi 2147483648\n",
       "t.txt:1: call /Guard Guard.Greet Hi 2147483648: found Guard.Greet takes (string, int): "
       "expected an integer that fits 32 bits, found 2147483648"},
  };
  for (const auto& [text, failure] : failures) {
    // A new Guard for each case, so the values found are the defaults, such as 1.5 and `Halt`,
    // whatever an earlier case did.
    FieldRun f(registry);
    EXPECT_EQ(f.play(text, 1), ScriptPlayer::Outcome::Failed) << text;
    EXPECT_EQ(f.player->failure(), failure);
    const auto* guard =
        static_cast<const Guard*>(f.engine.findPath("/Guard")->getComponent("Guard"));
    EXPECT_EQ(guard->walkSpeed, 1.5f) << "a refused set changes nothing: " << text;
  }
}

TEST(ScriptPlayer, PositionsAndRotationsAreCheckedInTheWorldAndLocally) {
  ClassRegistry registry;
  // The parent stands at (1, 0, 0) turned 90 degrees about y, which takes the child's local
  // (0, 0, 2) to (2, 0, 0); the child's own 30 degrees about z come on top.
  const std::vector<std::string> passing = {
      "expect position /Parent/Child 3 0 0\n",       "expect local-position /Parent/Child 0 0 2\n",
      "expect rotation /Parent/Child 0 90 30\n",     "expect local-rotation /Parent/Child 0 0 30\n",
      "expect rotation /Parent 0 -270 0\n",           // a whole turn away
      "expect rotation /Parent 180 270 180\n",        // the same orientation written another way
      "expect position /Parent/Child 3.4 0 0 0.5\n",  // within the tolerance given
      "expect rotation /Parent 0 95 0 5\n",
  };
  for (const auto& text : passing) {
    FieldRun r(registry);
    EXPECT_EQ(r.play(text, 1), ScriptPlayer::Outcome::Continue) << text << r.player->failure();
  }
  // A failed rotation also reports how far off it is, as a single angle: 90.5 against 90 is 0.5
  // degrees, more than the 0.1 allowed.
  const std::vector<std::pair<std::string, std::string>> failures = {
      {"expect position /Door 0 0 1\n", "t.txt:1: expect position /Door 0 0 1: found 0 0 0"},
      {"expect local-position /Parent/Child 3 0 0\n",
       "t.txt:1: expect local-position /Parent/Child 3 0 0: found 0 0 2"},
      {"expect rotation /Parent 0 45 0\n",
       "t.txt:1: expect rotation /Parent 0 45 0: found 0 90 0 (45 degrees away)"},
      {"expect rotation /Parent 0 90.5 0 0.1\n",
       "t.txt:1: expect rotation /Parent 0 90.5 0 0.1: found 0 90 0 (0.5 degrees away)"},
  };
  for (const auto& [text, failure] : failures) {
    FieldRun r(registry);
    EXPECT_EQ(r.play(text, 1), ScriptPlayer::Outcome::Failed) << text;
    EXPECT_EQ(r.player->failure(), failure);
  }
}

TEST(ScriptPlayer, TracesPrintAValueInEveryFrameThatChangedItUntilUntraced) {
  ClassRegistry registry;
  FieldRun r(registry);
  // The Mover can be created only after the FieldRun, whose constructor registers the class.
  r.engine.createObject("Mover").addComponent(registry.create("Mover", nullptr));
  // A trace prints its value at once and again when it has changed. Changes are printed before the
  // steps due in the same frame: position 3 from the third frame still appears ahead of the
  // `untrace` at frame 3. A bare `untrace` drops whatever is left, here a trace whose object is
  // already gone.
  const auto outcome = r.play(
      "trace /Mover position\n"
      "trace /Mover Mover.speed\n"
      "trace /Mover position\n"  // already traced: nothing new
      "at frame 3 untrace /Mover position\n"
      "at frame 5 destroy /Mover\n"
      "at frame 7 untrace\n"
      "at frame 8 expect field /Guard Guard.walkSpeed 1.5\n",
      9);
  EXPECT_EQ(outcome, ScriptPlayer::Outcome::Continue) << r.player->failure();
  // Frame 4 moves the mover once more, but its position is no longer traced; frames 5 and 6
  // change nothing traced until the mover is gone at the end of frame 6.
  EXPECT_EQ(r.timeline, (std::vector<std::string>{
                            "script trace /Mover position",
                            "trace /Mover position 0 0 0",
                            "script trace /Mover Mover.speed",
                            "trace /Mover Mover.speed 1",
                            "script trace /Mover position",
                            "trace /Mover position 1 0 0",
                            "trace /Mover position 2 0 0",
                            "trace /Mover Mover.speed 2",
                            "trace /Mover position 3 0 0",
                            "script at frame 3 untrace /Mover position",
                            "script at frame 5 destroy /Mover",
                            "trace /Mover Mover.speed (no object)",
                            "script at frame 7 untrace",
                            "script at frame 8 expect field /Guard Guard.walkSpeed 1.5",
                        }));

  // Misspelt names fail at the step instead of leaving a trace that stays silent. An unknown class
  // gets a message of its own, and so does an `untrace` of something that was not being traced.
  const std::vector<std::pair<std::string, std::string>> failures = {
      {"trace /Guard Guard.speed\n",
       "t.txt:1: trace /Guard Guard.speed: found Guard has no field or state speed"},
      {"trace /Guard Sentry.post\n", "t.txt:1: trace /Guard Sentry.post: found no class Sentry"},
      {"untrace /Guard position\n",
       "t.txt:1: untrace /Guard position: found no trace of /Guard position"},
  };
  for (const auto& [text, failure] : failures) {
    FieldRun f(registry);
    EXPECT_EQ(f.play(text, 1), ScriptPlayer::Outcome::Failed) << text;
    EXPECT_EQ(f.player->failure(), failure);
  }
}

TEST(ScriptPlayer, NoLogAndNoGuiPassOnlyWhileNothingShowsTheText) {
  ScreenHooks hooks;
  hooks.guiTexts = [] { return std::vector<std::string>{"", "Collected 1/3 Pages"}; };
  struct Case {
    std::string script;
    std::string failure;  // empty: passes
  };
  // `ell` is found inside `Hello`, so a part of a line is enough to fail. That line is written
  // before the player exists and counts all the same.
  const std::vector<Case> cases = {
      {"expect no-log \"Bye\"\n", ""},
      {"expect no-log \"ell\"\n", "t.txt:1: expect no-log \"ell\": found log line \"Hello\""},
      {"expect no-gui \"Mission Failed\"\n", ""},
      {"expect no-gui \"1/3\"\n",
       "t.txt:1: expect no-gui \"1/3\": found GUI text \"Collected 1/3 Pages\""},
      // A line written later fails the check at the time it is due.
      {"at frame 2 expect no-log \"Later\"\n",
       "t.txt:1: at frame 2 expect no-log \"Later\": found log line \"Later\""},
  };
  for (const auto& c : cases) {
    ScriptRun r;
    r.engine.log().write("Hello");
    r.player.emplace(r.engine, parse(c.script), 60.0, hooks);
    const auto say = [](const std::string&) {};
    ScriptPlayer::Outcome o = ScriptPlayer::Outcome::Continue;
    // The loop is written out instead of using play() because a line has to be logged in the
    // middle of the run. It ends at the first outcome other than Continue, which keeps that
    // outcome for the check below.
    for (std::int64_t f = 0; f <= 3 && o == ScriptPlayer::Outcome::Continue; ++f) {
      o = r.player->beforeFrame(f, say);
      // Comes after the steps of frame 1, so the check due at frame 2 is the first that can see
      // it.
      if (f == 1) r.engine.log().write("Later");
      r.engine.runFrame(1.0 / 60);
    }
    EXPECT_EQ(o,
              c.failure.empty() ? ScriptPlayer::Outcome::Continue : ScriptPlayer::Outcome::Failed)
        << c.script;
    // A run that passed has an empty failure text, so the same comparison serves both kinds of
    // case.
    EXPECT_EQ(r.player->failure(), c.failure);
  }
}

TEST(ScriptPlayer, NoLogSeesALineTheEngineNoLongerKeeps) {
  ScriptRun r;
  // The player has to exist before the line is written: by the time the check is due the log has
  // dropped it, so the player can know of it only from having followed the log.
  r.player.emplace(r.engine, parse("at frame 1 expect no-log \"Early\"\n"), 60.0);
  r.engine.log().write("Early warning");
  // As many lines as the log keeps, which is just enough to push out the one written before them.
  for (std::size_t i = 0; i < Log::kKeptLines; ++i) r.engine.log().write("filler");
  ASSERT_FALSE(r.engine.log().contains("Early")) << "scrolled out of the kept lines";
  const auto say = [](const std::string&) {};
  EXPECT_EQ(r.player->beforeFrame(1, say), ScriptPlayer::Outcome::Failed);
  EXPECT_EQ(r.player->failure(),
            "t.txt:1: at frame 1 expect no-log \"Early\": found log line \"Early warning\"");
}

TEST(ScriptPlayer, PrefStepsStoreTheLimitsOfTheirTypesExactly) {
  ScriptRun r;
  // The limits must not pass through a float on the way: 2147483647 has no exact float, and the
  // nearest one is 2147483648. 3.4e38 lies just below the largest float.
  EXPECT_EQ(r.play("pref low -2147483648\npref high 2147483647\npref big 3.4e38\n"
                   "expect pref low -2147483648\nexpect pref high 2147483647\n",
                   1),
            ScriptPlayer::Outcome::Continue)
      << r.player->failure();
  // The default of 0 differs from each stored value, so a key that was never written fails these
  // checks too.
  EXPECT_EQ(r.engine.prefs().getInt("low", 0), INT32_MIN);
  EXPECT_EQ(r.engine.prefs().getInt("high", 0), INT32_MAX);
  EXPECT_FLOAT_EQ(r.engine.prefs().getFloat("big", 0), 3.4e38f);
}
