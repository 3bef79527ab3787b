#pragma once
// Level-select buttons, one class per chapter. When a button starts it compares its level
// number with the progress copy of its chapter's next-level button class and locks or
// unlocks itself; the decision holds until the scene is loaded again. A click loads the
// level's scene, named by the button's binding.
//
// The copy is read as it is in memory: a level-select scene holds a next-level button of
// each chapter so that the copies were loaded from the store when the scene was created.

#include <string>

#include "game/progression/next_level_buttons.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"

namespace game {

struct LevelSelectMember {
  const char* levelField;   // this button's level number
  const char* imageField;   // the picture shown while locked
  const char* stringField;  // the scene last chosen
  const char* unlockedOp;
  const char* lockedOp;
  const char* selectOp;
  // Key P going down as the button starts empties the whole preference store.
  bool keyPClearsStore;
};

inline constexpr LevelSelectMember kLevelManagerUnlocked{
    "Level", "Image", "LevelString", "Levelunlocked", "Levellocked", "LevelSelect", true};
inline constexpr LevelSelectMember kLevelManagerUnlocked1{
    "LevelNew", "Image1", "LevelString1", "Levelunlocked1", "Levellocked1", "LevelSelect1", true};
inline constexpr LevelSelectMember kLevelManagerUnlocked2{
    "LevelNew2", "Image2", "LevelString2", "Levelunlocked2", "Levellocked2", "LevelSelect2", false};

template <const LevelSelectMember& Member, class ChapterButton>
class LevelSelectButton : public platform::Component {
 public:
  int level = 0;
  platform::Ref<platform::UiImage> image;
  std::string levelString;

  static void describe(platform::ClassBuilder<LevelSelectButton>& c) {
    c.field(Member.levelField, &LevelSelectButton::level)
        .field(Member.imageField, &LevelSelectButton::image)
        .field(Member.stringField, &LevelSelectButton::levelString)
        .uses(platform::FieldUse::SceneName)
        .op(Member.unlockedOp, &LevelSelectButton::levelUnlocked)
        .op(Member.lockedOp, &LevelSelectButton::levelLocked)
        .op(Member.selectOp, &LevelSelectButton::levelSelect)
        .leavesScene();
  }

  // Runs after every component of the scene was created, so the chapter's copy has already
  // taken the stored record. Wiping the store leaves the copies as they are.
  void start() override {
    if (Member.keyPClearsStore && engine().input().keyDown("P")) engine().prefs().deleteAll();
    if (ChapterButton::releasedLevelStatic(engine()) < level)
      levelLocked();
    else
      levelUnlocked();
  }

  void levelUnlocked() { show(true); }
  void levelLocked() { show(false); }
  void levelSelect(std::string scene) {
    levelString = std::move(scene);
    engine().loadScene(levelString);
  }

 private:
  void show(bool unlocked) {
    platform::GameObject& self = gameObject();
    if (auto* button = self.getComponent<platform::UiButton>()) button->interactable = unlocked;
    if (platform::UiImage* lock = image.get()) lock->setEnabled(!unlocked);
  }
};

using LevelManagerUnlocked = LevelSelectButton<kLevelManagerUnlocked, ButtonSettings>;
using LevelManagerUnlocked1 = LevelSelectButton<kLevelManagerUnlocked1, ButtonSettings1>;
using LevelManagerUnlocked2 = LevelSelectButton<kLevelManagerUnlocked2, ButtonSettings2>;

}  // namespace game
