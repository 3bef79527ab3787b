// Level-select buttons: the lock pattern from the chapter copies, the key P wipe, the lock
// decided once per start, stale copies, and the select operations.

#include <gtest/gtest.h>

#include "game/progression/level_select_button.h"
#include "game/progression/next_level_buttons.h"
#include "progression_fixture.h"

namespace {

using progression_testing::kChapters;
using progression_testing::ProgressionFixture;
using progression_testing::SelectButton;

// Scenes are built from tables of LockCase, loaded, and stepped one frame so that the buttons
// start, and then every button made is compared with the same table. The scene builder refills
// `made` on each load, so its pointers belong to the scene loaded last. Records go into the store
// before a load, because the chapter copies are read while the scene is created and the buttons
// compare with them in the first frame after it.
struct LockCase {
  int chapter;  // index into kChapters
  int level;
  bool unlocked;
};

class LevelSelect : public ProgressionFixture {
 protected:
  // A level-select scene: a next-level button of every chapter (so the copies load) when
  // asked, and one button per case.
  void addSelectScene(const std::string& name, std::vector<LockCase> buttons,
                      bool withSettings = true) {
    // The table is captured by value because the builder runs at every load, long after
    // addSelectScene has returned.
    scenes->add(name, [this, buttons, withSettings](platform::Engine& e) {
      // Without this a second load would add its buttons behind pointers to the objects of the
      // scene before, and the size check in expectPattern would fail.
      made.clear();
      if (withSettings) {
        // These components take their chapter's record during the load, before the frame in which
        // the buttons start, so the buttons find current copies.
        platform::GameObject& progress = e.createObject("Progress");
        for (const auto& c : kChapters) add(progress, c.settingsClass);
      }
      platform::GameObject& canvas = e.createObject("Canvas");
      for (const LockCase& b : buttons)
        made.push_back(selectButton(kChapters[b.chapter], b.level, &canvas));
    });
  }

  void expectPattern(const std::vector<LockCase>& cases) {
    // The sizes must agree before the loop indexes `made`. Buttons and cases match by position
    // only.
    ASSERT_EQ(made.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(std::string(kChapters[cases[i].chapter].selectClass) + " level " +
                   std::to_string(cases[i].level));
      EXPECT_EQ(made[i].button->interactable, cases[i].unlocked);
      EXPECT_EQ(made[i].lock->enabled(), !cases[i].unlocked);
    }
  }

