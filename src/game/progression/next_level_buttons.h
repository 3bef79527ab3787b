#pragma once
// Next-level buttons of the end-of-level screens (one class per chapter) and the button of
// the slide screen shown before a level. Each class keeps its own progress copy of its
// chapter record: loaded when a component is created, raised when the button is pressed.

#include <string>

#include "game/progression/progress_copy.h"
#include "game/progression/scene_names.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace game {

// What tells the three chapter members apart: the chapter, and the names the level editor
// knows the fields and operations by.
struct ButtonSettingsMember {
  const ChapterRecord& chapter;
  const char* levelField;  // the level this button unlocks
  const char* sceneField;  // the scene it loads
  const char* nextOp;
  const char* menuOp;
};

inline constexpr ButtonSettingsMember kButtonSettings{kChapterOne, "releasedLevel", "nextLevel",
                                                      "ButtonNextLevel", "ButtonMenu"};
inline constexpr ButtonSettingsMember kButtonSettings1{kChapterTwo, "releasedLevel1", "nextLevel1",
                                                       "ButtonNextLevel1", "ButtonMenu1"};
inline constexpr ButtonSettingsMember kButtonSettings2{
    kChapterThree, "releasedLevel2", "nextLevel2", "ButtonNextLevel2", "ButtonMenu2"};

template <const ButtonSettingsMember& Member>
class NextLevelButton : public platform::Component {
 public:
  using Copy = ProgressCopy<NextLevelButton, Member.chapter>;

  int releasedLevel = 0;
  std::string nextLevel;

  static void describe(platform::ClassBuilder<NextLevelButton>& c) {
    c.field(Member.levelField, &NextLevelButton::releasedLevel)
        .field(Member.sceneField, &NextLevelButton::nextLevel)
        .uses(platform::FieldUse::SceneName)
        .op(Member.nextOp, &NextLevelButton::buttonNextLevel)
        .leavesScene()
        .op(Member.menuOp, &NextLevelButton::buttonMenu)
        .leavesScene();
  }

  // The class-wide copy ("releasedLevelStatic", "releasedLevelStatic1", ...).
  static int& releasedLevelStatic(platform::Engine& engine) { return Copy::value(engine); }

  void awake() override { Copy::load(engine()); }

  // The load goes first; it only happens at the end of the frame, after the raise.
  void buttonNextLevel() {
    engine().loadScene(nextLevel);
    Copy::raise(engine(), releasedLevel);
  }
  void buttonMenu() { engine().loadScene(kMainMenuScene); }
};

using ButtonSettings = NextLevelButton<kButtonSettings>;
using ButtonSettings1 = NextLevelButton<kButtonSettings1>;
using ButtonSettings2 = NextLevelButton<kButtonSettings2>;

class SlideButton : public platform::Component {
 public:
  using Copy = ProgressCopy<SlideButton, kChapterOne>;

  int releasedLevel = 0;
  std::string nextLevel;
  platform::ObjectRef slideImage;    // the slide on show
  platform::ObjectRef loadingImage;  // shown instead once the level loads

  static void describe(platform::ClassBuilder<SlideButton>& c);
  static int& releasedLevelStatic(platform::Engine& engine) { return Copy::value(engine); }

  void awake() override;
  void buttonNextLevel();
  void buttonMenu();
};

}  // namespace game
