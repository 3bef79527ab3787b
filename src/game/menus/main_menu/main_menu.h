#pragma once
// The main menu, the pause screens of a level and the small settings and link
// components behind the retained-mode menu screens. Operations without callers in code
// are bound to UI buttons and sliders in the level editor.

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/gui/gui_style.h"
#include "platform/ui/ui.h"

namespace game {

// Registers every class of the main menu, pause and settings screens.
void registerMainMenuClasses(platform::ClassRegistry& registry);

// The main menu's controller: starts the ads network, restores sound and time, plays a
// rewarded video when the player presses play, quits.
class MainMenuKorvel : public platform::Component {
 public:
  static void describe(platform::ClassBuilder<MainMenuKorvel>& c);

  void awake() override;
  void PlayGame();
  void ShowAds();
  // The rewarded video closed (called by the ads service).
  void CompleteMethod(bool completed, const std::string& advertiser);
  void QuitGame();
  void PauseGame();
  void ResumeGame();

  // The rewarded-video log line, also written when the menu is gone by the time the video
  // closes.
  static std::string rewardedLine(bool completed, const std::string& advertiser);
};

// Shows the terms-of-service and privacy dialog until it has been accepted once.
class PolicyMenu : public platform::Component {
 public:
  std::string policyKey = "policy";

  static void describe(platform::ClassBuilder<PolicyMenu>& c);

  void start() override;
  // The dialog closed (called by the consent dialog service).
  void onMenuClosed();

  // What closing the dialog records; run by the callback even when the menu's scene has
  // been unloaded in the meantime, so that an acceptance is never lost.
  static void recordAcceptance(platform::Engine& engine, const std::string& key);
};

// The retained-mode pause panel of a level, toggled by Escape and Tab.
class PauseMenu : public platform::Component {
 public:
  platform::ObjectRef pauseMenu;
  bool isPaused = false;
  platform::ObjectRef LevelSound;

  static void describe(platform::ClassBuilder<PauseMenu>& c);

  void awake() override;
  void update() override;
  void PauseGame();
  void ResumeGame();
  void MainMenu();
  void replayLevel();

 private:
  void toggle();
};

// An immediate-mode pause screen: Escape or Tab pauses; only its two buttons leave it.
class PauseScript : public platform::Component {
 public:
  bool pause = false;
  platform::GuiStyle newFontStyle;

  static void describe(platform::ClassBuilder<PauseScript>& c);

  void update() override;
  void onGui() override;
};

// A volume slider whose value is kept in the preference store.
class SetVolume : public platform::Component {
 public:
  std::string mixer;  // the mixer asset; kept for the window's mixer, not read here
  platform::Ref<platform::UiSlider> slider;

  static void describe(platform::ClassBuilder<SetVolume>& c);

  void start() override;
  void SetLevel(float sliderValue);
};

// A volume slider for the current run only.
class VolumeValueChange : public platform::Component {
 public:
  platform::Ref<platform::AudioSource> audioSrc;  // kept for the level editor, not read here
  float musicVolume = 1.0f;

  static void describe(platform::ClassBuilder<VolumeValueChange>& c);

  void SetVolume(float vol);
};

// Opens the privacy-policy page ("privacy" in the project's links).
class PrivacyPolicy : public platform::Component {
 public:
  static void describe(platform::ClassBuilder<PrivacyPolicy>& c);
  void OpenLink();
};

// Opens the maker's page in the app store ("moreGames" in the project's links).
class MoreGames : public platform::Component {
 public:
  static void describe(platform::ClassBuilder<MoreGames>& c);
  void OpenLink();
};

// Frees and shows the cursor on menu screens.
class MouseCursor : public platform::Component {
 public:
  static void describe(platform::ClassBuilder<MouseCursor>& c);
  void start() override;
};

class BackButton : public platform::Component {
 public:
  std::string nextLevel;

  static void describe(platform::ClassBuilder<BackButton>& c);
  void BackButtonMenu();
};

class NextSlideButton : public platform::Component {
 public:
  platform::ObjectRef slideImage;
  platform::ObjectRef slide2Image;
  platform::ObjectRef nextSlideLevel;
  platform::ObjectRef oldSlideLevel;

  static void describe(platform::ClassBuilder<NextSlideButton>& c);
  void ButtonNextSlide();
};

}  // namespace game
