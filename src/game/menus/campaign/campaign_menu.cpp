#include "game/menus/campaign/campaign_menu.h"

#include "platform/core/engine.h"
#include "platform/gui/gui_system.h"

namespace game {

namespace {

// Screen arithmetic: `div` is the integer division done before the conversion, `per` the
// division of the converted width or height in 32-bit floats.
float div(int size, int n) { return static_cast<float>(size / n); }
float per(int size, float n) { return static_cast<float>(size) / n; }

}  // namespace

void CampaignMenu::awake() {
  platform::Input& input = engine().input();
  input.setCursorVisible(true);
  input.setCursorLocked(false);
  meState = levelSelect ? MenuState::Play : MenuState::Main;
  // A fresh install (or a counter gone bad) still lists the first level.
  currentLevelUnlocked = engine().prefs().getInt(kCampaignCounterKey, 0);
  if (currentLevelUnlocked <= 0) {
    currentLevelUnlocked = 1;
    engine().prefs().setInt(kCampaignCounterKey, 1);
  }
}

void CampaignMenu::update() {
  currentLevelUnlocked = engine().prefs().getInt(kCampaignCounterKey, 0);
}

void CampaignMenu::onGui() {
  if (lastLevel) {
    levelName = lastLevelScene_;
    slideShowState();
    return;
  }
  switch (meState) {
    case MenuState::Main:
      mainState();
      break;
    case MenuState::Play:
      playState();
      break;
    case MenuState::Slide:
      slideShowState();
      break;
    case MenuState::Controls:
      controlState();
      break;
    default:
      break;
  }
}

void CampaignMenu::mainState() {
  platform::Gui& gui = platform::gui(engine());
  const auto x = [&] { return per(gui.screenWidth(), 1.7f) - div(gui.screenWidth(), 7); };
  const auto w = [&] { return div(gui.screenWidth(), 6); };
  const auto h = [&] { return div(gui.screenHeight(), 8); };
  if (gui.button({x(), div(gui.screenHeight(), 3), w(), h()}, "Play", &newFontStyle))
    meState = MenuState::Play;
  if (gui.button({x(), div(gui.screenHeight(), 2), w(), h()}, "Controls", &newFontStyle))
    meState = MenuState::Controls;
  if (gui.button({x(), per(gui.screenHeight(), 1.5f), w(), h()}, "Exit", &newFontStyle))
    engine().application().quit();
}

void CampaignMenu::playState() {
  platform::Gui& gui = platform::gui(engine());
  const int W = gui.screenWidth(), H = gui.screenHeight();
  for (int i = 0; i < currentLevelUnlocked && i < static_cast<int>(levelStrings.size()); ++i) {
    const platform::Rect r{per(W, 1.9f) - div(W, 12), static_cast<float>(H / 6 + H / 9 * i),
                           div(W, 6), div(H, 9)};
    if (gui.button(r, levelStrings[static_cast<std::size_t>(i)], &newFontStyle)) {
      selectedLevel = i;
      meState = MenuState::Slide;
      levelName = levelStrings[static_cast<std::size_t>(i)];
    }
  }
  if (levelSelect) return;
  returnButton(gui);
}

// The level list and the controls screen lead back to the main screen from one place.
void CampaignMenu::returnButton(platform::Gui& gui) {
  const int W = gui.screenWidth(), H = gui.screenHeight();
  if (gui.button({per(W, 2.07f) - div(W, 24), div(H, 20), div(W, 6), div(H, 9)}, "Return",
                 &newFontStyle))
    meState = MenuState::Main;
}

const std::vector<std::string>* CampaignMenu::selectedSlides() const {
  if (selectedLevel < 0 || selectedLevel >= static_cast<int>(imageClass.size())) return nullptr;
  return &imageClass[static_cast<std::size_t>(selectedLevel)].imageSlides;
}

void CampaignMenu::slideShowState() {
  platform::Gui& gui = platform::gui(engine());
  if (load) {
    gui.drawTexture(gui.screenRect(), loadTexture);
    // Asked again on every pass until the scene changes; the engine loads it once.
    engine().loadScene(levelName);
    return;
  }
  // An entry without a slide show (or a slide index off its end) shows no slide: the
  // "Next" button then leads straight to the loading picture.
  const std::vector<std::string>* slides = selectedSlides();
  const int slideCount = slides ? static_cast<int>(slides->size()) : 0;
  if (currentSlide >= 0 && currentSlide < slideCount)
    gui.drawTexture(gui.screenRect(), (*slides)[static_cast<std::size_t>(currentSlide)]);
  const int W = gui.screenWidth(), H = gui.screenHeight();
  if (gui.button({per(W, 1.3f), per(H, 1.2f), div(W, 6), div(H, 9)}, "Next", &newFontStyle)) {
    ++currentSlide;
    if (currentSlide >= slideCount) load = true;
  }
}

void CampaignMenu::controlState() {
  platform::Gui& gui = platform::gui(engine());
  returnButton(gui);
  const int W = gui.screenWidth(), H = gui.screenHeight();
  gui.box({10, div(H, 6), static_cast<float>(W - 20), static_cast<float>(H - 130)}, "",
          &controlsBackground);
}

void registerCampaignMenuClasses(platform::ClassRegistry& registry) {
  registry.add<MenuManagerFirst>("MenuManagerFirst");
  registry.add<MenuManagerLast>("MenuManagerLast");
}

}  // namespace game
