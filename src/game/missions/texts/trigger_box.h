#pragma once
// "TriggerBox2": the general-purpose subtitle box. When a collider with one of its two tags
// enters, it can play a sound, show a subtitle line at the bottom of the screen for a while,
// send a named message to an object, cross-fade an animation, copy a template into the scene
// and switch an object on or off. It fires a set number of times; the entry after the last
// firing, or any entry by a collider of another tag, removes the box.
//
// With debug shapes on, the box outlines its collider. The level editor's own step also gives
// a newly assigned spawn template a default spawn point just in front of the box; it never
// runs in the game or the window, so drawing debug shapes changes no game state.

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"
#include "platform/gui/gui.h"
#include "platform/gui/gui_style.h"

namespace game {

class TriggerBox2 final : public platform::Component {
 public:
  // The text the class starts with; a box left with it shows no subtitle.
  static constexpr const char* kPlaceholderText = "Subtitle text here...";
  static constexpr float kCrossFade = 0.3f;

  // ---- level data ----
  platform::ObjectRef animationTarget;
  float audioVolume = 0;
  bool isEnabled = false;
  platform::ObjectRef messageTarget;
  std::string playAnimation;
  std::string playAudio;  // an audio clip of the scene
  std::string sendMessage;
  std::string showText = kPlaceholderText;
  platform::ObjectRef spawnObject;  // a scene object or a template
  platform::Vec3 spawnPosition;
  platform::ObjectRef targetObject;
  platform::Color textColor = platform::Color::clear();
  std::string textFont;  // empty: the GUI's default font
  platform::FontStyle textFontStyle = platform::FontStyle::Normal;
  int textSize = 18;
  float textTime = 0;
  std::string triggerByTag1 = "Player";
  std::string triggerByTag2;
  int triggerCount = 1;
  platform::Color triggerboxColor = platform::Color::clear();

  static void describe(platform::ClassBuilder<TriggerBox2>& c);

  void awake() override;
  void onTriggerEnter(const platform::TriggerContact& contact) override;
  void onGui() override;
  void lateUpdate() override;

  // Ends the subtitle once its time is over.
  platform::Routine textCount();

  // The level editor's step: the default spawn point once a template is assigned, and the
  // outline. Nothing in the game or the window calls it.
  void editorStep();

  // Where the subtitle goes on a screen of the given size: 200 by 100 pixels, centred
  // across (half a pixel left of the centre on an odd width) and standing on the bottom edge.
  static platform::Rect subtitleRect(int screenWidth, int screenHeight);

  bool showingText() const { return gotext_; }
  const platform::GuiStyle& style() const { return style_; }
  bool spawnPointPlaced() const { return onetime_; }

 private:
  void fire();
  void drawOutline();

  bool gotext_ = false;
  platform::GuiStyle style_;
  bool onetime_ = false;
};

}  // namespace game
