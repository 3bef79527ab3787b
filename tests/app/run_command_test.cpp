// `missions run` end to end: repeatable timelines, failing scripts and unreadable content.

#include "app/run_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/platform_setup.h"
#include "platform/debug_draw/debug_draw.h"
#include "platform/gui/gui_system.h"
#include "platform/level/content_scenes.h"
#include "platform/physics/physics_system.h"

namespace {

// Runs app::runContent inside the test process and judges it by its exit code, its timeline and
// its error text. run() registers the classes, hands runContent two string streams and returns all
// three results as an Outcome; writeScript() turns script text into a file whose path goes into
// the options. The expected codes are 0 for a finished run, 1 for a failed expectation, 2 for
// content, script or scene that cannot be used and 3 for lost preference values. Two tests skip
// runContent and build an Engine themselves: open the folder, set the scene source, then call
// installPlatform.
const std::string kContent = std::string(MISSIONS_SOURCE_DIR) + "/content";

struct Outcome {
  int code;
  std::string out, err;
};

// Takes the options by value, so a test can change one setting between calls and pass the same
// variable again.
Outcome run(app::RunOptions o) {
  app::registerAllClasses(platform::ClassRegistry::instance());
  std::ostringstream out, err;
  const int code = app::runContent(o, out, err);
  return {code, out.str(), err.str()};
}

// One file per test and process: CTest runs the tests of this file side by side.
std::string writeScript(const std::string& text) {
  // current_test_info() is null outside a running test, so call this from a test body. The name
  // depends on test and process alone: a second call in the same test overwrites the first script.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const auto file =
      std::filesystem::temp_directory_path() /
      ("missions-script-" + std::string(test->name()) + "-" + std::to_string(::getpid()) + ".txt");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before a run opens it.
  std::ofstream(file) << text;
  return file.string();
}

}  // namespace

TEST(RunCommand, SameContentScriptAndSeedGiveTheSameTimeline) {
  app::RunOptions o;
  o.content = kContent;
  o.scene = "first";
  o.script = kContent + "/scripts/first.txt";
  // Both runs share one process, so state left behind by the first would show up as a difference
  // in the second timeline.
  const Outcome a = run(o), b = run(o);
  EXPECT_EQ(a.code, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  // A stamp is the frame number and the seconds: 181 frames at 60 per second are 3.0167 s, printed
  // as 3.017.
  EXPECT_NE(a.out.find("[   181     3.017] quit"), std::string::npos) << a.out;
}

TEST(RunCommand, AgentsWalkTheirRoutesToTheEnd) {
  app::RunOptions o;
  o.content = kContent;
  o.scene = "walkers";
  o.script = kContent + "/scripts/walkers.txt";
  const Outcome r = run(o);
  // The exit code is the whole check here, so what counts as arriving is decided by the
  // expectations in the script.
  EXPECT_EQ(r.code, 0) << r.err << r.out;
}

TEST(RunCommand, AScriptReadsAnAgentsStateAndTracesItsWalkFrameByFrame) {
  app::RunOptions o;
  o.content = kContent;
  o.scene = "walkers";
  // hasPath is never untraced, so its change on arrival, long after the position trace has ended,
  // still reaches the timeline.
  o.script = writeScript(
      "at 2 expect field /Alpha NavMeshAgent.hasPath true\n"
      "trace /Alpha position\n"
      "trace /Alpha NavMeshAgent.hasPath\n"
      "wait frames 3\n"
      "untrace /Alpha position\n"
      "at 25 expect field /Alpha NavMeshAgent.hasPath false\n"
      "expect field /Alpha NavMeshAgent.velocity 0 0 0 0.01\n");
  const Outcome r = run(o);
  ASSERT_EQ(r.code, 0) << r.err << r.out;
  // A walking agent moves in every frame: one position line per frame until the untrace;
  // its path is there from the start of the trace until it arrives.
  std::vector<std::string> frames, hasPath;
  std::istringstream lines(r.out);
  for (std::string l; std::getline(lines, l);) {
    // Skips the opening bracket and takes the six-character, space-padded frame number, hence the
    // leading spaces in the expected values.
    if (l.find("] trace /Alpha position ") != std::string::npos) frames.push_back(l.substr(1, 6));
    const std::string state = "] trace /Alpha NavMeshAgent.hasPath ";
    if (const auto at = l.find(state); at != std::string::npos)
      hasPath.push_back(l.substr(at + state.size()));
  }
  // Second 2 at 60 frames per second is frame 120, and waiting 3 frames leads to 123, whose line
  // is still written before the untrace.
  EXPECT_EQ(frames, (std::vector<std::string>{"   120", "   121", "   122", "   123"}));
  // Two lines over some 23 seconds: a traced value is written at the start and then when it
  // changes, not once per frame.
  EXPECT_EQ(hasPath, (std::vector<std::string>{"true", "false"}));
}

TEST(DebugView, DrawsTheMeshAndTheAgentsPathsOnlyWhenOn) {
  auto& registry = platform::ClassRegistry::instance();
  app::registerAllClasses(registry);
  platform::level::LevelError error;
  auto folder = platform::level::ContentFolder::open(kContent, &error);
  ASSERT_TRUE(folder) << error.toString();
  platform::Engine engine;
  // The source has to be set before loadSceneNow, which looks up "walkers" through it.
  engine.setSceneSource(std::make_shared<platform::level::ContentScenes>(*folder, registry));
  app::installPlatform(engine, {});
  ASSERT_TRUE(engine.loadSceneNow("walkers"));
  auto& draw = platform::debugDraw(engine);
  engine.runFrame(1.0 / 60);
  EXPECT_TRUE(draw.shapes().empty());
  draw.setEnabled(true);
  for (int i = 0; i < 3; ++i) engine.runFrame(1.0 / 60);
  std::size_t lines = 0, agents = 0;
  for (const auto& s : draw.shapes()) {
    lines += s.kind == platform::DebugShapeKind::Line;
    agents += s.kind == platform::DebugShapeKind::WireSphere;
  }
  // Three frames ran with drawing on, so exactly three spheres also shows that shapes do not pile
  // up from frame to frame.
  EXPECT_EQ(agents, 3u);
  EXPECT_GT(lines, 100u);  // the mesh's edges and three paths
}

TEST(RunCommand, AFailedExpectationStopsTheRunWithTheLineAndWhatWasFound) {
  app::RunOptions o;
  o.content = kContent;
  o.scene = "first";
  o.script = writeScript("at 0.5 expect active /Lamp\nat 1.5 expect active /Lamp\nat 2 tap P\n");
  const Outcome r = run(o);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "missions: " + o.script + ":2: at 1.5 expect active /Lamp: found inactive\n");
  EXPECT_EQ(r.out.find("script at 2 tap P"), std::string::npos);  // nothing after the failure
}

