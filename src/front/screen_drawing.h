#pragma once
// The screen over the view, for any shell: the level dimmed behind a pause or an end screen,
// the HUD (the kit's PlayerHud laid out by hud_layout), the game's GUI, the phone-style
// controls, the services' screens, the help, the frame costs and the status line, in that
// order, into ImGui's background and foreground lists of the frame under way. Its only
// graphics calls are the pictures the game's GUI names (gui_renderer), so a test can draw a
// screen without a window and see where every text went (imgui_text's TextRecord).

#include <filesystem>
#include <functional>
#include <string>

#include "front/frame_timing.h"
#include "front/gui_renderer.h"
#include "front/imgui_text.h"
#include "front/overlays.h"
#include "front/screen_layout.h"

namespace platform {
class Engine;
}  // namespace platform

namespace front {

class PlayerInput;

// What the shell shows besides the game.
struct ScreenExtras {
  bool help = false;
  const FrameStats* stats = nullptr;  // the frame costs, when shown
  bool swapWaits = false;
  bool captured = false;        // the mouse is captured for play
  bool playModePanels = false;  // the play mode's panels are up: no touch controls, no status
  bool playMode = false;        // the play mode runs: the status line names its key
  DrawCounts counts;            // what the scene drew, for the frame costs
  std::string cameraSource;
  float verticalFov = 60;  // the view's, for the crosshair's spread
};

class ScreenDrawing {
 public:
  ScreenDrawing(const std::filesystem::path& textureFolder, const Fonts& fonts);
  // Told of each picture without a file (every frame it is drawn).
  void setSay(std::function<void(const std::string&)> say) { gui_.setSay(std::move(say)); }
  // Without a graphics context: the GUI's pictures drawn as plain panels.
  void setPicturesShown(bool shown) { gui_.setPicturesShown(shown); }

  void draw(platform::Engine& engine, const PlayerInput& input, const ScreenLayout& screen,
            double seconds, const ScreenExtras& extras);

 private:
  const Fonts& fonts_;
  GuiRenderer gui_;
};

}  // namespace front
