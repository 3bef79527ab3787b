#pragma once
// One frame of what the player sees, after the engine has run it, the same in every shell:
// the view chosen (the game's camera, the player's eyes or the window's third person, or a
// free camera flown over a scene nobody plays), the scene drawn, then with Dear ImGui the
// game's GUI, the touch controls while a level is played, the consent dialog or the ad on
// screen, the controls (F1), the frame costs (F3) and a status line. F4 toggles the debug
// shapes. The shell has started its Dear ImGui platform frame before present() and swaps
// after it.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "front/camera_choice.h"
#include "front/frame_timing.h"
#include "front/imgui_text.h"
#include "front/player_input.h"

namespace platform {
class Engine;
}

namespace front {

class GuiRenderer;
class SceneRenderer;

struct PresenterOptions {
  bool thirdPerson = false;  // start behind the player
  bool showStats = false;    // start with the frame costs shown
};

class FramePresenter {
 public:
  // Needs the ImGui context and the GL context current. `clock` is the shell's real time in
  // seconds, for the frame costs. Throws, with the driver's message, when a shader fails.
  FramePresenter(platform::Engine& engine, const std::filesystem::path& textures,
                 std::function<double()> clock, PresenterOptions options = {});
  ~FramePresenter();
  FramePresenter(const FramePresenter&) = delete;
  FramePresenter& operator=(const FramePresenter&) = delete;

  // The game frame just run took `measured` seconds of real time since the one before and
  // started at `start`; `drawWidth` x `drawHeight` are the drawable's pixels. `hint` ends the
  // status line (the shell's word on how to play, "" for none).
  void present(PlayerInput& input, const WindowView& view, int drawWidth, int drawHeight,
               double start, double measured, const std::string& hint);
  // For the shell's own stage (the swap) and the end of the frame.
  FrameStats& stats() { return stats_; }
  const Camera& camera() const { return camera_; }
  // Shows `text` across the top of the screen until `until` (the shell's clock).
  void notice(std::string text, double until) {
    notice_ = std::move(text);
    noticeUntil_ = until;
  }
  // Whether the shell's swap waits for the display, for the frame costs panel.
  void setSwapWaits(bool waits) { swapWaits_ = waits; }

 private:
  platform::Engine& engine_;
  std::function<double()> clock_;
  Fonts fonts_;
  std::unique_ptr<GuiRenderer> gui_;
  std::unique_ptr<SceneRenderer> scene_;
  FrameStats stats_;
  std::optional<Camera> freeCamera_;
  std::string freeCameraScene_;
  Camera camera_;
  bool thirdPerson_ = false, showStats_ = false, showHelp_ = false;
  bool swapWaits_ = false;
  std::string notice_;
  double noticeUntil_ = 0;
};

}  // namespace front