TEST(RunCommand, ContentOrScriptThatCannotBeUsedExitsWithAClearMessage) {
  app::RunOptions o;
  o.content = "/nonexistent/content";
  Outcome r = run(o);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(
      r.err,
      "missions: /nonexistent/content/build.json: cannot be read (No such file or directory)\n");

  o.content = kContent;
  // A script that cannot be parsed gives 2, unlike a failed expectation, which gives 1.
  o.script = writeScript("at 1 jump\n");
  r = run(o);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "missions: " + o.script + ":1: unknown command \"jump\"\n");

  // Without this the bad script of the step before would still be in the options.
  o.script.clear();
  // Scenes are stored as scenes/<name>.json, so as a path this name would lead to the existing
  // build.json. It is refused because names are matched against the build list.
  o.scene = "../build";
  r = run(o);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "missions: scene '../build' is not in the build list\n");
}

TEST(RunCommand, ThePreferenceStoresLinesAreOnTheTimelineAndLostValuesFailTheRun) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("missions-run-prefs-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  app::RunOptions o;
  o.content = kContent;
  o.scene = "level0";
  // There is no script to quit the run, so the frame count ends it.
  o.frames = 5;

  // A damaged file is moved aside, and the line saying so is on the timeline.
  o.prefs = (dir / "damaged.sqlite").string();
  std::ofstream(o.prefs) << "not a database";
  Outcome r = run(o);
  // Losing an unreadable old file does not fail the run; only values that this run could not save
  // do, as the second half shows.
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("] log preferences: \"" + o.prefs + "\" is unusable"), std::string::npos)
      << r.out;

  // Under a file where a folder should be nothing can be saved: the one value the main menu
  // writes (its music volume) is lost, and the run says so.
  std::ofstream(dir / "blocker") << "x";
  o.prefs = (dir / "blocker" / "prefs.sqlite").string();
  r = run(o);
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(r.err,
            "missions: 1 preference value could not be saved to " + o.prefs + " and is lost\n");
  EXPECT_NE(r.out.find("] log preferences: cannot create"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("] log preferences: 1 value of this run could not be saved"),
            std::string::npos)
      << r.out;
  std::filesystem::remove_all(dir);
}

TEST(PlatformSetup, ProjectSettingsReachThePhysics) {
  const auto root = std::filesystem::temp_directory_path() /
                    ("missions-physics-setting-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "scenes");
  std::ofstream(root / "build.json") << R"({"scenes": ["empty"]})";
  std::ofstream(root / "scenes" / "empty.json") << R"({"objects": []})";
  // Both values are tried, so a default in the physics system cannot pass for the setting.
  for (const bool hit : {false, true}) {
    // Each round truncates and rewrites project.json, and this must happen before the folder is
    // opened below.
    std::ofstream(root / "project.json") << R"({"settings": {"physics": {"queriesHitTriggers": )"
                                         << (hit ? "true" : "false") << "}}}";
    platform::level::LevelError error;
    auto folder = platform::level::ContentFolder::open(root, &error);
    ASSERT_TRUE(folder) << error.toString();
    platform::Engine engine;
    engine.setSceneSource(std::make_shared<platform::level::ContentScenes>(
        *folder, platform::ClassRegistry::instance()));
    app::installPlatform(engine, {});
    // No scene has been loaded and no frame run: installPlatform alone has to carry the setting
    // over.
    EXPECT_EQ(engine.system<platform::PhysicsSystem>()->queriesHitTriggers(), hit);
  }
  std::filesystem::remove_all(root);
}
