// The campaign menu: exact rectangles, the counter repaired at creation and read every
// frame, the screens and their transitions, the slide show ending on the loading picture,
// last-level mode and quitting.

#include "game/menus/campaign/campaign_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/test_support.h"
#include "platform/gui/gui_system.h"

namespace {

using platform::GuiElementKind;

// One expected GUI element. expectScreen compares text with the drawn texture name when kind is
// Texture and with the drawn text otherwise, so a box without a caption is written with "".
struct Drawn {
  GuiElementKind kind;
  std::string text;  // or texture
  float x, y, w, h;
};

// Each test sets stored, configure and lastClass first and then calls open(), because the menu
// scene's builder and open() read them at that moment; changing them later has no effect until the
// next load. click() and frame() then drive the menu, and the checks read the last repaint.
class CampaignMenuTest : public ::testing::Test {
 protected:
  CampaignMenuTest() {
    game::registerCampaignMenuClasses(registry);
    // One object per scene is enough, since the tests only ask for the name of the scene that was
    // loaded. The lambda captures the name by value because the loop variable is gone by the time
    // a scene is built.
    for (const char* name : {"Forest", "Castle", "Crypt", "level0", "level2"})
      scenes->add(name, [name](platform::Engine& e) { e.createObject(name); });
    // Runs on each load of "menu", so a reload makes a new component and points menu at it.
    scenes->add("menu", [this](platform::Engine& e) {
      platform::GameObject& o = e.createObject("Menu");
      menu = lastClass ? static_cast<game::CampaignMenu*>(o.addComponent<game::MenuManagerLast>())
                       : o.addComponent<game::MenuManagerFirst>();
      menu->levelStrings = {"Forest", "Castle", "Crypt"};
      // One, two and three slides, so that the number of "Next" clicks a level needs tells the
      // shows apart. The index matches levelStrings: 1 is "Castle" with two slides.
      menu->imageClass = {
          {{"forest1"}}, {{"castle1", "castle2"}}, {{"crypt1", "crypt2", "crypt3"}}};
      menu->loadTexture = "loading";
      // Comes after the defaults so that a test can override a single entry, such as
      // levelStrings[0], and keep the rest.
      if (configure) configure(*menu);
    });
  }

  // A fresh run on a screen of this size, the menu scene loaded.
  void open(int width = 1280, int height = 720) {
    // The old engine goes before the new one is built. gui and menu still point into it until they
    // are assigned again below.
    engine.reset();
    platform::EngineConfig config;
    config.registry = &registry;
    engine = std::make_unique<platform::Engine>(std::move(config));
    engine->setSceneSource(scenes);
    input = std::make_shared<platform::ScriptedInput>();
    engine->input().setSource(input);
    gui = &platform::installGui(*engine, width, height);
    // Has to be in the store before the scene loads, because the menu reads and repairs the
    // counter when it is created. An empty optional leaves the key unset.
    if (stored) engine->prefs().setInt("level", *stored);
    std::string error;
    ASSERT_TRUE(engine->loadSceneNow("menu", &error)) << error;
    // Without a first frame there would be no repaint for clickGuiButton or the checks to work
    // with.
    frame();
  }

  void frame() { engine->runFrame(testing_support::kFrame); }
  // Presses the button with this text, which must be on the current screen, and runs one frame so
  // that the click takes effect and its result is repainted before the caller checks anything.
  void click(const std::string& text) {
    std::string error;
    ASSERT_TRUE(gui->clickGuiButton(text, &error)) << error;
    frame();
  }
  // The button texts in drawing order; textures and boxes are left out.
  std::vector<std::string> buttons() const {
    std::vector<std::string> out;
    for (const auto& e : gui->lastRepaint())
      if (e.kind == GuiElementKind::Button) out.push_back(e.text);
    return out;
  }
  // Order and count matter as well as content: an extra element fails the size check, which also
  // keeps the indexing below in range.
  void expectScreen(const std::vector<Drawn>& want) {
    const auto& got = gui->lastRepaint();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE("element " + std::to_string(i) + " " + want[i].text);
      EXPECT_EQ(got[i].kind, want[i].kind);
      EXPECT_EQ(want[i].kind == GuiElementKind::Texture ? got[i].texture : got[i].text,
                want[i].text);
      // Within float rounding of the expected value, far from an undivided 213.33.
      EXPECT_NEAR(got[i].rect.x, want[i].x, 0.001);
      EXPECT_NEAR(got[i].rect.y, want[i].y, 0.001);
      EXPECT_NEAR(got[i].rect.width, want[i].w, 0.001);
      EXPECT_NEAR(got[i].rect.height, want[i].h, 0.001);
    }
  }

