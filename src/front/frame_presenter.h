#pragma once
// One frame of what a player sees, for any shell: the view chosen (the kit's player, a camera
// controller, or the free camera a scene nobody plays is looked round with), the scene drawn
// from it, and the screen over it (the game's GUI, the phone-style controls, the services'
// screens, the help, the frame costs and the status line). The shell owns the surface and
// the ImGui frame: it calls drawScene, starts an ImGui frame, calls drawScreen and renders.

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "front/camera_choice.h"
#include "front/frame_timing.h"
#include "front/imgui_text.h"
#include "front/model_poser.h"
#include "front/overlays.h"
#include "front/scene_draw_list.h"
#include "front/scene_renderer.h"
#include "front/screen_drawing.h"
#include "front/screen_layout.h"
#include "front/world_effects.h"

namespace platform {
class Engine;
}  // namespace platform

namespace front {

class PlayerInput;

class FramePresenter {
 public:
  // What the presentation finds wrong in the content (a weapon without a model, a missing
  // picture or font): each line once.
  using Say = std::function<void(const std::string&)>;

  // Throws std::runtime_error when the GL programs cannot be built. Needs the GL context and
  // ImGui's fonts (`fonts`) in place.
  FramePresenter(const std::filesystem::path& textureFolder, const Fonts& fonts, bool thirdPerson,
                 Say say);

  // The view for the frame just run; `seconds` of the shell's time fly the free camera.
  const Camera& chooseView(platform::Engine& engine, float seconds);
  // Draws the scene from the chosen view into the current framebuffer of that size.
  // Draws the scene from the chosen view into the current framebuffer of that size, with
  // `extraShapes` (the play mode's selection) over it.
  void drawScene(platform::Engine& engine, int drawableWidth, int drawableHeight, double seconds,
                 const std::vector<platform::DebugShape>* extraShapes = nullptr);
  // Draws the screen into the ImGui frame under way, on a window of that size.
  void drawScreen(platform::Engine& engine, const PlayerInput& input, float width, float height,
                  double seconds, ScreenExtras extras);

  // What a notch or the system's bars take from the window's edges.
  void setInsets(const Insets& insets) { insets_ = insets; }
  ScreenLayout screen(float width, float height) const {
    return ScreenLayout::forWindow(width, height, insets_);
  }

  const Camera& camera() const { return camera_; }
  const DrawList& drawList() const { return drawList_; }

 private:
  const Fonts& fonts_;
  SceneRenderer sceneRenderer_;
  ScreenDrawing screen_;
  ModelPoser poser_;
  bool thirdPerson_ = false;
  Insets insets_;
  // A scene nobody plays by input is looked at from a camera the person moves freely.
  std::optional<Camera> freeCamera_;
  std::string freeCameraScene_;
  Camera camera_;
  DrawList drawList_;
  WorldEffects effects_;
  std::set<std::string> said_;
  Say say_;
};

}  // namespace front
