// The main menu, the pause screens and the settings components in engines built in code:
// the pause toggles, the immediate-mode pause screen's rectangles and buttons, the consent
// prompt and the rewarded video, the volume sliders and the link buttons.

#include "game/menus/main_menu/main_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gui/gui_system.h"
#include "platform/services/ads.h"
#include "platform/services/consent_dialog.h"
#include "platform/services/web_links.h"
#include "platform/ui/ui.h"

namespace {

using Builder = std::function<void(platform::Engine&)>;

// Runs menu, pause, volume and link components in an engine whose scenes are plain functions
// looked up by name. A test registers a builder with scene(), builds it with load() and advances
// time with frame(), while the builder hands component pointers back through captured variables.
// Stored preferences, ad settings and the games address are read when restart() makes an engine,
// so a test changes them first, then restarts, then loads. Results are read from the components,
// the log, the preferences and the installed services.
class Scenes : public platform::SceneSource {
 public:
  std::map<std::string, Builder> builders;
  std::vector<std::string> list;
  const std::vector<std::string>& buildList() const override { return list; }
  bool build(platform::Engine& e, const std::string& name, std::string*) override {
    // A name without a builder throws from at(), so a mistyped scene name ends the test instead of
    // returning false.
    builders.at(name)(e);
    return true;
  }
};

class MainMenuTest : public ::testing::Test {
 protected:
  MainMenuTest() {
    // Registration comes before restart() because the engine is given a pointer to this registry.
    platform::registerUiClasses(registry);
    platform::registerAudioClasses(registry);
    game::registerMainMenuClasses(registry);
    scenes = std::make_shared<Scenes>();
    // An empty level0 gives the buttons that go to the main menu a scene to load. Tests of the
    // menu itself replace this builder.
    scene("level0", [](platform::Engine&) {});
    restart();
  }

  // A fresh run over the same preference store contents.
  void restart() {
    platform::EngineConfig config;
    config.registry = &registry;
    if (engine) {
      // The old engine is destroyed before the new one is made, so two never exist together.
      // Component pointers taken from the old one are dead from here on.
      engine.reset();
    }
    engine = std::make_unique<platform::Engine>(std::move(config));
    // Only these two maps are copied into the new engine's store. Values a test wrote through the
    // previous engine are not copied, so a later start is simulated by filling the maps first.
    for (const auto& [k, v] : storedFloats) engine->prefs().setFloat(k, v);
    for (const auto& [k, v] : storedInts) engine->prefs().setInt(k, v);
    engine->setSceneSource(scenes);
    input = std::make_shared<platform::ScriptedInput>();
    engine->input().setSource(input);
    guiSystem = &platform::installGui(*engine, 1280, 720);
    platform::installAudio(*engine);
    // The ads vector is not cleared on a restart, so its indexes count from the first engine of
    // the test.
    platform::installAds(*engine, adsSettings, [this](const std::string& l) { ads.push_back(l); });
    platform::installConsentDialog(*engine);
    platform::LinkSettings links;
    // The games address is read here, so changing moreGamesUrl has no effect until the next
    // restart.
    links.addresses = {{"privacy", "https://example.org/privacy"},
                       {"terms", "https://example.org/terms"},
                       {"moreGames", moreGamesUrl}};
    links.allowedHosts = {"example.org"};
    platform::installLinks(*engine, links, platform::loggingBrowser(*engine));
  }