  // Declared before engine, so it is destroyed after it: the engine's configuration holds a plain
  // pointer to this registry.
  platform::ClassRegistry registry;
  std::shared_ptr<testing_support::LambdaScenes> scenes =
      std::make_shared<testing_support::LambdaScenes>();
  std::unique_ptr<platform::Engine> engine;
  std::shared_ptr<platform::ScriptedInput> input;
  platform::GuiSystem* gui = nullptr;
  game::CampaignMenu* menu = nullptr;
  std::function<void(game::CampaignMenu&)> configure;
  // The "level" counter to store before the menu loads. 3 unlocks the three levels of the default
  // list.
  std::optional<int> stored = 3;
  bool lastClass = false;
};

using K = GuiElementKind;

// The clicks are made in order from the opening screen, and drawn is what the frame after the last
// one must show.
struct ScreenCase {
  const char* name;
  int width, height;
  std::vector<std::string> clicks;
  std::vector<Drawn> drawn;
};

TEST_F(CampaignMenuTest, EveryScreenDrawsItsExactRectangles) {
  // The sizes are whole-number fractions of the screen. Button width is a sixth: 1280 / 6 = 213
  // and 1366 / 6 = 227. Heights are an eighth on the main screen (90, 96) and a ninth elsewhere
  // (80, 85). List rows step by the truncated height, 128, 213, 298, so they touch without a gap.
  // The x positions keep their fraction.
  const ScreenCase cases[] = {
      {"main 1280x720",
       1280,
       720,
       {},
       {{K::Button, "Play", 570.94116f, 240, 213, 90},
        {K::Button, "Controls", 570.94116f, 360, 213, 90},
        {K::Button, "Exit", 570.94116f, 480, 213, 90}}},
      {"level list 1280x720",
       1280,
       720,
       {"Play"},
       {{K::Button, "Forest", 567.68420f, 120, 213, 80},
        {K::Button, "Castle", 567.68420f, 200, 213, 80},
        {K::Button, "Crypt", 567.68420f, 280, 213, 80},
        {K::Button, "Return", 565.35748f, 36, 213, 80}}},
      {"slide show 1280x720",
       1280,
       720,
       {"Play", "Castle"},
       {{K::Texture, "castle1", 0, 0, 1280, 720}, {K::Button, "Next", 984.61542f, 600, 213, 80}}},
      {"controls 1280x720",
       1280,
       720,
       {"Controls"},
       {{K::Button, "Return", 565.35748f, 36, 213, 80}, {K::Box, "", 10, 120, 1260, 590}}},
      // A size where every integer division truncates.
      {"main 1366x768",
       1366,
       768,
       {},
       {{K::Button, "Play", 608.52942f, 256, 227, 96},
        {K::Button, "Controls", 608.52942f, 384, 227, 96},
        {K::Button, "Exit", 608.52942f, 512, 227, 96}}},
      {"level list 1366x768",
       1366,
       768,
       {"Play"},
       {{K::Button, "Forest", 605.94739f, 128, 227, 85},
        {K::Button, "Castle", 605.94739f, 213, 227, 85},
        {K::Button, "Crypt", 605.94739f, 298, 227, 85},
        {K::Button, "Return", 603.90338f, 38, 227, 85}}},
      {"slide show 1366x768",
       1366,
       768,
       {"Play", "Forest"},
       {{K::Texture, "forest1", 0, 0, 1366, 768}, {K::Button, "Next", 1050.7693f, 640, 227, 85}}},
      {"controls 1366x768",
       1366,
       768,
       {"Controls"},
       {{K::Button, "Return", 603.90338f, 38, 227, 85}, {K::Box, "", 10, 128, 1346, 638}}},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case, so the clicks start from the main screen again and no state
    // carries over.
    open(c.width, c.height);
    for (const std::string& text : c.clicks) click(text);
    expectScreen(c.drawn);
  }
}

TEST_F(CampaignMenuTest, EveryButtonUsesTheMenuStyleAndTheBoxTheControlsStyle) {
  // Two marks that are easy to tell apart: the font size identifies the button style, the word
  // wrap the box style.
  configure = [](game::CampaignMenu& m) {
    m.newFontStyle.fontSize = 20;
    m.controlsBackground.wordWrap = true;
  };
  open();
  click("Controls");
  const auto& drawn = gui->lastRepaint();
  ASSERT_EQ(drawn.size(), 2u);
  // Element 0 is "Return" and element 1 the box, the order in which the controls screen draws
  // them.
  EXPECT_EQ(drawn[0].style->fontSize, 20);
  EXPECT_TRUE(drawn[1].style->wordWrap);
}

