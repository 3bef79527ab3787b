// Progress copies: the load and raise rules, one copy per class that survives scene loads,
// and copies that never see each other.

#include "game/progression/progress_copy.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/progression/level_select_button.h"
#include "game/progression/next_level_buttons.h"
#include "platform/core/test_support.h"

namespace {

using game::ChapterRecord;

struct RaiseCase {
  const char* name;
  const ChapterRecord& chapter;
  std::optional<int> stored;  // the record before, if any
  int copy;
  int level;
  bool written;
  int copyAfter;
  std::optional<int> storedAfter;
};

TEST(ProgressCopyRules, RaiseMovesTheCopyUpAndWritesTheRecordEvenForAnEqualLevel) {
  const RaiseCase cases[] = {
      {"higher level", game::kChapterOne, 2, 2, 3, true, 3, 3},
      {"lower level", game::kChapterOne, 5, 5, 3, false, 5, 5},
      {"equal level rewrites", game::kChapterOne, 4, 4, 4, true, 4, 4},
      {"equal level on a fresh install creates the key", game::kChapterOne, {}, 1, 1, true, 1, 1},
      {"below the first level of chapter 3", game::kChapterThree, {}, 21, 20, false, 21, {}},
      {"chapter 2 record", game::kChapterTwo, {}, 16, 18, true, 18, 18},
      // A copy that lags behind the record (another class raised it since this one loaded)
      // passes the rule, but the record is never lowered: the copy takes the stored value.
      {"stale copy, record above the level", game::kChapterOne, 7, 2, 3, true, 7, 7},
      {"stale copy, level above the record", game::kChapterOne, 7, 2, 9, true, 9, 9},
      {"stale copy, level equal to the record", game::kChapterTwo, 18, 16, 18, true, 18, 18},
  };
  for (const RaiseCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = platform::PreferenceStore::inMemory();
    const std::string key(c.chapter.key);
    if (c.stored) store->setInt(key, *c.stored);
    int copy = c.copy;
    EXPECT_EQ(game::raiseProgressCopy(*store, c.chapter, copy, c.level), c.written);
    EXPECT_EQ(copy, c.copyAfter);
    EXPECT_EQ(store->hasKey(key), c.storedAfter.has_value());
    if (c.storedAfter) {
      EXPECT_EQ(store->getInt(key, -1), *c.storedAfter);
    }
  }
}

TEST(ProgressCopyRules, LoadTakesTheStoredRecordOrKeepsTheCopyAndWritesNothing) {
  struct Case {
    const char* name;
    std::optional<int> storedInt;
    std::optional<float> storedFloat;
    int copy;
    int copyAfter;
  } cases[] = {
      {"no record keeps the copy", {}, {}, 7, 7},
      {"a record above the copy", 9, {}, 2, 9},
      {"a record below the copy is taken too", 1, {}, 6, 1},
      {"a record stored as a float is not an integer record", {}, 3.5f, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = platform::PreferenceStore::inMemory();
    if (c.storedInt) store->setInt("Level", *c.storedInt);
    if (c.storedFloat) store->setFloat("Level", *c.storedFloat);
    int writes = 0;
    store->setWriteObserver([&](const platform::PreferenceWrite&) { ++writes; });
    int copy = c.copy;
    game::loadProgressCopy(*store, game::kChapterOne, copy);
    EXPECT_EQ(copy, c.copyAfter);
    EXPECT_EQ(writes, 0);
  }
}

// Stand-ins for the classes of the end-of-level screens that keep copies of their own.
struct EndScreenOne;
struct EndScreenTwo;
using EndOneCopy = game::ProgressCopy<EndScreenOne, game::kChapterOne>;
using EndTwoCopy = game::ProgressCopy<EndScreenTwo, game::kChapterTwo>;

TEST(ProgressCopies, EveryClassStartsAtItsChaptersFirstLevel) {
  platform::Engine engine;
  EXPECT_EQ(game::SlideButton::releasedLevelStatic(engine), 1);
  EXPECT_EQ(game::ButtonSettings::releasedLevelStatic(engine), 1);
  EXPECT_EQ(game::ButtonSettings1::releasedLevelStatic(engine), 16);
  EXPECT_EQ(game::ButtonSettings2::releasedLevelStatic(engine), 21);
  EXPECT_EQ(EndOneCopy::value(engine), 1);
  EXPECT_EQ(EndTwoCopy::value(engine), 16);
}

TEST(ProgressCopies, RaisingOneClassesCopyLeavesEveryOtherCopyAlone) {
  platform::Engine engine;
  EXPECT_TRUE(game::ButtonSettings::Copy::raise(engine, 7));
  EXPECT_EQ(game::ButtonSettings::releasedLevelStatic(engine), 7);
  // Same chapter record, other classes: untouched until they load it themselves.
  EXPECT_EQ(game::SlideButton::releasedLevelStatic(engine), 1);
  EXPECT_EQ(EndOneCopy::value(engine), 1);
  EXPECT_EQ(game::ButtonSettings1::releasedLevelStatic(engine), 16);
  EXPECT_EQ(game::ButtonSettings2::releasedLevelStatic(engine), 21);
  EXPECT_EQ(engine.prefs().getInt("Level", 0), 7);

  EXPECT_TRUE(EndTwoCopy::raise(engine, 18));
  EXPECT_EQ(game::ButtonSettings1::releasedLevelStatic(engine), 16);
  EXPECT_EQ(engine.prefs().getInt("LevelNew", 0), 18);

  // A class whose copy lags behind the record passes its raise rule with a level below the
  // record: the record stays, and that class's copy takes it.
  EXPECT_TRUE(EndOneCopy::raise(engine, 3));
  EXPECT_EQ(engine.prefs().getInt("Level", 0), 7);
  EXPECT_EQ(EndOneCopy::value(engine), 7);
  EXPECT_EQ(game::ButtonSettings::releasedLevelStatic(engine), 7);
}

TEST(ProgressCopies, ACopyOutlivesSceneLoadsAndEndsWithTheRun) {
  auto scenes = std::make_shared<testing_support::LambdaScenes>();
  scenes->add("a", [](platform::Engine& e) { e.createObject("A"); });
  scenes->add("b", [](platform::Engine& e) { e.createObject("B"); });
  {
    platform::Engine engine;
    engine.setSceneSource(scenes);
    ASSERT_TRUE(engine.loadSceneNow("a"));
    game::ButtonSettings2::Copy::raise(engine, 24);
    engine.loadScene("b");
    engine.runFrame(testing_support::kFrame);
    ASSERT_EQ(engine.sceneName(), "b");
    EXPECT_EQ(game::ButtonSettings2::releasedLevelStatic(engine), 24);
  }
  platform::Engine next;
  EXPECT_EQ(game::ButtonSettings2::releasedLevelStatic(next), 21);
}

}  // namespace