  std::vector<SelectButton> made;
};

TEST_F(LevelSelect, FreshInstallOpensLevelOneSixteenAndTwentyOne) {
  // With nothing stored the copies stand at 1, 16 and 21, and a button is open when its level is
  // not above its chapter's copy. So level 15 is locked in chapter one (15 > 1) but open in
  // chapter two (15 <= 16).
  const std::vector<LockCase> cases = {
      {0, 1, true},   {0, 2, false}, {0, 15, false}, {1, 15, true},  {1, 16, true},
      {1, 17, false}, {2, 20, true}, {2, 21, true},  {2, 22, false},
  };
  addSelectScene("select", cases);
  loadNow("select");
  frame();
  expectPattern(cases);
  // Loading the copies must not store their starting values as records.
  EXPECT_FALSE(prefs().hasKey("Level"));
  EXPECT_FALSE(prefs().hasKey("LevelNew"));
  EXPECT_FALSE(prefs().hasKey("LevelNew2"));
}

TEST_F(LevelSelect, StoredRecordsOpenEveryLevelUpToThem) {
  prefs().setInt("Level", 3);
  prefs().setInt("LevelNew", 18);
  prefs().setInt("LevelNew2", 21);
  const std::vector<LockCase> cases = {
      {0, 3, true}, {0, 4, false}, {1, 18, true}, {1, 19, false}, {2, 21, true}, {2, 22, false},
  };
  addSelectScene("select", cases);
  loadNow("select");
  frame();
  expectPattern(cases);
}

// The button compares with the copy of the chapter's next-level button class as it was
// last loaded, not with the record: a scene without that class sees an older value.
TEST_F(LevelSelect, AStaleCopyDecidesWhenTheSceneHasNoNextLevelButton) {
  prefs().setInt("Level", 2);
  scenes->add("level",
              [this](platform::Engine& e) { add(e.createObject("Next"), "ButtonSettings"); });
  // The same three levels are tested in both scenes. With the copy at 2 only level 2 is open, and
  // once the copy is 4 all three are.
  const std::vector<LockCase> withoutSettings = {{0, 2, true}, {0, 3, false}, {0, 4, false}};
  const std::vector<LockCase> withSettings = {{0, 2, true}, {0, 3, true}, {0, 4, true}};
  addSelectScene("stale", withoutSettings, false);
  addSelectScene("current", withSettings, true);

  loadNow("level");  // the copy takes 2
  frame();
  prefs().setInt("Level", 4);  // as a completion trigger of a level would
  // loadScene only asks for the load. The first frame ends with the change of scene, and the
  // second is the one in which the new buttons start.
  engine->loadScene("stale");
  frame();
  frame();
  expectPattern(withoutSettings);

  engine->loadScene("current");
  frame();
  frame();
  expectPattern(withSettings);
}

TEST_F(LevelSelect, KeyPAsChapterOneOrTwoStartsEmptiesTheStoreButTheCopiesStillDecide) {
  struct Case {
    int chapter;
    int level;  // the stored record of its chapter, and the button's level
    bool wipes;
  } cases[] = {{0, 3, true}, {1, 17, true}, {2, 22, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(kChapters[c.chapter].selectClass);
    // A new engine puts the copies back to their starting values and empties the store, so no case
    // sees the records of the one before.
    restart();
    prefs().setInt(kChapters[c.chapter].key, c.level);
    prefs().setFloat("MusicVolume", 0.4f);
    prefs().setInt("policy", 1);
    prefs().setInt("ads.consent", 1);  // a service's own key goes as well
    const std::string scene = std::string("select") + std::to_string(c.chapter);
    addSelectScene(scene, {{c.chapter, c.level, true}, {c.chapter, c.level + 1, false}});
    loadNow(scene);
    // The tap has to fall between the load and the first frame, since the key counts only in the
    // frame in which the button starts. By then the copy already holds the record, for example 3,
    // so level 3 stays open and 4 locked after the wipe.
    input->tapKey("P");
    frame();
    EXPECT_EQ(prefs().hasKey(kChapters[c.chapter].key), !c.wipes);
    EXPECT_EQ(prefs().hasKey("MusicVolume"), !c.wipes);
    EXPECT_EQ(prefs().hasKey("policy"), !c.wipes);
    EXPECT_EQ(prefs().hasKey("ads.consent"), !c.wipes);
    expectPattern({{c.chapter, c.level, true}, {c.chapter, c.level + 1, false}});

    // Later loads find no record and keep the copy: the level stays open for this run.
    engine->loadScene(scene);
    frame();
    frame();
    expectPattern({{c.chapter, c.level, true}, {c.chapter, c.level + 1, false}});
  }
}

TEST_F(LevelSelect, KeyPInAnyOtherFrameThanTheStartWipesNothing) {
  prefs().setInt("Level", 2);
  addSelectScene("select", {{0, 2, true}});
  loadNow("select");
  // This frame uses up the start, so the tap that follows comes one frame too late to wipe.
  frame();
  input->tapKey("P");
  frame();
  EXPECT_EQ(prefs().getInt("Level", 0), 2);
}

TEST_F(LevelSelect, TheLockIsDecidedOncePerStart) {
  addSelectScene("select", {{0, 2, false}});
  loadNow("select");
  frame();
  // The raise moves both the copy and the record from 1 to 2, yet the running button stays locked.
  // Only the button made by the next load compares 2 with 2 and opens.
  game::ButtonSettings::Copy::raise(*engine, 2);
  frame();
  frame();
  expectPattern({{0, 2, false}});
  engine->loadScene("select");
  frame();
  frame();
  expectPattern({{0, 2, true}});
}

TEST_F(LevelSelect, SelectStoresTheSceneNameAndLoadsIt) {
  struct Case {
    int chapter;
    const char* op;
    const char* stringField;
  } cases[] = {{0, "LevelSelect", "LevelString"},
               {1, "LevelSelect1", "LevelString1"},
               {2, "LevelSelect2", "LevelString2"}};
  scenes->add("target", [](platform::Engine& e) { e.createObject("Target"); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    restart();
    addSelectScene("select", {{c.chapter, 1, true}});
    loadNow("select");
    frame();
    ASSERT_TRUE(invoke(*made[0].manager, c.op, platform::Value("target")));
    // The field has to be read before the next frame, because that frame replaces the scene and
    // `made[0]` then points at removed objects.
    EXPECT_EQ(field(*made[0].manager, c.stringField).as<std::string>(), "target");
    frame();
    EXPECT_EQ(engine->sceneName(), "target");
  }
}

TEST_F(LevelSelect, LockAndUnlockOperationsSwitchTheButtonAndThePicture) {
  addSelectScene("select", {{1, 16, true}});
  loadNow("select");
  frame();
  ASSERT_TRUE(invoke(*made[0].manager, "Levellocked1"));
  // No frame runs between the operation and the check, so the switch has to happen within the
  // call.
  expectPattern({{1, 16, false}});
  ASSERT_TRUE(invoke(*made[0].manager, "Levelunlocked1"));
  expectPattern({{1, 16, true}});
}

TEST_F(LevelSelect, AButtonWithoutALockPictureOrButtonStillStarts) {
  scenes->add("bare", [this](platform::Engine& e) {
    // Level 5 is above the starting copy of 1, so the start takes the locking side with nothing to
    // lock. The operation invoked below covers the unlocking side.
    add(e.createObject("NoPicture"), "LevelManagerUnlocked", {{"Level", 5}});
  });
  loadNow("bare");
  frame();
  platform::GameObject* o = engine->find("NoPicture");
  ASSERT_TRUE(o);
  EXPECT_TRUE(invoke(*o->getComponent("LevelManagerUnlocked"), "Levelunlocked"));
}

}  // namespace