TEST_F(CampaignMenuTest, TheCounterIsRepairedToOneAtCreationOnly) {
  // listed is the number of level entries, the counter capped by the three names in levelStrings:
  // a counter of 5 lists 3 but is itself left at 5.
  struct Case {
    const char* name;
    std::optional<int> stored;
    int listed;
    bool repaired;
  } cases[] = {
      {"missing", {}, 1, true}, {"zero", 0, 1, true},  {"negative", -4, 1, true},
      {"two", 2, 2, false},     {"five", 5, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stored = c.stored;
    open();
    // The fallback -100 is a value no case stores, so a key that is still missing cannot pass for
    // a repaired one.
    EXPECT_EQ(engine->prefs().getInt("level", -100), c.repaired ? 1 : *c.stored);
    EXPECT_EQ(menu->currentLevelUnlocked, c.repaired ? 1 : *c.stored);
    click("Play");
    EXPECT_EQ(buttons().size(), static_cast<std::size_t>(c.listed) + 1);  // and "Return"
  }
}

TEST_F(CampaignMenuTest, TheListFollowsTheCounterEveryFrameWithoutRepair) {
  stored = 1;
  open();
  click("Play");
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Forest", "Return"}));
  // Written behind the menu's back while the list is open; one frame later the two new entries
  // must be there without a reload.
  engine->prefs().setInt("level", 3);
  frame();
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Forest", "Castle", "Crypt", "Return"}));
  // The store emptied while the menu is open: no entries, the way back still there.
  engine->prefs().deleteAll();
  frame();
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Return"}));
  // A missing key reads as 0 here, not as the 1 that creation would have put in its place.
  EXPECT_EQ(menu->currentLevelUnlocked, 0);
  // Reading the counter must not write it back, or the emptied store would hold the key again.
  EXPECT_FALSE(engine->prefs().hasKey("level"));
  click("Return");
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Play", "Controls", "Exit"}));
}

TEST_F(CampaignMenuTest, ScreensLeadWhereTheirButtonsSay) {
  open();
  EXPECT_EQ(menu->meState, game::MenuState::Main);
  click("Controls");
  EXPECT_EQ(menu->meState, game::MenuState::Controls);
  click("Return");
  EXPECT_EQ(menu->meState, game::MenuState::Main);
  click("Play");
  EXPECT_EQ(menu->meState, game::MenuState::Play);
  click("Return");
  EXPECT_EQ(menu->meState, game::MenuState::Main);
  // Checked just before "Exit", so that the request seen afterwards can only come from that click.
  EXPECT_FALSE(engine->application().quitRequested());
  click("Exit");
  EXPECT_TRUE(engine->application().quitRequested());

  // No screen belongs to `option`.
  menu->meState = game::MenuState::Option;
  frame();
  EXPECT_TRUE(gui->lastRepaint().empty());
}

TEST_F(CampaignMenuTest, OpeningOnTheLevelListLeavesNoWayBack) {
  // levelSelect skips the main screen, and the list is then drawn without its "Return" button.
  configure = [](game::CampaignMenu& m) { m.levelSelect = true; };
  open();
  EXPECT_EQ(menu->meState, game::MenuState::Play);
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Forest", "Castle", "Crypt"}));
}

TEST_F(CampaignMenuTest, ThreeSlidesNeedThreeClicksThenTheLoadingPictureAndTheScene) {
  open();
  click("Play");
  click("Crypt");
  // The index is zero-based: "Crypt" is the third entry.
  EXPECT_EQ(menu->selectedLevel, 2);
  EXPECT_EQ(menu->levelName, "Crypt");
  // Each round checks the slide before clicking, so the scene must still be the menu while the
  // third slide shows; the third click is the one that moves past the end.
  for (const char* slide : {"crypt1", "crypt2", "crypt3"}) {
    SCOPED_TRACE(slide);
    ASSERT_EQ(engine->sceneName(), "menu");
    ASSERT_FALSE(gui->lastRepaint().empty());
    EXPECT_EQ(gui->lastRepaint()[0].texture, slide);
    click("Next");
  }
  // The click's own frame repaints the loading picture alone, and the scene follows it.
  ASSERT_EQ(gui->lastRepaint().size(), 1u);
  EXPECT_EQ(gui->lastRepaint()[0].kind, K::Texture);
  EXPECT_EQ(gui->lastRepaint()[0].texture, "loading");
  EXPECT_EQ(gui->lastRepaint()[0].rect, (platform::Rect{0, 0, 1280, 720}));
  EXPECT_EQ(engine->sceneName(), "Crypt");
}

TEST_F(CampaignMenuTest, TheLoadIsAskedForOnEveryPassUntilTheSceneChanges) {
  // No scene of this name is registered, so each load is refused and logged and the menu stays
  // open. The slides of entry 0 are unchanged, which is why a single "Next" reaches the loading
  // picture.
  configure = [](game::CampaignMenu& m) { m.levelStrings[0] = "Nowhere"; };
  open();
  click("Play");
  click("Nowhere");
  click("Next");
  const auto refusals = [&] {
    int n = 0;
    for (const auto& l : engine->log().lines())
      n += l.text.find("'Nowhere' is not in the build list") != std::string::npos;
    return n;
  };
  // The click's own frame has already logged refusals; taking the difference leaves those of the
  // one frame that follows.
  const int before = refusals();
  frame();
  // One refusal per GUI pass, not per frame: the request is made in each pass.
  EXPECT_EQ(refusals() - before, gui->passesLastFrame());
  EXPECT_EQ(gui->lastRepaint()[0].texture, "loading");
}

TEST_F(CampaignMenuTest, LastLevelModeShowsSlideShowZeroThenLoadsTheClassesScene) {
  struct Case {
    bool last;
    const char* scene;
  } cases[] = {{false, "level2"}, {true, "level0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    lastClass = c.last;
    // Whatever the menu would otherwise open on.
    configure = [](game::CampaignMenu& m) {
      // levelSelect is set too, to show that lastLevel wins: the slide show appears at once
      // instead of the list.
      m.lastLevel = true;
      m.levelSelect = true;
      m.imageClass[0].imageSlides = {"finale1", "finale2"};
    };
    open();
    // The target scene is chosen at creation, before any click, and differs between the two
    // classes.
    EXPECT_EQ(menu->levelName, c.scene);
    expectScreen(
        {{K::Texture, "finale1", 0, 0, 1280, 720}, {K::Button, "Next", 984.61542f, 600, 213, 80}});
    click("Next");
    EXPECT_EQ(gui->lastRepaint()[0].texture, "finale2");
    click("Next");
    EXPECT_EQ(engine->sceneName(), c.scene);
  }
}

TEST_F(CampaignMenuTest, AnEntryWithoutSlidesGoesStraightToLoading) {
  configure = [](game::CampaignMenu& m) {
    // "Castle" is entry 1, now past the end of imageClass. Its screen has "Next" but no picture,
    // and one click is enough to load.
    m.imageClass.resize(1);  // no slide show for "Castle" or "Crypt"
  };
  open();
  click("Play");
  click("Castle");
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Next"}));
  EXPECT_EQ(gui->lastRepaint().size(), 1u);
  click("Next");
  EXPECT_EQ(engine->sceneName(), "Castle");
}

TEST_F(CampaignMenuTest, CreationShowsAndFreesTheCursor) {
  open();
  // open() has already created one menu, so the cursor is put in the opposite state and the scene
  // loaded again; only the second creation can then restore it.
  engine->input().setCursorVisible(false);
  engine->input().setCursorLocked(true);
  engine->loadScene("menu");
  frame();
  EXPECT_TRUE(engine->input().cursorVisible());
  EXPECT_FALSE(engine->input().cursorLocked());
}

TEST_F(CampaignMenuTest, BothClassesAreRegisteredWithTheirFieldsInOrder) {
  const std::vector<std::string> fields = {
      "levelSelect",  "lastLevel",           "datTime",      "load",
      "loadTexture",  "controlsBackground",  "newFontStyle", "imageClass",
      "currentSlide", "selectedLevel",       "levelName",    "levelStrings",
      "meState",      "currentLevelUnlocked"};
  for (const char* cls : {"MenuManagerFirst", "MenuManagerLast"}) {
    SCOPED_TRACE(cls);
    const platform::ClassInfo* info = registry.find(cls);
    ASSERT_TRUE(info);
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(info->fields.size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(info->fields[i].name, fields[i]);
    EXPECT_EQ(info->defaultValue(*info->field("currentLevelUnlocked")).asInt(), 1);
    // The enum's default is exposed as its text name, not as a number.
    EXPECT_EQ(info->defaultValue(*info->field("meState")).as<std::string>(), "main");
    EXPECT_EQ(info->field("imageClass")->type->element->fields[0].name, "imageSlides");
  }
}

}  // namespace
