// Next-level buttons and the slide button: the load rule when they are created, the raise
// on a press with the scene load, the menu buttons, and the registered names level data use.

#include "game/progression/next_level_buttons.h"

#include <gtest/gtest.h>

#include <optional>

#include "progression_fixture.h"

namespace {

using progression_testing::ProgressionFixture;

// Each test builds a small scene with one button, loads it, and calls the button's operation
// through the registry as level data would. A record, where there is one, is stored before the
// load, because the button's class copies it at creation and the press compares with that copy.
// Effects on the store and the pictures are checked right after the press, while the new scene
// appears only after one more frame. The destination scenes are registered once and stay in place
// across the restarts between table rows.
class NextLevelButtons : public ProgressionFixture {
 protected:
  NextLevelButtons() {
    // The builder keeps only the pointer, which stays good after the loop because it refers to a
    // string literal.
    for (const char* name : {"next", "level0", "MenuLevel"})
      scenes->add(name, [name](platform::Engine& e) { e.createObject(name); });
  }
};

struct PressCase {
  const char* name;
  const char* cls;
  const char* levelField;
  const char* sceneField;
  const char* op;
  const char* key;
  // Empty means that the key is absent before the press, which leaves the copy at its chapter's
  // first level.
  std::optional<int> stored;
  int level;
  std::optional<int> storedAfter;
  // True only if the stored value changes. A press that passes the raise rule with the value
  // already stored counts as false, as in the row with 23 stored and level 23.
  bool written;
};

TEST_F(NextLevelButtons, APressLoadsTheNextSceneAndRaisesTheRecordNeverLowersIt) {
  // A press raises when its level is not below the copy. Stored 2 and level 3 give 3, while stored
  // 5 and level 3 leave 5. On a fresh install level 1 equals the copy of 1 and creates the key,
  // but level 15 in chapter two is below the copy of 16 and leaves the key absent.
  const PressCase cases[] = {
      {"copy 2, level 3", "ButtonSettings", "releasedLevel", "nextLevel", "ButtonNextLevel",
       "Level", 2, 3, 3, true},
      {"copy 5, level 3", "ButtonSettings", "releasedLevel", "nextLevel", "ButtonNextLevel",
       "Level", 5, 3, 5, false},
      {"fresh install, level 1",
       "ButtonSettings",
       "releasedLevel",
       "nextLevel",
       "ButtonNextLevel",
       "Level",
       {},
       1,
       1,
       true},
      {"chapter 2, level 17",
       "ButtonSettings1",
       "releasedLevel1",
       "nextLevel1",
       "ButtonNextLevel1",
       "LevelNew",
       {},
       17,
       17,
       true},
      {"chapter 2, below its first level",
       "ButtonSettings1",
       "releasedLevel1",
       "nextLevel1",
       "ButtonNextLevel1",
       "LevelNew",
       {},
       15,
       {},
       false},
      {"chapter 3, equal to the record", "ButtonSettings2", "releasedLevel2", "nextLevel2",
       "ButtonNextLevel2", "LevelNew2", 23, 23, 23, false},
      {"chapter 3, level 24", "ButtonSettings2", "releasedLevel2", "nextLevel2", "ButtonNextLevel2",
       "LevelNew2", 23, 24, 24, true},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    // This has to come before the load: a record stored later would not reach the copy that the
    // press compares with.
    if (c.stored) prefs().setInt(c.key, *c.stored);
    const std::string scene = std::string("end ") + c.name;
    scenes->add(scene, [this, c](platform::Engine& e) {
      add(e.createObject("Next"), c.cls, {{c.levelField, c.level}, {c.sceneField, "next"}});
    });
    loadNow(scene);
    frame();
    int writes = 0;
    // The observer is set after the load and the first frame, so it counts only the writes of the
    // press.
    prefs().setWriteObserver([&](const platform::PreferenceWrite&) { ++writes; });
    ASSERT_TRUE(invoke(*engine->find("Next")->getComponent(c.cls), c.op));
    // Writing the value a key holds costs nothing, so only a changed record is seen here.
    EXPECT_EQ(writes > 0, c.written);
    EXPECT_EQ(prefs().hasKey(c.key), c.storedAfter.has_value());
    if (c.storedAfter) {
      EXPECT_EQ(prefs().getInt(c.key, 0), *c.storedAfter);
    }
    EXPECT_EQ(engine->sceneName(), scene);  // the load waits for the end of the frame
    frame();
    EXPECT_EQ(engine->sceneName(), "next");
    // The observer refers to this iteration's `writes`, so it is taken off before that variable
    // goes out of scope.
    prefs().setWriteObserver({});
  }
}

TEST_F(NextLevelButtons, TheCopyFollowsTheRecordLoadedAtCreation) {
  prefs().setInt("Level", 6);
  scenes->add("end", [this](platform::Engine& e) {
    add(e.createObject("Next"), "ButtonSettings", {{"releasedLevel", 4}, {"nextLevel", "next"}});
  });
  loadNow("end");
  // No frame has run yet, so the copy must have been taken while the component was created.
  EXPECT_EQ(game::ButtonSettings::releasedLevelStatic(*engine), 6);
  // Another class of the same chapter loads its own copy, not this one.
  EXPECT_EQ(game::SlideButton::releasedLevelStatic(*engine), 1);
  // The button's level 4 is below the copy of 6, so the press leaves the record as it is.
  ASSERT_TRUE(invoke(*engine->find("Next")->getComponent("ButtonSettings"), "ButtonNextLevel"));
  EXPECT_EQ(prefs().getInt("Level", 0), 6);
}

TEST_F(NextLevelButtons, SlidePicturesChangeOnlyWhenThePressWroteTheRecord) {
  struct Case {
    const char* name;
    std::optional<int> stored;
    int level;
    bool swapped;
  } cases[] = {
      {"fresh install, equal level", {}, 1, true},
      {"higher level", 2, 3, true},
      {"below the copy", 5, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    if (c.stored) prefs().setInt("Level", *c.stored);
    const std::string scene = std::string("slides ") + c.name;
    scenes->add(scene, [this, c](platform::Engine& e) {
      platform::GameObject& slide = e.createObject("Slide");
      platform::GameObject& loading = e.createObject("Loading");
      // The loading picture starts hidden, so an unchanged pair means slide shown and loading
      // hidden, and a swapped pair the reverse.
      loading.setActive(false);
      add(e.createObject("Start"), "SlideButton",
          {{"releasedLevel", c.level},
           {"nextLevel", "next"},
           {"slideImage", slide.ref()},
           {"loadingImage", loading.ref()}});
    });
    loadNow(scene);
    frame();
    ASSERT_TRUE(invoke(*engine->find("Start")->getComponent("SlideButton"), "ButtonNextLevel"));
    // The pictures are looked up before the next frame, which replaces their scene. In every row
    // one of the two is inactive, so the lookup has to find inactive objects too.
    EXPECT_EQ(engine->findPath("/Slide")->activeSelf(), !c.swapped);
    EXPECT_EQ(engine->findPath("/Loading")->activeSelf(), c.swapped);
    // The record ends at the larger of the two values, 3 for stored 2 and level 3, or 5 for stored
    // 5 and level 3. With nothing stored it is the button's own level.
    EXPECT_EQ(prefs().getInt("Level", 0), c.stored ? std::max(*c.stored, c.level) : c.level);
    frame();
    EXPECT_EQ(engine->sceneName(), "next");
  }
}

TEST_F(NextLevelButtons, ASlideButtonWithoutPicturesStillRaisesAndLoads) {
  scenes->add("bare", [this](platform::Engine& e) {
    // Level 2 is above the starting copy of 1, so the press writes the record and reaches the
    // picture change with both references empty.
    add(e.createObject("Start"), "SlideButton", {{"releasedLevel", 2}, {"nextLevel", "next"}});
  });
  loadNow("bare");
  frame();
  ASSERT_TRUE(invoke(*engine->find("Start")->getComponent("SlideButton"), "ButtonNextLevel"));
  EXPECT_EQ(prefs().getInt("Level", 0), 2);
  frame();
  EXPECT_EQ(engine->sceneName(), "next");
}

TEST_F(NextLevelButtons, MenuButtonsLoadTheMainMenuOrLevelSelection) {
  struct Case {
    const char* cls;
    const char* op;
    const char* scene;
  } cases[] = {{"ButtonSettings", "ButtonMenu", "level0"},
               {"ButtonSettings1", "ButtonMenu1", "level0"},
               {"ButtonSettings2", "ButtonMenu2", "level0"},
               {"SlideButton", "ButtonMenu", "MenuLevel"}};
  // Three classes return to level0 and the slide button to MenuLevel. A fresh run for each row
  // makes the check on the absent key meaningful, as no earlier press can have stored it.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + "." + c.op);
    restart();
    const std::string scene = std::string("menu ") + c.cls;
    scenes->add(scene, [this, c](platform::Engine& e) { add(e.createObject("Button"), c.cls); });
    loadNow(scene);
    frame();
    ASSERT_TRUE(invoke(*engine->find("Button")->getComponent(c.cls), c.op));
    frame();
    EXPECT_EQ(engine->sceneName(), c.scene);
    EXPECT_FALSE(prefs().hasKey("Level"));
  }
}

// Level files name classes, fields and operations; a wrong name would make a scene fail to
// load or a button do nothing.
TEST_F(NextLevelButtons, EveryClassIsKnownByTheNamesLevelDataUse) {
  struct Case {
    const char* cls;
    std::vector<std::string> fields;
    std::vector<std::string> ops;
  } cases[] = {
      {"LevelManagerUnlocked",
       {"Level", "Image", "LevelString"},
       {"Levelunlocked", "Levellocked", "LevelSelect"}},
      {"LevelManagerUnlocked1",
       {"LevelNew", "Image1", "LevelString1"},
       {"Levelunlocked1", "Levellocked1", "LevelSelect1"}},
      {"LevelManagerUnlocked2",
       {"LevelNew2", "Image2", "LevelString2"},
       {"Levelunlocked2", "Levellocked2", "LevelSelect2"}},
      {"ButtonSettings", {"releasedLevel", "nextLevel"}, {"ButtonNextLevel", "ButtonMenu"}},
      {"ButtonSettings1", {"releasedLevel1", "nextLevel1"}, {"ButtonNextLevel1", "ButtonMenu1"}},
      {"ButtonSettings2", {"releasedLevel2", "nextLevel2"}, {"ButtonNextLevel2", "ButtonMenu2"}},
      {"SlideButton",
       {"releasedLevel", "nextLevel", "slideImage", "loadingImage"},
       {"ButtonNextLevel", "ButtonMenu"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    const platform::ClassInfo* info = registry.find(c.cls);
    ASSERT_TRUE(info);
    // The count has to match exactly, so a field added to a class must be added to this table as
    // well. Operations are only checked for being present, so an extra one passes.
    ASSERT_EQ(info->fields.size(), c.fields.size());
    for (std::size_t i = 0; i < c.fields.size(); ++i)
      EXPECT_EQ(info->fields[i].name, c.fields[i]);  // in declaration order
    for (const std::string& op : c.ops) EXPECT_TRUE(info->op(op)) << op;
  }
  // A select operation has to be declared with a string argument, since that is how the scene name
  // reaches it.
  const platform::ClassInfo* select = registry.find("LevelManagerUnlocked");
  EXPECT_EQ(select->op("LevelSelect")->arg(), platform::ArgKind::String);
  EXPECT_EQ(select->defaultValue(*select->field("Level")).asInt(), 0);
}

}  // namespace
