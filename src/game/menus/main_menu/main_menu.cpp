/*
 * Backs the buttons, sliders and key presses of the menu and pause screens with small components
 * that share no object of their own but act on the same engine-wide state. That state is the time
 * scale, the listener volume, the cursor lock and the preference store. Each class's describe
 * publishes fields and operations by name, and most operations are entered from UI bindings rather
 * than from code here. Callbacks handed to the ads and consent services may outlive their
 * component, so they carry a reference to test plus whatever they need without it. Pausing sets
 * the time scale to 0, and every resume path sets it back to 1.
 */
#include "game/menus/main_menu/main_menu.h"

#include "game/progression/scene_names.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gui/gui_system.h"
#include "platform/services/ads.h"
#include "platform/services/consent_dialog.h"
#include "platform/services/web_links.h"

namespace game {

namespace {

using platform::FieldUse;

// The whole game running or held: the listener's volume and the time scale together.
void setRunning(platform::Engine& engine, bool running) {
  platform::AudioListener::setVolume(engine, running ? 1.0f : 0.0f);
  engine.setTimeScale(running ? 1.0f : 0.0f);
}

// Both SetVolume::start and SetVolume::SetLevel use this key, so a stored level is found again
// only while they share it. Despite the name, the value drives the listener's volume.
constexpr const char* kMusicVolumeKey = "MusicVolume";
constexpr float kDefaultMusicVolume = 0.75f;

}  // namespace

// ---- MainMenuKorvel ----------------------------------------------------------------------

void MainMenuKorvel::describe(platform::ClassBuilder<MainMenuKorvel>& c) {
  c.op("PlayGame", &MainMenuKorvel::PlayGame)
      .op("ShowAds", &MainMenuKorvel::ShowAds)
      .op("QuitGame", &MainMenuKorvel::QuitGame)
      .leavesScene()
      .op("PauseGame", &MainMenuKorvel::PauseGame)
      .op("ResumeGame", &MainMenuKorvel::ResumeGame);
}

// Setting the volume and time scale to 1 here also undoes a time scale of 0 left by
// PauseMenu::MainMenu, which loads its scene without resuming first.
void MainMenuKorvel::awake() {
  platform::ads(engine()).initialize();
  setRunning(engine(), true);
}

// Starts no level itself: it writes a log line and requests the video.
void MainMenuKorvel::PlayGame() {
  engine().log().write("ShowVideo");
  ShowAds();
}

void MainMenuKorvel::ShowAds() {
  // The video may close after the menu's scene is gone: the line is still written.
  platform::Engine* e = &engine();
  // The callback holds a reference rather than `this`, because the component can be destroyed
  // while the video plays; get() then yields null and the line goes out through the engine
  // pointer.
  const auto self = refAs<MainMenuKorvel>();
  platform::ads(engine()).showRewardedVideo(
      [e, self](bool completed, const std::string& advertiser) {
        if (MainMenuKorvel* menu = self.get())
          menu->CompleteMethod(completed, advertiser);
        else
          e->log().write(rewardedLine(completed, advertiser));
      });
}

// Static, so the callback can build the line without a live menu. For example, true and "abc" give
// "Closed rewarded from: abc -> Completed True".
std::string MainMenuKorvel::rewardedLine(bool completed, const std::string& advertiser) {
  return "Closed rewarded from: " + advertiser + " -> Completed " + (completed ? "True" : "False");
}

void MainMenuKorvel::CompleteMethod(bool completed, const std::string& advertiser) {
  engine().log().write(rewardedLine(completed, advertiser));
}

void MainMenuKorvel::QuitGame() { engine().application().quit(); }

void MainMenuKorvel::PauseGame() { setRunning(engine(), false); }

void MainMenuKorvel::ResumeGame() { setRunning(engine(), true); }

// ---- PolicyMenu --------------------------------------------------------------------------

void PolicyMenu::describe(platform::ClassBuilder<PolicyMenu>& c) {
  c.field("policyKey", &PolicyMenu::policyKey).op("onMenuClosed", &PolicyMenu::onMenuClosed);
}

void PolicyMenu::start() {
  // A missing key reads as 0, so a first run shows the dialog; only a stored 1 skips it.
  if (engine().prefs().getInt(policyKey, 0) == 1) return;
  platform::WebLinks& pages = platform::links(engine());
  platform::Engine* e = &engine();
  const auto self = refAs<PolicyMenu>();
  // Copied now because policyKey goes away with the component, and the callback may still need it
  // afterwards.
  const std::string key = policyKey;
  platform::consentDialog(engine()).show(pages.address("terms"), pages.address("privacy"),
                                         [e, self, key] {
                                           if (PolicyMenu* menu = self.get())
                                             menu->onMenuClosed();
                                           else
                                             recordAcceptance(*e, key);
                                         });
}

void PolicyMenu::onMenuClosed() { recordAcceptance(engine(), policyKey); }

// Takes the engine and key as arguments so that it works with no PolicyMenu alive. The stored 1 is
// what start tests on the next visit.
void PolicyMenu::recordAcceptance(platform::Engine& engine, const std::string& key) {
  platform::ads(engine).setUserConsent(true);
  engine.log().write("Privacy Accepted");
  engine.prefs().setInt(key, 1);
}

// ---- PauseMenu ---------------------------------------------------------------------------

void PauseMenu::describe(platform::ClassBuilder<PauseMenu>& c) {
  c.field("pauseMenu", &PauseMenu::pauseMenu)
      .field("isPaused", &PauseMenu::isPaused)
      .field("LevelSound", &PauseMenu::LevelSound)
      .uses(FieldUse::Optional)
      .op("PauseGame", &PauseMenu::PauseGame)
      .op("ResumeGame", &PauseMenu::ResumeGame)
      .op("MainMenu", &PauseMenu::MainMenu)
      .leavesScene()
      .op("replayLevel", &PauseMenu::replayLevel)
      .leavesScene();
}

// Restoring time here is what lets replayLevel reload from the pause panel, where the time scale
// is still 0. The interstitial is requested on every such load, replays included.
void PauseMenu::awake() {
  setRunning(engine(), true);
  platform::ads(engine()).showInterstitial();
  engine().log().write("ShowInter");
}

void PauseMenu::update() {
  // Each key toggles on the state the one before left: both in one frame end running.
  if (engine().input().keyDown("Escape")) toggle();
  if (engine().input().keyDown("Tab")) toggle();
}

// Relies on PauseGame and ResumeGame updating isPaused themselves, so UI buttons that call them
// directly keep the keys in step.
void PauseMenu::toggle() {
  if (isPaused)
    ResumeGame();
  else
    PauseGame();
}

// Leaves the listener volume alone, unlike MainMenuKorvel::PauseGame; the level's sound stops by
// switching its object off.
void PauseMenu::PauseGame() {
  isPaused = true;
  setActive(pauseMenu, true);
  engine().setTimeScale(0);
  setActive(LevelSound, false);
}

void PauseMenu::ResumeGame() {
  isPaused = false;
  setActive(LevelSound, true);
  setActive(pauseMenu, false);
  engine().setTimeScale(1);
}

void PauseMenu::MainMenu() { engine().loadScene(kMainMenuScene); }

// Loads the current scene again by its index, so the same component serves any level without a
// scene name.
void PauseMenu::replayLevel() { engine().loadScene(engine().sceneIndex()); }

// ---- PauseScript -------------------------------------------------------------------------

void PauseScript::describe(platform::ClassBuilder<PauseScript>& c) {
  // Its pause screen's "Main Menu" button leads out.
  c.field("pause", &PauseScript::pause)
      .field("newFontStyle", &PauseScript::newFontStyle)
      .leadsOut();
}

// Sets rather than toggles: a second press while paused, or both keys in one frame, leaves the
// same state as a single press.
void PauseScript::update() {
  for (const char* key : {"Escape", "Tab"}) {
    if (!engine().input().keyDown(key)) continue;
    pause = true;
    engine().setTimeScale(0);
    engine().input().setCursorLocked(false);
  }
}

void PauseScript::onGui() {
  if (!pause) return;
  platform::Gui& g = platform::gui(engine());
  // The layout follows the screen size, with integer division dropping fractions. At 1366 by 768
  // both buttons are 455 wide and 192 high with their top at 192; the left edges are 68 and about
  // 780.6.
  const int w = g.screenWidth();
  const int h = g.screenHeight();
  const float top = static_cast<float>(h / 4);
  const float width = static_cast<float>(w / 3);
  const float height = static_cast<float>(h / 4);
  if (g.button({static_cast<float>(w / 20), top, width, height}, "Return", &newFontStyle)) {
    engine().setTimeScale(1);
    pause = false;
  }
  if (g.button({static_cast<float>(w) / 1.75f, top, width, height}, "Main Menu", &newFontStyle)) {
    // The time scale is set through the engine, not held by this component, so it is put back to 1
    // before the scene changes.
    engine().setTimeScale(1);
    engine().loadScene(kMainMenuScene);
  }
}

// ---- volume ------------------------------------------------------------------------------

void SetVolume::describe(platform::ClassBuilder<SetVolume>& c) {
  c.field("mixer", &SetVolume::mixer)
      .field("slider", &SetVolume::slider)
      .op("SetLevel", &SetVolume::SetLevel);
}

// With nothing stored the slider goes to 0.75. Without a slider nothing is read and the listener
// volume stays as it was.
void SetVolume::start() {
  // Through the slider, so its bindings (SetLevel) hear the stored value.
  if (platform::UiSlider* s = slider.get())
    s->setValue(engine().prefs().getFloat(kMusicVolumeKey, kDefaultMusicVolume));
}

// Saves and applies on every call, so the value set in start is also written back when the
// slider's binding passes it on.
void SetVolume::SetLevel(float sliderValue) {
  engine().prefs().setFloat(kMusicVolumeKey, sliderValue);
  platform::AudioListener::setVolume(engine(), sliderValue);
}

void VolumeValueChange::describe(platform::ClassBuilder<VolumeValueChange>& c) {
  c.field("audioSrc", &VolumeValueChange::audioSrc)
      .uses(FieldUse::Optional)
      .field("musicVolume", &VolumeValueChange::musicVolume)
      .op("SetVolume", &VolumeValueChange::SetVolume);
}

// Stores nothing in the preferences, so the next run does not see this value.
void VolumeValueChange::SetVolume(float vol) {
  musicVolume = vol;
  platform::AudioListener::setVolume(engine(), vol);
}

// ---- links and single steps --------------------------------------------------------------

void PrivacyPolicy::describe(platform::ClassBuilder<PrivacyPolicy>& c) {
  c.op("OpenLink", &PrivacyPolicy::OpenLink);
}
// Uses the same "privacy" entry that PolicyMenu passes to the consent dialog.
void PrivacyPolicy::OpenLink() { platform::links(engine()).openPage("privacy"); }

void MoreGames::describe(platform::ClassBuilder<MoreGames>& c) {
  c.op("OpenLink", &MoreGames::OpenLink);
}
void MoreGames::OpenLink() { platform::links(engine()).openPage("moreGames"); }

void MouseCursor::describe(platform::ClassBuilder<MouseCursor>&) {}
// Done once at start, so a lock set later by another component is not undone here.
void MouseCursor::start() {
  engine().input().setCursorLocked(false);
  engine().input().setCursorVisible(true);
}

void BackButton::describe(platform::ClassBuilder<BackButton>& c) {
  c.field("nextLevel", &BackButton::nextLevel)
      .uses(FieldUse::SceneName)
      .op("BackButtonMenu", &BackButton::BackButtonMenu)
      .leavesScene();
}
void BackButton::BackButtonMenu() { engine().loadScene(nextLevel); }

void NextSlideButton::describe(platform::ClassBuilder<NextSlideButton>& c) {
  c.field("slideImage", &NextSlideButton::slideImage)
      .field("slide2Image", &NextSlideButton::slide2Image)
      .field("nextSlideLevel", &NextSlideButton::nextSlideLevel)
      .field("oldSlideLevel", &NextSlideButton::oldSlideLevel)
      .op("ButtonNextSlide", &NextSlideButton::ButtonNextSlide);
}
// A one-way swap: pressing again repeats the same four states, and nothing here brings the first
// slide back.
void NextSlideButton::ButtonNextSlide() {
  setActive(slideImage, false);
  setActive(slide2Image, true);
  setActive(nextSlideLevel, true);
  setActive(oldSlideLevel, false);
}

// ---- registration ------------------------------------------------------------------------

void registerMainMenuClasses(platform::ClassRegistry& registry) {
  // The strings are the names the classes are registered under, kept separate from the C++ types,
  // so renaming a type does not by itself change its registered name.
  registry.add<MainMenuKorvel>("MainMenuKorvel");
  registry.add<PolicyMenu>("PolicyMenu");
  registry.add<PauseMenu>("PauseMenu");
  registry.add<PauseScript>("PauseScript");
  registry.add<SetVolume>("SetVolume");
  registry.add<VolumeValueChange>("VolumeValueChange");
  registry.add<PrivacyPolicy>("PrivacyPolicy");
  registry.add<MoreGames>("MoreGames");
  registry.add<MouseCursor>("MouseCursor");
  registry.add<BackButton>("BackButton");
  registry.add<NextSlideButton>("NextSlideButton");
}

}  // namespace game
