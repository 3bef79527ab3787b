// The play mode over a running level, without a window: a level file changed on disk comes
// back within a second with the player where he stood, one that does not load leaves the
// scene alone, edits not saved hold an outside change back, F5 and the scene list load
// levels, the keys and the mouse reach the tools, and the input recorded replays in
// `missions run` to the very timeline the play mode showed.

#include "front/play_mode/play_mode.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/run_command.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/script/value_text.h"
#include "play_level.h"

namespace front {
namespace {

using play_level::PlayLevel;

const char* kMain = R"({"objects": [
  {"name": "Floor", "components": [{"class": "BoxCollider", "fields": {"size": [40, 1, 40], "center": [0, -0.5, 0]}}]},
  {"name": "Player", "tag": "Player", "position": [5, 1, 0], "components": [{"class": "CharacterController"}]},
  {"name": "Crate", "position": [0, 0.5, 6], "components": [{"class": "BoxCollider"}]}
]}
)";
const char* kOther = R"({"objects": [{"name": "Elsewhere"}]})";

// The level on screen: looked at from behind the player, toward the crate.
Camera viewOfTheCrate() {
  Camera c;
  c.position = {0, 0.5f, -4};
  return c;
}

struct PlayModeFixture : ::testing::Test {
  PlayLevel level{{{"main", kMain}, {"other", kOther}}};
  PlayerInput input{*level.engine};
  std::vector<std::string> said;
  std::unique_ptr<PlayMode> mode;
  double clock = 0;

