#pragma once
// Next-mission screens: shown when a level's mission is done, one class per chapter. From
// the first frame their object is active they hold the game still behind the screen —
// paused flag, time scale 0, the level's sound off — and raise the chapter's progress copy
// and record, every frame. The screen's UI buttons, which still work while game time is
// frozen, load the next level or a menu. The time scale stays 0 across that load; the
// next scene's own menus set it back to 1.
//
//   class            record       level / next field           raise / start / menu operation
//   LevelEndNextMM   "Level"      releasedLevel / nextLevel    NextMission / StartNewLevel /
//                                                              ButtonMenu -> "MenuLevel"
//   LevelEndNextMM1  "LevelNew"   releasedLevel1 / nextLevel1  NextMission1 / StartNewLevel1 /
//                                                              ButtonMenu1 -> "level0"
//   LevelEndNextMM2  "LevelNew2"  releasedLevel2 / nextLevel2  NextMission2 / StartNewLevel2 /
//                                                              ButtonMenu2 -> "level0"
//
// Every screen's `mainMenu` loads "level0".

#include <string>

#include "game/progression/progress_copy.h"
#include "game/progression/scene_names.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

template <class Traits>
class NextMissionScreen final : public platform::Component {
 public:
  using Copy = ProgressCopy<NextMissionScreen, Traits::kRecord>;

  // ---- level data ----
  bool isPaused = false;
  platform::ObjectRef LevelSound;
  int releasedLevel = 0;
  std::string nextLevel;

  static void describe(platform::ClassBuilder<NextMissionScreen>& b) {
    b.field("isPaused", &NextMissionScreen::isPaused)
        .field("LevelSound", &NextMissionScreen::LevelSound)
        .uses(platform::FieldUse::Optional)
        .field(Traits::kLevelField, &NextMissionScreen::releasedLevel)
        .field(Traits::kNextField, &NextMissionScreen::nextLevel)
        .uses(platform::FieldUse::SceneName)
        .op(Traits::kRaiseOp, &NextMissionScreen::NextMission)
        .op(Traits::kStartOp, &NextMissionScreen::StartNewLevel)
        .leavesScene()
        .op("mainMenu", &NextMissionScreen::mainMenu)
        .leavesScene()
        .op(Traits::kMenuOp, &NextMissionScreen::ButtonMenu)
        .leavesScene();
  }

  void awake() override;
  void update() override;

  // The raise rule with this screen's level number.
  void NextMission();
  // UI buttons.
  void StartNewLevel();
  void mainMenu();
  void ButtonMenu();
};

struct LevelEndNextMMTraits {
  static constexpr const ChapterRecord& kRecord = kChapterOne;
  static constexpr const char* kLevelField = "releasedLevel";
  static constexpr const char* kNextField = "nextLevel";
  static constexpr const char* kRaiseOp = "NextMission";
  static constexpr const char* kStartOp = "StartNewLevel";
  static constexpr const char* kMenuOp = "ButtonMenu";
  static constexpr const char* kMenuScene = kLevelSelectScene;
};
struct LevelEndNextMM1Traits {
  static constexpr const ChapterRecord& kRecord = kChapterTwo;
  static constexpr const char* kLevelField = "releasedLevel1";
  static constexpr const char* kNextField = "nextLevel1";
  static constexpr const char* kRaiseOp = "NextMission1";
  static constexpr const char* kStartOp = "StartNewLevel1";
  static constexpr const char* kMenuOp = "ButtonMenu1";
  static constexpr const char* kMenuScene = kMainMenuScene;
};
struct LevelEndNextMM2Traits {
  static constexpr const ChapterRecord& kRecord = kChapterThree;
  static constexpr const char* kLevelField = "releasedLevel2";
  static constexpr const char* kNextField = "nextLevel2";
  static constexpr const char* kRaiseOp = "NextMission2";
  static constexpr const char* kStartOp = "StartNewLevel2";
  static constexpr const char* kMenuOp = "ButtonMenu2";
  static constexpr const char* kMenuScene = kMainMenuScene;
};

extern template class NextMissionScreen<LevelEndNextMMTraits>;
extern template class NextMissionScreen<LevelEndNextMM1Traits>;
extern template class NextMissionScreen<LevelEndNextMM2Traits>;

using LevelEndNextMM = NextMissionScreen<LevelEndNextMMTraits>;
using LevelEndNextMM1 = NextMissionScreen<LevelEndNextMM1Traits>;
using LevelEndNextMM2 = NextMissionScreen<LevelEndNextMM2Traits>;

}  // namespace game
