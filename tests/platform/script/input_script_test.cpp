// Input scripts: the parser's timing rules and errors, and the player's steps and
// expectations against a running engine.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/script/script_player.h"

using namespace platform;
using namespace platform::script;

namespace {

Script parse(const std::string& text) {
  ScriptError error;
  auto s = parseScript(text, "t.txt", &error);
  EXPECT_TRUE(s) << error.toString();
  return s ? *s : Script{};
}

}  // namespace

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
  ASSERT_EQ(s.steps.size(), 7u);
  const double fps = 60;
  EXPECT_EQ(stepFrame(s.steps[0], fps), 90);
  EXPECT_EQ(stepFrame(s.steps[1], fps), 90);
  EXPECT_EQ(s.steps[2].kind, StepKind::Press);
  EXPECT_EQ(s.steps[2].words[0], "Fire Button");
  EXPECT_EQ(stepFrame(s.steps[2], fps), 120);
  EXPECT_EQ(s.steps[3].kind, StepKind::Release);  // the hold's release
  EXPECT_EQ(stepFrame(s.steps[3], fps), 135);
  EXPECT_EQ(stepFrame(s.steps[4], fps), 10);
  EXPECT_EQ(stepFrame(s.steps[5], fps), 12);
  EXPECT_EQ(s.steps[5].number, -0.5f);
  EXPECT_TRUE(s.steps[6].atEnd);
  EXPECT_EQ(s.steps[6].line, 9);
}

struct BadLine {
  const char* name;
  std::string text;
  int line;
  std::string says;
};

class InputScriptRefuses : public testing::TestWithParam<BadLine> {};

TEST_P(InputScriptRefuses, WithLineAndReason) {
  ScriptError error;
  EXPECT_FALSE(parseScript(GetParam().text, "t.txt", &error));
  EXPECT_EQ(error.line, GetParam().line);
  EXPECT_NE(error.message.find(GetParam().says), std::string::npos) << error.toString();
  EXPECT_EQ(error.toString().rfind("t.txt:" + std::to_string(GetParam().line) + ": ", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputScriptRefuses,
    testing::Values(BadLine{"UnknownCommand", "press Use\njump\n", 2, "unknown command \"jump\""},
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
                    BadLine{"NulByte", std::string("tap P\ntap \0Q\n", 12), 2, "NUL"}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

class Watcher : public Component {
 public:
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

struct ScriptRun {
  Engine engine;
  std::vector<std::string> timeline;
  std::optional<ScriptPlayer> player;
  ScriptPlayer::Outcome play(const std::string& text, std::int64_t frames) {
    player.emplace(engine, parse(text), 60.0);
    const auto say = [this](const std::string& l) { timeline.push_back(l); };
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
  ScriptRun r;
  std::vector<std::string> seen;
  GameObject& door = r.engine.createObject("Door");
  r.engine.createObject("Watcher").addComponent<Watcher>()->seen = &seen;
  r.engine.createObject("Target").setPosition({0, 0, 10});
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
  const float len = std::sqrt(1.f + 4.f + 49.f);  // toward (0, 0, 10) from (1, 2, 3)
  EXPECT_NEAR(w->forward().x, -1 / len, 1e-4);
  EXPECT_NEAR(w->forward().y, -2 / len, 1e-4);
  EXPECT_NEAR(w->forward().z, 7 / len, 1e-4);
  EXPECT_TRUE(door.activeSelf());
  EXPECT_EQ(r.timeline.front(), "script at frame 2 hold Use 0.05");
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
  };
  for (const auto& c : cases) {
    ScriptRun r;
    r.engine.createObject("Door");
    r.engine.log().write("Hello");
    r.engine.prefs().setInt("Score", 2);
    r.engine.prefs().setFloat("Volume", 0.25f);
    EXPECT_EQ(r.play(c.script, 20), ScriptPlayer::Outcome::Failed) << c.script;
    EXPECT_EQ(r.player->failure(), c.failure);
  }
}

TEST(ScriptPlayer, PassingExpectationsAndStop) {
  ScriptRun r;
  r.engine.createObject("Door");
  r.engine.prefs().setInt("Score", 3);
  r.engine.prefs().setFloat("Volume", 0.5f);
  r.engine.log().write("Level complete, score 3");
  EXPECT_EQ(r.play("expect pref Score 3\nexpect pref Volume 0.5\nexpect log \"complete\"\n"
                   "at frame 5 stop\nat frame 6 expect inactive /Door\n",
                   10),
            ScriptPlayer::Outcome::Stop);
  EXPECT_EQ(r.engine.time().frameCount, 5u);
}

namespace {

class Lever : public Component {
 public:
  int pulls = 0;
  void Pull(int times) { pulls += times; }
  static void describe(ClassBuilder<Lever>& c) { c.op("Pull", &Lever::Pull); }
};

}  // namespace

TEST(ScriptPlayer, CallsOperationsPresetsTheStoreAndChecksWhatIsGoneAndWhatIsShown) {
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
  hooks.guiTexts = [] { return std::vector<std::string>{"", "Collected 1/3 Pages"}; };
  hooks.uiInteractable = [&](const std::string& p) -> std::optional<bool> {
    if (p != "/Play") return std::nullopt;
    return usable;
  };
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
    r.player.emplace(r.engine, parse(text), 60.0, hooks);
    EXPECT_EQ(r.player->beforeFrame(1, say), ScriptPlayer::Outcome::Failed) << text;
    EXPECT_EQ(r.player->failure(), failure);
  }
}