  void SetUp() override {
    PlayModeOptions o;
    o.content = level.root().string();
    o.look = level.setup.screenHooks().look;
    o.say = [this](const std::string& l) { said.push_back(l); };
    mode = std::make_unique<PlayMode>(*level.engine, *level.scenes(), input, std::move(o));
    std::string why;
    ASSERT_TRUE(level.engine->loadSceneNow("main", &why)) << why;
    frames(1);
  }
  // Frames as the window runs them, the shell's clock 1/60 s a frame.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      mode->beforeFrame(clock);
      input.beforeFrame(1.0f / 60);
      level.engine->runFrame(PlayMode::kFrameSeconds);
      input.afterFrame();
      mode->afterFrame(viewOfTheCrate(), 1280, 720);
      clock += 1.0 / 60;
    }
  }
  platform::GameObject* find(const char* path) { return level.engine->findPath(path); }
  // Runs up to a second of frames until `done` holds; the frames it took.
  int framesUntil(const std::function<bool()>& done) {
    for (int n = 1; n <= 60; ++n) {
      frames(1);
      if (done()) return n;
    }
    return -1;
  }
  bool saidSomething(const std::string& part) const {
    for (const std::string& l : said)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(PlayModeFixture, AChangedFileIsReloadedWithinASecondWithThePlayerWhereHeStood) {
  find("/Player")->setPosition({3, 1, 4});
  find("/Player")->setRotation(platform::Quat::angleAxis(90, Vec3::up()));
  frames(10);
  std::string changed = kMain;
  changed.replace(changed.find("\"Crate\""), 7, "\"Barrel\"");
  level.write("main", changed);
  EXPECT_GT(framesUntil([&] { return find("/Barrel") != nullptr; }), 0);
  EXPECT_FALSE(find("/Crate"));
  EXPECT_EQ(find("/Player")->position(), (Vec3{3, 1, 4}));
  EXPECT_NEAR(find("/Player")->forward().x, 1, 1e-5);
  EXPECT_TRUE(saidSomething("reloaded main"));
  EXPECT_EQ(mode->diskError(), "");
  // The reloaded scene is the one edits now go to.
  ASSERT_TRUE(mode->edits());
  EXPECT_EQ(mode->edits()->text().text(), changed);
}

TEST_F(PlayModeFixture, AFileThatDoesNotLoadLeavesTheSceneAndSaysWhyUntilItIsMended) {
  level.write("main", "{\"objects\": [{\"name\": \"Crate\", \"layer\": 77}]}");
  EXPECT_GT(framesUntil([&] { return !mode->diskError().empty(); }), 0);
  EXPECT_NE(mode->diskError().find("main.json: /objects/0/layer: expected a layer number"),
            std::string::npos)
      << mode->diskError();
  EXPECT_TRUE(find("/Player"));
  frames(30);
  EXPECT_TRUE(find("/Player"));
  level.write("main", kOther);
  EXPECT_GT(framesUntil([&] { return find("/Elsewhere") != nullptr; }), 0);
  EXPECT_EQ(mode->diskError(), "");
}

TEST_F(PlayModeFixture, AFileCaughtHalfWrittenIsNotTaken) {
  std::string next = kMain;
  next.replace(next.find("\"Crate\""), 7, "\"Barrel\"");
  // Another program writes the file in two goes, a few frames apart.
  level.write("main", next.substr(0, next.size() / 2));
  frames(3);
  level.write("main", next);
  EXPECT_GT(framesUntil([&] { return find("/Barrel") != nullptr; }), 0);
  EXPECT_FALSE(saidSomething("does not load"));
}

TEST_F(PlayModeFixture, EditsNotSavedHoldAnOutsideChangeBack) {
  auto& crate = *find("/Crate")->getComponent<platform::BoxCollider>();
  ASSERT_TRUE(mode->setField(crate, *crate.classInfo()->field("size"), "[2, 2, 2]"));
  level.write("main", kOther);
  EXPECT_GT(framesUntil([&] { return mode->changeWaiting(); }), 0);
  frames(30);
  EXPECT_TRUE(find("/Crate"));
  mode->keepEdits();
  EXPECT_FALSE(mode->changeWaiting());
  EXPECT_TRUE(mode->unsaved("main"));
  mode->save();
  EXPECT_EQ(level.read("main"), mode->edits()->text().text());
  EXPECT_NE(level.read("main").find("\"size\": [2, 2, 2]"), std::string::npos);

  // Taken instead: the edits go, the file's text comes.
  ASSERT_TRUE(mode->setField(crate, *crate.classInfo()->field("size"), "[3, 3, 3]"));
  level.write("main", kOther);
  EXPECT_GT(framesUntil([&] { return mode->changeWaiting(); }), 0);
  mode->takeWaitingChange();
  EXPECT_TRUE(find("/Elsewhere"));
  EXPECT_FALSE(mode->unsaved("main"));
}

TEST_F(PlayModeFixture, F5RestartsTheLevelWithItsEditsAndTheSceneListSwitches) {
  ASSERT_TRUE(mode->setObject(*find("/Crate"), ObjectKey::Position, "[1, 0.5, 6]"));
  find("/Player")->setPosition({5, 1, 5});
  EXPECT_TRUE(mode->key("F5", true));
  frames(1);
  EXPECT_EQ(find("/Player")->position(), (Vec3{5, 1, 0}));
  EXPECT_EQ(find("/Crate")->position(), (Vec3{1, 0.5f, 6}));  // read from the edited text
  EXPECT_TRUE(mode->unsaved("main"));
  EXPECT_EQ(level.read("main"), kMain);
  mode->switchTo("other");
  frames(1);
  EXPECT_EQ(level.engine->sceneName(), "other");
  mode->switchTo("main");
  frames(1);
  EXPECT_EQ(find("/Crate")->position(), (Vec3{1, 0.5f, 6}));
}

TEST_F(PlayModeFixture, TheKeysOpenThePanelsSaveAndUndoAndNeverReachTheGameWhileTaken) {
  EXPECT_FALSE(mode->panelsShown());
  EXPECT_FALSE(mode->key("KeyS", true));  // the player's own key while the panels are hidden
  EXPECT_TRUE(mode->key("F2", true));
  EXPECT_TRUE(mode->panelsShown());
  ASSERT_TRUE(mode->setObject(*find("/Crate"), ObjectKey::Layer, "3"));
  EXPECT_TRUE(mode->key("ControlLeft", true));
  EXPECT_TRUE(mode->key("KeyS", true));
  EXPECT_FALSE(mode->key("KeyS", false));
  EXPECT_NE(level.read("main").find("\"name\": \"Crate\", \"layer\": 3,"), std::string::npos)
      << level.read("main");
  EXPECT_TRUE(mode->key("KeyZ", true));
  EXPECT_EQ(find("/Crate")->layer(), 0);
  mode->key("ShiftLeft", true);
  EXPECT_TRUE(mode->key("KeyZ", true));  // Ctrl+Shift+Z makes it again
  EXPECT_EQ(find("/Crate")->layer(), 3);
  mode->key("ShiftLeft", false);
  EXPECT_FALSE(mode->key("ControlLeft", false));
  EXPECT_FALSE(mode->key("KeyW", true));  // walking, once the shortcut is over
}

TEST_F(PlayModeFixture, AClickOnTheViewSelectsAndTheGizmoMovesOnTheGrid) {
  mode->key("F2", true);
  frames(1);
  const GizmoView& view = mode->view();
  const auto at = [&](const Vec3& p) { return *toWindow(view.viewProjection(), p, 1280, 720); };
  // The crate stands in the middle of the view; nothing of the panels is drawn here.
  const Vec2 crate = at({0, 0.5f, 6});
  EXPECT_TRUE(mode->mouseLeft(true, crate.x, crate.y));
  EXPECT_TRUE(mode->mouseLeft(false, crate.x, crate.y));
  ASSERT_TRUE(mode->selected().get());
  EXPECT_EQ(mode->selected().get()->path(), "/Crate");

  // Its x arrow, grabbed two thirds along, dragged 1.3 m to the right: 1.5 on the half metre.
  const float length = gizmoLength(view, {0, 0.5f, 6});
  const Vec2 grab = at({length * 2 / 3, 0.5f, 6});
  const Vec2 to = at({length * 2 / 3 + 1.3f, 0.5f, 6});
  EXPECT_TRUE(mode->mouseLeft(true, grab.x, grab.y));
  mode->mouseMotion(to.x, to.y);
  EXPECT_NEAR(find("/Crate")->position().x, 1.5f, 1e-4);
  EXPECT_TRUE(mode->mouseLeft(false, to.x, to.y));
  EXPECT_NEAR(find("/Crate")->position().x, 1.5f, 1e-4);
  EXPECT_NE(mode->edits()->text().text().find("\"name\": \"Crate\", \"position\": [1.5, 0.5, 6]"),
            std::string::npos);
  mode->undo();
  EXPECT_EQ(find("/Crate")->position(), (Vec3{0, 0.5f, 6}));

  // A press on a panel is the panel's.
  mode->panelRects = {{0, 0, 300, 720}};
  EXPECT_TRUE(mode->mouseLeft(true, 100, 100));
  EXPECT_TRUE(mode->mouseLeft(false, 100, 100));
  EXPECT_EQ(mode->selected().get()->path(), "/Crate");
  // With the panels hidden every click is the player's.
  mode->key("F2", true);
  EXPECT_FALSE(mode->mouseLeft(true, crate.x, crate.y));
  EXPECT_FALSE(mode->mouseLeft(false, crate.x, crate.y));
}

TEST_F(PlayModeFixture, ASelectedObjectsComponentsDrawWhatTheyShow) {
  mode->select(find("/Crate")->ref());
  frames(1);
  // The crate's box: twelve edges.
  EXPECT_EQ(mode->selectionShapes().size(), 12u);
  mode->select({});
  frames(1);
  EXPECT_TRUE(mode->selectionShapes().empty());
}

// The line texts of a timeline as `missions run` prints it, without what only a scripted run
// prints (its own steps, the end).
std::vector<std::string> withoutScriptLines(const std::string& printed) {
  std::vector<std::string> out;
  std::istringstream in(printed);
  for (std::string l; std::getline(in, l);) {
    const std::string text = l.substr(l.find("] ") + 2);
    if (text.rfind("script ", 0) == 0 || text == "end of run") continue;
    out.push_back(l);
  }
  return out;
}

TEST(PlayModeRecording, TheRecordedInputReplaysToTheSameTimeline) {
  const std::string content = std::string(MISSIONS_SOURCE_DIR) + "/content";
  auto& registry = platform::ClassRegistry::instance();
  app::registerAllClasses(registry);
  platform::level::LevelError error;
  auto folder = platform::level::ContentFolder::open(content, &error);
  ASSERT_TRUE(folder) << error.toString();
  platform::Engine engine;
  auto scenes = std::make_shared<platform::level::ContentScenes>(std::move(*folder), registry);
  engine.setSceneSource(scenes);
  const app::PlatformSetup setup = app::installPlatform(engine, {1280, 720});
  PlayerInput input(engine);
  PlayModeOptions o;
  o.content = content;
  o.look = setup.screenHooks().look;
  PlayMode mode(engine, *scenes, input, o);
  std::string why;
  ASSERT_TRUE(engine.loadSceneNow("kit", &why)) << why;

  const WindowView view;
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      mode.beforeFrame(engine.time().frameCount / 60.0);
      input.beforeFrame(1.0f / 60);
      engine.runFrame(PlayMode::kFrameSeconds);
      input.afterFrame();
      mode.afterFrame(chooseCamera(engine), 1280, 720);
    }
  };
  // Walk and turn, jump, restart the level, edit the motor's speed, walk on.
  frames(20);
  input.key("KeyW", true);
  frames(50);
  input.key("ArrowLeft", true);
  frames(15);
  input.key("ArrowLeft", false);
  input.key("Space", true);
  frames(2);
  input.key("Space", false);
  frames(30);
  input.key("KeyW", false);
  mode.key("F5", true);
  frames(10);
  platform::GameObject* player = engine.findWithTag("Player");
  ASSERT_TRUE(player);
  platform::Component* motor = player->getComponent("PlayerMotor");
  ASSERT_TRUE(motor);
  ASSERT_TRUE(mode.setField(*motor, *motor->classInfo()->field("walkSpeed"), "6.5"));
  input.key("KeyW", true);
  engine.input().setCursorLocked(true);  // as the click that captures the mouse sets it
  input.mouseMotion(700, 300, 25, -4, view);
  frames(40);
  input.key("KeyW", false);
  input.mouseLeft(true, 700, 300, view);  // fire, the mouse captured
  frames(3);
  input.mouseLeft(false, 700, 300, view);
  frames(30);
  input.mouseLeft(true, 700, 300, view);
  frames(1);
  input.mouseLeft(false, 700, 300, view);
  frames(20);
  EXPECT_FALSE(mode.recorder().inexactFrom());

  const auto script = std::filesystem::temp_directory_path() /
                      ("missions-recorded-" + std::to_string(::getpid()) + ".txt");
  ASSERT_EQ(mode.writeRecording(script), "");
  // The script ends by checking that the player stands where the play mode left him.
  std::ifstream in(script);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("expect position /Player " +
                      platform::script::vectorText(engine.findWithTag("Player")->position()) +
                      "\nat frame " + std::to_string(engine.time().frameCount) + " stop\n"),
            std::string::npos)
      << text;
  std::ostringstream shown;
  for (std::size_t i = 0; i < mode.timeline().shownCount(); ++i)
    shown << app::Timeline::format(mode.timeline().shown(i)) << '\n';

  app::RunOptions run;
  run.content = content;
  run.scene = "kit";
  run.script = script.string();
  std::ostringstream out, err;
  EXPECT_EQ(app::runContent(run, out, err), 0) << err.str();
  std::filesystem::remove(script);
  const std::vector<std::string> replayed = withoutScriptLines(out.str());
  const std::vector<std::string> window = withoutScriptLines(shown.str());
  EXPECT_GT(window.size(), 10u);
  EXPECT_EQ(replayed, window);
}

}  // namespace
}  // namespace front
