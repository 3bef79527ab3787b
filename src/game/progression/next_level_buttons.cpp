#include "game/progression/next_level_buttons.h"

#include "platform/core/engine.h"

namespace game {

void SlideButton::describe(platform::ClassBuilder<SlideButton>& c) {
  c.field("releasedLevel", &SlideButton::releasedLevel)
      .field("nextLevel", &SlideButton::nextLevel)
      .uses(platform::FieldUse::SceneName)
      // A slide button that only leads back to level selection needs no pictures.
      .field("slideImage", &SlideButton::slideImage)
      .uses(platform::FieldUse::Optional)
      .field("loadingImage", &SlideButton::loadingImage)
      .uses(platform::FieldUse::Optional)
      .op("ButtonNextLevel", &SlideButton::buttonNextLevel)
      .leavesScene()
      .op("ButtonMenu", &SlideButton::buttonMenu)
      .leavesScene();
}

void SlideButton::awake() { Copy::load(engine()); }

void SlideButton::buttonNextLevel() {
  engine().loadScene(nextLevel);
  // The loading picture replaces the slide only when this press moved the record on; a
  // replayed earlier level loads behind the slide.
  if (!Copy::raise(engine(), releasedLevel)) return;
  if (platform::GameObject* slide = slideImage.get()) slide->setActive(false);
  if (platform::GameObject* loading = loadingImage.get()) loading->setActive(true);
}

void SlideButton::buttonMenu() { engine().loadScene(kLevelSelectScene); }

}  // namespace game
