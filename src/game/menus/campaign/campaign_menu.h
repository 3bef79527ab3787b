#pragma once
// The campaign menu, drawn in the immediate-mode GUI: a main screen (Play, Controls, Exit),
// a level list with one button per level the campaign counter "level" allows, a slide show
// for the chosen level that ends on the loading picture while the level's scene loads, and
// a controls screen. Two classes share it and differ only in the scene their last-level
// mode ends on.

#include <cstdint>
#include <string>
#include <vector>

#include "game/progression/campaign_counter.h"
#include "game/progression/scene_names.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/gui/gui.h"
#include "platform/gui/gui_style.h"

namespace game {

enum class MenuState : std::int32_t { Main = 0, Play = 1, Slide = 2, Option = 3, Controls = 4 };

}  // namespace game

namespace platform {
template <>
struct EnumNames<game::MenuState> {
  static constexpr const char* kName = "menuState";
  static constexpr const char* names[] = {"main", "play", "slide", "option", "controls"};
};
}  // namespace platform

namespace game {

// The slides of one level entry, in showing order.
struct SlideShowClass {
  static constexpr const char* kRecordName = "slideShowClass";
  std::vector<std::string> imageSlides;

  static void describe(platform::RecordBuilder<SlideShowClass>& r) {
    r.field("imageSlides", &SlideShowClass::imageSlides).uses(platform::FieldUse::Texture);
  }
};

class CampaignMenu : public platform::Component {
 public:
  bool levelSelect = false;  // open on the level list, which then has no way back
  bool lastLevel = false;    // only the slide show, then the class's own scene
  float datTime = 0;
  bool load = false;  // the last slide was passed: the loading picture, the scene load
  std::string loadTexture;
  platform::GuiStyle controlsBackground;
  platform::GuiStyle newFontStyle;
  std::vector<SlideShowClass> imageClass;  // indexed like levelStrings
  int currentSlide = 0;
  int selectedLevel = 0;
  std::string levelName;
  std::vector<std::string> levelStrings;  // button text and scene name of each level
  MenuState meState = MenuState::Main;
  int currentLevelUnlocked = 1;

  template <class T>
  static void describeFields(platform::ClassBuilder<T>& c);

  void awake() override;
  void update() override;
  void onGui() override;

  void mainState();
  void playState();
  void slideShowState();
  void controlState();
  void returnButton(platform::Gui& gui);

 protected:
  explicit CampaignMenu(const char* lastLevelScene) : lastLevelScene_(lastLevelScene) {}

 private:
  // The slides of the chosen entry; none for an entry without a slide show.
  const std::vector<std::string>* selectedSlides() const;
  const char* lastLevelScene_;
};

class MenuManagerFirst : public CampaignMenu {
 public:
  MenuManagerFirst() : CampaignMenu("level2") {}
  static void describe(platform::ClassBuilder<MenuManagerFirst>& c) { describeFields(c); }
};

class MenuManagerLast : public CampaignMenu {
 public:
  MenuManagerLast() : CampaignMenu(kMainMenuScene) {}
  static void describe(platform::ClassBuilder<MenuManagerLast>& c) { describeFields(c); }
};

template <class T>
void CampaignMenu::describeFields(platform::ClassBuilder<T>& c) {
  using platform::FieldUse;
  c.field("levelSelect", &CampaignMenu::levelSelect)
      .field("lastLevel", &CampaignMenu::lastLevel)
      .field("datTime", &CampaignMenu::datTime)
      .field("load", &CampaignMenu::load)
      .field("loadTexture", &CampaignMenu::loadTexture)
      .uses(FieldUse::Texture)
      .field("controlsBackground", &CampaignMenu::controlsBackground)
      .field("newFontStyle", &CampaignMenu::newFontStyle)
      .field("imageClass", &CampaignMenu::imageClass)
      .field("currentSlide", &CampaignMenu::currentSlide)
      .field("selectedLevel", &CampaignMenu::selectedLevel)
      .field("levelName", &CampaignMenu::levelName)
      .uses(FieldUse::SceneName)
      .field("levelStrings", &CampaignMenu::levelStrings)
      .uses(FieldUse::SceneName)
      .field("meState", &CampaignMenu::meState)
      .field("currentLevelUnlocked", &CampaignMenu::currentLevelUnlocked)
      // Its own screen's buttons start levels and quit.
      .leadsOut();
}

// Registers "MenuManagerFirst" and "MenuManagerLast".
void registerCampaignMenuClasses(platform::ClassRegistry& registry);

}  // namespace game
