#pragma once
// The browser shell's state: the engine over the preloaded content folder, the player's
// input from the page's events, the presentation on the WebGL2 canvas, and the store's file
// in the browser's storage. The page drives frames on its animation frames; the browser test
// drives them one by one (test_hooks.cpp).

#include <memory>
#include <optional>
#include <string>

#include "front/frame_presenter.h"
#include "front/frame_timing.h"
#include "front/imgui_text.h"
#include "front/screen_layout.h"
#include "front/sound_output.h"
#include "platform/core/engine.h"
#include "web/web_input.h"
#include "web/web_storage.h"

namespace web {

class Shell {
 public:
  // Everything set up and the first scene loaded; false, with the reason on the page, when the
  // content or the graphics cannot be used.
  bool start();
  // One frame at `now` (seconds of the page's clock); `fixedSeconds`, when given, is the
  // frame's time instead of the measured one. `draw` false leaves the canvas as it is (the
  // browser test's frames between its looks).
  void frame(double now, std::optional<double> fixedSeconds = std::nullopt, bool draw = true);
  // The tab was hidden or shown again.
  void setHidden(bool hidden);

  platform::Engine& engine() { return *engine_; }
  WebInput& input() { return *input_; }
  front::WindowView view() const;

 private:
  void fitCanvas();

  std::unique_ptr<platform::Engine> engine_;
  std::unique_ptr<WebInput> input_;
  std::optional<front::Fonts> fonts_;
  std::optional<front::FramePresenter> presenter_;
  std::unique_ptr<front::SoundOutput> sound_;
  std::unique_ptr<WebStorage> storage_;
  front::FrameStats stats_;
  bool showStats_ = false, showHelp_ = false;
  std::string notice_;  // a word to the player across the top, until noticeUntil_
  double noticeUntil_ = 0;
  double cssWidth_ = 844, cssHeight_ = 390, pixelRatio_ = 1;
  front::Insets insets_;
  front::FramePacer pacer_;
  double lastStart_ = -1;
  bool hidden_ = false;
};

// The one shell of the page.
Shell& shell();
// The page's message in place of the game (index.html shows it).
void failOnPage(const std::string& message);

}  // namespace web