  void scene(const std::string& name, Builder b) {
    // A name enters the build list once. Registering it again swaps the builder and keeps its
    // place in the list.
    if (!scenes->builders.count(name)) scenes->list.push_back(name);
    scenes->builders[name] = std::move(b);
  }
  void load(const std::string& name) { ASSERT_TRUE(engine->loadSceneNow(name)); }
  void frame() { engine->runFrame(1.0 / 60.0); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  bool logged(const std::string& text) const {
    // The whole line must match, and every line since this engine was made is searched, not just
    // those of the last frame.
    for (const auto& l : engine->log().lines())
      if (l.text == text) return true;
    return false;
  }
  float master() const { return engine->system<platform::AudioSystem>()->masterVolume(); }
  platform::ConsentDialogService& dialog() { return platform::consentDialog(*engine); }

  // Members are destroyed in reverse order, so the registry, declared before the engine, outlives
  // the engine that points to it.
  platform::ClassRegistry registry;
  std::shared_ptr<Scenes> scenes;
  std::unique_ptr<platform::Engine> engine;
  std::shared_ptr<platform::ScriptedInput> input;
  platform::GuiSystem* guiSystem = nullptr;
  // One-second videos make a full viewing 60 frames, and a single advertiser makes the logged name
  // predictable. As a member initializer this runs before the constructor body, whose restart()
  // already needs the settings.
  platform::AdsSettings adsSettings = [] {
    platform::AdsSettings s;
    s.videoSeconds = 1;
    s.interstitialSeconds = 1;
    s.advertisers = {"Net"};
    return s;
  }();
  std::string moreGamesUrl = "https://example.org/games";
  std::vector<std::string> ads;
  std::map<std::string, float> storedFloats;
  std::map<std::string, int> storedInts;
};

// ---- PauseMenu ------------------------------------------------------------------------

struct PauseLevel {
  game::PauseMenu* menu = nullptr;
  platform::GameObject* panel = nullptr;
  platform::GameObject* sound = nullptr;
};

// Builds the running state: the panel hidden and the level sound on. Pausing has to flip both,
// which is why the tests expect the panel to equal the paused flag and the sound to be its
// opposite.
PauseLevel buildPauseLevel(platform::Engine& e) {
  PauseLevel l;
  l.panel = &e.createObject("Panel");
  l.panel->setActive(false);
  l.sound = &e.createObject("Sound");
  l.menu = e.createObject("Level").addComponent<game::PauseMenu>();
  l.menu->pauseMenu = l.panel->ref();
  l.menu->LevelSound = l.sound->ref();
  return l;
}

// Escape is handled before Tab within a frame, and Tab acts on the state Escape has just set. From
// running, both keys pause and then resume, ending unpaused; from paused, they resume and then
// pause again. The order in which the keys are tapped makes no difference, as the case with Tab
// first shows.
TEST_F(MainMenuTest, PauseMenuTogglesOnEscapeThenTabOnTheStateLeftBehind) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> keyFrames;
    bool paused;
  };
  const Case cases[] = {
      {"Escape pauses", {{"Escape"}}, true},
      {"Tab pauses", {{"Tab"}}, true},
      {"Escape and Tab in one frame end running", {{"Escape", "Tab"}}, false},
      {"Escape twice: pause, then resume", {{"Escape"}, {"Escape"}}, false},
      {"Escape then Tab resumes", {{"Escape"}, {"Tab"}}, false},
      {"paused, then both keys: resume and pause again", {{"Escape"}, {"Tab", "Escape"}}, true},
      {"a key held over frames toggles once", {{"Escape"}, {}, {}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PauseLevel l;
    // The builder keeps a reference to this iteration's l. The next iteration registers a new
    // builder before it loads, so the old reference is not used after l is gone.
    scene("PauseLevel", [&](platform::Engine& e) { l = buildPauseLevel(e); });
    restart();
    load("PauseLevel");
    frame();
    for (const auto& keys : c.keyFrames) {
      for (const auto& k : keys) input->tapKey(k);
      frame();
    }
    EXPECT_EQ(l.menu->isPaused, c.paused);
    EXPECT_EQ(l.panel->activeSelf(), c.paused);
    EXPECT_EQ(l.sound->activeSelf(), !c.paused);
    // Freezing is a time scale of exactly 0, and running is exactly 1.
    EXPECT_EQ(engine->timeScale(), c.paused ? 0.0f : 1.0f);
  }
}

TEST_F(MainMenuTest, PauseMenuCreationRestoresSoundAndTimeAndAsksForAnInterstitial) {
  PauseLevel l;
  scene("PauseLevel", [&](platform::Engine& e) { l = buildPauseLevel(e); });
  // In the menu scene the main menu component starts the ads. This scene has none, so the test
  // starts them before the level asks for an interstitial.
  platform::ads(*engine).initialize();
  // Time and volume are put out of their normal state first, otherwise the checks for 1 would pass
  // even if creation restored nothing.
  engine->setTimeScale(0);
  platform::AudioListener::setVolume(*engine, 0.2f);
  load("PauseLevel");
  EXPECT_EQ(engine->timeScale(), 1.0f);
  EXPECT_EQ(master(), 1.0f);
  EXPECT_TRUE(logged("ShowInter"));
  EXPECT_FALSE(l.menu->isPaused);
  EXPECT_FALSE(l.panel->activeSelf()) << "creation leaves the panel alone";
  // Index 0 is skipped because starting the ads has already written a line. The request must come
  // before the showing.
  EXPECT_EQ(ads.at(1), "ads interstitial requested");
  EXPECT_EQ(ads.at(2), "ads interstitial shown advertiser=Net");
}

// Neither button changes the time scale itself. After a replay the rebuilt level's PauseMenu sets
// it back to 1, while the empty level0 has nothing to do so and stays at 0.
TEST_F(MainMenuTest, PauseMenuButtonsLoadTheMainMenuOrReplayTheLevelWithoutTouchingTime) {
  PauseLevel l;
  int builds = 0;
  scene("PauseLevel", [&](platform::Engine& e) {
    ++builds;
    l = buildPauseLevel(e);
  });
  load("PauseLevel");
  l.menu->PauseGame();
  l.menu->replayLevel();
  // The replay is only queued at this point, so the old level is still loaded and still frozen
  // until the next frame.
  EXPECT_EQ(engine->timeScale(), 0.0f);
  frame();
  // One build for the first load and one for the replay. The second build also refilled l, so
  // l.menu below is the new component.
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(engine->timeScale(), 1.0f) << "the new scene's PauseMenu restores time";
  l.menu->PauseGame();
  l.menu->MainMenu();
  frame();
  EXPECT_EQ(engine->sceneName(), "level0");
  EXPECT_EQ(engine->timeScale(), 0.0f);
}

// ---- PauseScript ----------------------------------------------------------------------

TEST_F(MainMenuTest, PauseScriptPausesOnEitherKeyAndNoKeyEndsThePause) {
  // There is no expected state in the table because each row ends paused: unlike PauseMenu, a
  // second key press does not resume.
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> keyFrames;
  };
  const Case cases[] = {
      {"Escape", {{"Escape"}}},
      {"Tab", {{"Tab"}}},
      {"Escape twice", {{"Escape"}, {"Escape"}}},
      {"Escape then Tab", {{"Escape"}, {"Tab"}}},
      {"both at once", {{"Escape", "Tab"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game::PauseScript* p = nullptr;
    scene("Level", [&](platform::Engine& e) {
      p = e.createObject("Pause").addComponent<game::PauseScript>();
    });
    restart();
    load("Level");
    // Locked beforehand, so that the unlocked cursor at the end can only come from the pause.
    engine->input().setCursorLocked(true);
    frame();
    for (const auto& keys : c.keyFrames) {
      for (const auto& k : keys) input->tapKey(k);
      frame();
    }
    EXPECT_TRUE(p->pause);
    EXPECT_EQ(engine->timeScale(), 0.0f);
    EXPECT_FALSE(engine->input().cursorLocked());
  }
}

TEST_F(MainMenuTest, PauseScriptDrawsItsTwoButtonsAtTheScreensFractions) {
  struct Case {
    int w, h;
    platform::Rect returnRect, mainMenuRect;
  };
  const Case cases[] = {
      {1280, 720, {64, 180, 426, 180}, {1280 / 1.75f, 180, 426, 180}},
      {1279, 719, {63, 179, 426, 179}, {1279 / 1.75f, 179, 426, 179}},
      {19, 3, {0, 0, 6, 0}, {19 / 1.75f, 0, 6, 0}},
  };
  // Pins the fractional x to a written-out number, since the table computes it with a division of
  // its own.
  EXPECT_FLOAT_EQ(cases[0].mainMenuRect.x, 731.42857f);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    game::PauseScript* p = nullptr;
    scene("Level", [&](platform::Engine& e) {
      p = e.createObject("Pause").addComponent<game::PauseScript>();
      p->newFontStyle.fontSize = 20;
    });
    restart();
    // restart() has just installed a 1280 by 720 screen, so the size of the case has to be set
    // after it.
    platform::installGui(*engine, c.w, c.h);
    load("Level");
    frame();
    EXPECT_TRUE(guiSystem->lastRepaint().empty()) << "nothing is drawn while running";
    input->tapKey("Escape");
    frame();
    const auto& drawn = guiSystem->lastRepaint();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, "Return");
    EXPECT_EQ(drawn[1].text, "Main Menu");
    const platform::Rect* want[] = {&c.returnRect, &c.mainMenuRect};
    for (int i = 0; i < 2; ++i) {
      const platform::Rect& r = drawn[static_cast<std::size_t>(i)].rect;
      // The comparison is exact rather than approximate, so rounding the second button's x to a
      // whole number would fail.
      EXPECT_EQ(r.x, want[i]->x);
      EXPECT_EQ(r.y, want[i]->y);
      EXPECT_EQ(r.width, want[i]->width);
      EXPECT_EQ(r.height, want[i]->height);
      ASSERT_TRUE(drawn[static_cast<std::size_t>(i)].style);
      EXPECT_EQ(drawn[static_cast<std::size_t>(i)].style->fontSize, 20);
    }
  }
}

TEST_F(MainMenuTest, PauseScriptReturnResumesAndMainMenuLoadsTheMenu) {
  game::PauseScript* p = nullptr;
  scene("Level", [&](platform::Engine& e) {
    p = e.createObject("Pause").addComponent<game::PauseScript>();
  });
  load("Level");
  engine->input().setCursorLocked(true);
  input->tapKey("Tab");
  frames(2);
  // Pausing released the cursor. It is locked again here so that a Return button that also
  // released it would be noticed.
  engine->input().setCursorLocked(true);
  ASSERT_TRUE(guiSystem->clickGuiButton("Return"));
  frame();
  EXPECT_FALSE(p->pause);
  EXPECT_EQ(engine->timeScale(), 1.0f);
  EXPECT_TRUE(engine->input().cursorLocked()) << "Return does not touch the cursor";
  EXPECT_TRUE(guiSystem->lastRepaint().empty());

  input->tapKey("Escape");
  frames(2);
  ASSERT_TRUE(guiSystem->clickGuiButton("Main Menu"));
  frame();
  EXPECT_EQ(engine->sceneName(), "level0");
  // level0 is empty in this test, so the time scale of 1 comes from the button, where PauseMenu's
  // MainMenu leaves time frozen.
  EXPECT_EQ(engine->timeScale(), 1.0f);
}

// ---- the main menu, the consent prompt and the rewarded video ---------------------------

struct Menu {
  game::MainMenuKorvel* menu = nullptr;
  game::PolicyMenu* policy = nullptr;
};

// The builder holds m by reference, so the Menu must outlive each load of the scene. The key is
// copied and may be a temporary.
Builder menuScene(Menu& m, std::string policyKey = "policy") {
  return [&m, policyKey](platform::Engine& e) {
    auto& o = e.createObject("Menu");
    m.menu = o.addComponent<game::MainMenuKorvel>();
    m.policy = o.addComponent<game::PolicyMenu>();
    m.policy->policyKey = policyKey;
  };
}

// Sound and time are silenced and frozen before the load to make the restoring visible. Pausing
// and resuming here act on both together, unlike PauseMenu, which switches a sound object and
// leaves the master volume alone.
TEST_F(MainMenuTest, MainMenuCreationStartsTheAdsAndRestoresSoundAndTime) {
  Menu m;
  scene("level0", menuScene(m));
  engine->setTimeScale(0);
  platform::AudioListener::setVolume(*engine, 0);
  load("level0");
  EXPECT_TRUE(platform::ads(*engine).initialized());
  EXPECT_EQ(engine->timeScale(), 1.0f);
  EXPECT_EQ(master(), 1.0f);
  m.menu->PauseGame();
  EXPECT_EQ(engine->timeScale(), 0.0f);
  EXPECT_EQ(master(), 0.0f);
  m.menu->ResumeGame();
  EXPECT_EQ(engine->timeScale(), 1.0f);
  EXPECT_EQ(master(), 1.0f);
  m.menu->QuitGame();
  EXPECT_TRUE(engine->application().quitRequested());
}

TEST_F(MainMenuTest, FirstStartShowsTheTermsUntilAcceptedThenNeverAgain) {
  // The second key shows that the component reads and writes the name in its policyKey field and
  // not a fixed one.
  for (const char* key : {"policy", "termsSeen"}) {
    SCOPED_TRACE(key);
    storedInts.clear();
    Menu m;
    scene("level0", menuScene(m, key));
    restart();
    load("level0");
    // Loading only creates the components, and the dialog opens during the first frame after that.
    EXPECT_FALSE(dialog().dialog()) << "shown when the menu starts, not when it is made";
    frame();
    ASSERT_TRUE(dialog().dialog());
    EXPECT_EQ(dialog().dialog()->termsUrl, "https://example.org/terms");
    EXPECT_EQ(dialog().dialog()->privacyUrl, "https://example.org/privacy");
    ASSERT_TRUE(dialog().accept());
    // accept() only queues the answer. The log line, the stored 1 and the ads consent are checked
    // after the following frame.
    EXPECT_FALSE(logged("Privacy Accepted")) << "called back inside accept";
    frame();
    EXPECT_TRUE(logged("Privacy Accepted"));
    EXPECT_EQ(engine->prefs().getInt(key, 0), 1);
    EXPECT_TRUE(platform::ads(*engine).userConsent());

    // Seeds the stored answer into a new engine, which stands for starting the game again after
    // accepting.
    storedInts = {{key, 1}};
    restart();
    load("level0");
    frames(2);
    EXPECT_FALSE(dialog().dialog());
  }
}

// Only a stored 1 counts as accepted. A test for nonzero would wrongly hide the dialog for 2 and
// -1.
TEST_F(MainMenuTest, PolicyValuesOtherThanOneStillShowTheDialog) {
  for (int stored : {0, 2, -1}) {
    storedInts = {{"policy", stored}};
    Menu m;
    scene("level0", menuScene(m));
    restart();
    load("level0");
    frame();
    EXPECT_TRUE(dialog().dialog()) << stored;
  }
}

TEST_F(MainMenuTest, AnAcceptanceAfterTheMenuSceneWasLeftIsStillRecorded) {
  Menu m;
  scene("level0", menuScene(m));
  scene("Other", [](platform::Engine&) {});
  load("level0");
  frame();
  // loadScene queues the change and the next frame performs it, so PolicyMenu is gone before the
  // player accepts.
  engine->loadScene("Other");
  frame();
  ASSERT_TRUE(dialog().dialog()) << "the dialog outlives the scene";
  ASSERT_TRUE(dialog().accept());
  frame();
  EXPECT_TRUE(logged("Privacy Accepted"));
  EXPECT_EQ(engine->prefs().getInt("policy", 0), 1);
  EXPECT_TRUE(platform::ads(*engine).userConsent());
}

// framesUntilLine is the exact frame of the closing line: a one-second video takes 60 frames,
// closing after 0.5 s takes 30, and an unavailable video answers on the next frame. The test looks
// one frame earlier, where the line must be absent, and then at that frame, so an early or a late
// answer fails.
TEST_F(MainMenuTest, PlayLogsAndAsksForARewardedVideoWhoseLineComesWhenItCloses) {
  struct Case {
    const char* name;
    bool closeEarly;
    std::optional<bool> available;
    std::string line;
    int framesUntilLine;
  };
  const Case cases[] = {
      {"watched", false, std::nullopt, "Closed rewarded from: Net -> Completed True", 60},
      {"closed early", true, std::nullopt, "Closed rewarded from: Net -> Completed False", 30},
      {"unavailable", false, false, "Closed rewarded from:  -> Completed False", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    adsSettings.closeEarly = c.closeEarly;
    adsSettings.closeAfterSeconds = 0.5f;
    adsSettings.available = c.available;
    Menu m;
    scene("level0", menuScene(m));
    // An accepted policy keeps the consent dialog out of the run, so that the last log line
    // belongs to the video.
    storedInts = {{"policy", 1}};
    restart();
    load("level0");
    frame();
    m.menu->PlayGame();
    ASSERT_FALSE(engine->log().lines().empty());
    EXPECT_EQ(engine->log().lines().back().text, "ShowVideo");
    EXPECT_EQ(engine->sceneLoadPending(), false) << "play loads no scene";
    // For the unavailable video this runs zero frames, which checks that the answer is not given
    // inside PlayGame itself.
    frames(c.framesUntilLine - 1);
    EXPECT_FALSE(logged(c.line));
    frame();
    EXPECT_EQ(engine->log().lines().back().text, c.line);
  }
}

TEST_F(MainMenuTest, TheRewardedLineIsWrittenEvenWhenTheMenuIsGone) {
  Menu m;
  scene("level0", menuScene(m));
  scene("Other", [](platform::Engine&) {});
  load("level0");
  m.menu->ShowAds();
  engine->loadScene("Other");
  // The video ends after 60 frames. The extra ten leave room for the scene change without tying
  // this test to an exact frame.
  frames(70);
  EXPECT_TRUE(logged("Closed rewarded from: Net -> Completed True"));
}

// ---- volume -----------------------------------------------------------------------------

struct VolumeScene {
  platform::UiSlider* slider = nullptr;
  game::SetVolume* setVolume = nullptr;
};

// Wires slider and component in both directions: SetVolume refers to the slider so it can position
// it from the stored value, and the slider's change event calls SetLevel by name, which stores the
// value and sets the master volume. The names in the binding are strings, so renaming the class or
// the operation means changing them here too.
Builder volumeScene(VolumeScene& v) {
  return [&v](platform::Engine& e) {
    auto& o = e.createObject("Volume");
    v.slider = o.addComponent<platform::UiSlider>();
    v.slider->value = 1;
    v.setVolume = o.addComponent<game::SetVolume>();
    v.setVolume->slider = o.getComponent<platform::UiSlider>()->refAs<platform::UiSlider>();
    v.slider->onValueChanged.add({o.ref(), "SetVolume", "SetLevel", "", false});
  };
}

// The stored value is clamped to the slider's range, and only a real move fires the binding that
// writes back. A stored -1 moves the slider from 1 to 0, so 0 is stored. A stored 3 clamps to 1,
// where the slider already stands, so nothing fires and 3 stays in the store. With nothing stored
// the start value is 0.75.
TEST_F(MainMenuTest, TheVolumeSliderStartsAtTheStoredVolumeWithinItsRange) {
  struct Case {
    const char* name;
    std::optional<float> stored;
    float slider;
    float storedAfter;  // the slider's binding writes back what it shows, when it moved
  };
  // The slider of the scene starts at 1.
  const Case cases[] = {
      {"missing", std::nullopt, 0.75f, 0.75f},
      {"stored", 0.3f, 0.3f, 0.3f},
      {"silent", 0.0f, 0.0f, 0.0f},
      {"above the range: the slider does not move", 3.0f, 1.0f, 3.0f},
      {"below the range", -1.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    storedFloats.clear();
    if (c.stored) storedFloats["MusicVolume"] = *c.stored;
    VolumeScene v;
    scene("Settings", volumeScene(v));
    restart();
    load("Settings");
    frame();
    EXPECT_FLOAT_EQ(v.slider->value, c.slider);
    EXPECT_FLOAT_EQ(master(), c.slider);
    // The fallback of -5 matches no row, so a missing key cannot pass for a stored value.
    EXPECT_FLOAT_EQ(engine->prefs().getFloat("MusicVolume", -5), c.storedAfter);
  }
}

// With an empty store the slider stands at 0.75 after the first frame, so the first row is a real
// move. The rows run in sequence on one slider, and the last one goes from 0 back to 1, which
// makes it a change as well.
TEST_F(MainMenuTest, MovingTheVolumeSliderStoresTheClampedValueAndSetsTheMasterVolume) {
  const std::pair<float, float> cases[] = {{0.4f, 0.4f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {1.0f, 1.0f}};
  VolumeScene v;
  scene("Settings", volumeScene(v));
  load("Settings");
  frame();
  for (const auto& [moved, kept] : cases) {
    SCOPED_TRACE(moved);
    std::string why;
    // Moves the slider by its object path as a player would, so the value reaches the store
    // through the change event and not by a direct call.
    ASSERT_TRUE(platform::ui(*engine).setSlider("/Volume", moved, &why)) << why;
    EXPECT_FLOAT_EQ(engine->prefs().getFloat("MusicVolume", -5), kept);
    EXPECT_FLOAT_EQ(master(), kept);
  }
}

// VolumeValueChange keeps the value in its own field and the master volume follows after a frame.
// The missing key shows that the trial leaves the stored volume untouched.
TEST_F(MainMenuTest, ATrialVolumeChangesTheRunButStoresNothing) {
  game::VolumeValueChange* change = nullptr;
  scene("Settings", [&](platform::Engine& e) {
    change = e.createObject("Try").addComponent<game::VolumeValueChange>();
  });
  load("Settings");
  EXPECT_EQ(change->musicVolume, 1.0f);
  change->SetVolume(0.4f);
  frame();
  EXPECT_EQ(change->musicVolume, 0.4f);
  EXPECT_FLOAT_EQ(master(), 0.4f);
  EXPECT_FALSE(engine->prefs().hasKey("MusicVolume"));
}

// ---- links and single steps -------------------------------------------------------------

TEST_F(MainMenuTest, LinkButtonsOpenTheirConfiguredPagesAndRefuseOthers) {
  struct Case {
    const char* name;
    std::string moreGames;
    std::string moreGamesLine;
  };
  const Case cases[] = {
      {"allowed", "https://example.org/games", "Open web page: https://example.org/games"},
      {"elsewhere", "https://evil.net/games",
       "Refused to open web address \"https://evil.net/games\": the host \"evil.net\" is not on "
       "the allowlist"},
      {"not a web page", "file:///etc/passwd",
       "Refused to open web address \"file:///etc/passwd\": only http and https addresses open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before restart(), which is where the link service receives its addresses.
    moreGamesUrl = c.moreGames;
    game::PrivacyPolicy* privacy = nullptr;
    game::MoreGames* more = nullptr;
    scene("Links", [&](platform::Engine& e) {
      privacy = e.createObject("Privacy").addComponent<game::PrivacyPolicy>();
      more = e.createObject("More").addComponent<game::MoreGames>();
    });
    restart();
    load("Links");
    privacy->OpenLink();
    EXPECT_EQ(engine->log().lines().back().text, "Open web page: https://example.org/privacy");
    more->OpenLink();
    EXPECT_EQ(engine->log().lines().back().text, c.moreGamesLine);
  }
}

TEST_F(MainMenuTest, SingleStepComponents) {
  game::NextSlideButton* next = nullptr;
  game::BackButton* back = nullptr;
  platform::GameObject *slide = nullptr, *slide2 = nullptr, *nextLevel = nullptr, *old = nullptr;
  std::vector<std::string> order;
  scene("Slides", [&](platform::Engine& e) {
    slide = &e.createObject("Slide");
    slide2 = &e.createObject("Slide2");
    nextLevel = &e.createObject("NextLevel");
    old = &e.createObject("Old");
    slide2->setActive(false);
    nextLevel->setActive(false);
    auto& o = e.createObject("Buttons");
    o.addComponent<game::MouseCursor>();
    next = o.addComponent<game::NextSlideButton>();
    next->slideImage = slide->ref();
    next->slide2Image = slide2->ref();
    next->nextSlideLevel = nextLevel->ref();
    next->oldSlideLevel = old->ref();
    back = o.addComponent<game::BackButton>();
    back->nextLevel = "level0";
  });
  load("Slides");
  // Locked and hidden first, so the frame below has to show that MouseCursor releases and reveals
  // the cursor.
  engine->input().setCursorLocked(true);
  engine->input().setCursorVisible(false);
  frame();
  EXPECT_FALSE(engine->input().cursorLocked());
  EXPECT_TRUE(engine->input().cursorVisible());

  // Attached after loading, so the changes the builder made are not recorded, only those of the
  // button.
  engine->observer().activeChanged = [&](const platform::GameObject& o, bool active) {
    order.push_back((active ? "+" : "-") + o.name());
  };
  next->ButtonNextSlide();
  // The order is part of the contract: the slide is swapped first, then the next level is switched
  // on before the old one goes off.
  const std::vector<std::string> expected = {"-Slide", "+Slide2", "+NextLevel", "-Old"};
  EXPECT_EQ(order, expected);
  // The callback refers to the local order vector, while the engine belongs to the fixture and
  // outlives this function, so it is detached before more objects change.
  engine->observer().activeChanged = {};

  // Missing references make their step do nothing.
  next->slideImage = {};
  next->oldSlideLevel = {};
  next->ButtonNextSlide();

  back->BackButtonMenu();
  frame();
  EXPECT_EQ(engine->sceneName(), "level0");
}

// Checks the names that scenes and event bindings use to reach these classes, with no engine
// needed. The vectors are compared whole, so a missing, an extra or a reordered field or operation
// fails. Adding a field to a component therefore means adding it to this table at the same
// position.
TEST(MainMenuClasses, EveryClassIsRegisteredWithItsFieldsAndOperations) {
  platform::ClassRegistry registry;
  game::registerMainMenuClasses(registry);
  struct Case {
    const char* name;
    std::vector<std::string> fields, ops;
  };
  const Case cases[] = {
      {"MainMenuKorvel", {}, {"PlayGame", "ShowAds", "QuitGame", "PauseGame", "ResumeGame"}},
      {"PolicyMenu", {"policyKey"}, {"onMenuClosed"}},
      {"PauseMenu",
       {"pauseMenu", "isPaused", "LevelSound"},
       {"PauseGame", "ResumeGame", "MainMenu", "replayLevel"}},
      {"PauseScript", {"pause", "newFontStyle"}, {}},
      {"SetVolume", {"mixer", "slider"}, {"SetLevel"}},
      {"VolumeValueChange", {"audioSrc", "musicVolume"}, {"SetVolume"}},
      {"PrivacyPolicy", {}, {"OpenLink"}},
      {"MoreGames", {}, {"OpenLink"}},
      {"MouseCursor", {}, {}},
      {"BackButton", {"nextLevel"}, {"BackButtonMenu"}},
      {"NextSlideButton",
       {"slideImage", "slide2Image", "nextSlideLevel", "oldSlideLevel"},
       {"ButtonNextSlide"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::ClassInfo* info = registry.find(c.name);
    ASSERT_NE(info, nullptr);
    std::vector<std::string> fields, ops;
    for (const auto& f : info->fields) fields.push_back(f.name);
    for (const auto& o : info->ops) ops.push_back(o.name);
    EXPECT_EQ(fields, c.fields);
    EXPECT_EQ(ops, c.ops);
  }
  const platform::ClassInfo* policy = registry.find("PolicyMenu");
  EXPECT_EQ(policy->defaultValue(*policy->field("policyKey")).as<std::string>(), "policy");
  const platform::ClassInfo* volume = registry.find("VolumeValueChange");
  EXPECT_EQ(volume->defaultValue(*volume->field("musicVolume")).asNumber(), 1.0);
  // The Float argument is what lets a slider event pass its value to SetLevel.
  EXPECT_EQ(registry.find("SetVolume")->op("SetLevel")->arg(), platform::ArgKind::Float);
  EXPECT_EQ(registry.find("BackButton")->field("nextLevel")->use, platform::FieldUse::SceneName);
}

}  // namespace
