#include "front/frame_presenter.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <sstream>

#include "front/free_camera.h"
#include "front/gui_renderer.h"
#include "front/overlays.h"
#include "front/scene_draw_list.h"
#include "front/scene_renderer.h"
#include "kit/input_names.h"
#include "platform/core/engine.h"
#include "platform/gui/gui_system.h"
#include "platform/services/ads.h"
#include "platform/services/consent_dialog.h"

namespace front {

FramePresenter::FramePresenter(platform::Engine& engine, const std::filesystem::path& textures,
                               std::function<double()> clock, PresenterOptions options)
    : engine_(engine),
      clock_(std::move(clock)),
      gui_(std::make_unique<GuiRenderer>(textures, fonts_)),
      scene_(std::make_unique<SceneRenderer>()),
      thirdPerson_(options.thirdPerson),
      showStats_(options.showStats) {
  engine_.observer().phaseBegan = [this](platform::FramePhase p) {
    stats_.engineMark(p, clock_());
  };
}

FramePresenter::~FramePresenter() { engine_.observer().phaseBegan = nullptr; }

void FramePresenter::present(PlayerInput& input, const WindowView& view, int drawWidth,
                             int drawHeight, double start, double measured,
                             const std::string& hint) {
  platform::GuiSystem& gui = platform::guiSystem(engine_);
  if (input.toggled(WindowKey::DebugShapes)) gui.debugDraw().setEnabled(!gui.debugDraw().enabled());
  if (input.toggled(WindowKey::Stats)) showStats_ = !showStats_;
  if (input.toggled(WindowKey::Help)) showHelp_ = !showHelp_;

  // The kit's player has moved itself on the frame's input; a scene without one is looked
  // round from the window's own camera, which the same axes fly.
  double mark = clock_();
  camera_ = chooseCamera(engine_, thirdPerson_);
  if (findMovablePlayer(engine_)) {
    if (camera_.fromPlayer && engine_.input().buttonDown(kit::kCameraButton)) {
      thirdPerson_ = !thirdPerson_;
      camera_ = chooseCamera(engine_, thirdPerson_);
    }
  } else if (!camera_.controlled) {
    if (!freeCamera_ || freeCameraScene_ != engine_.sceneName()) {
      freeCamera_ = camera_;
      freeCamera_->source = "free (" + camera_.source + ")";
      freeCameraScene_ = engine_.sceneName();
    }
    fly(*freeCamera_, engine_.input(), static_cast<float>(std::min(measured, 1.0 / 3.0)));
    camera_ = *freeCamera_;
  }
  double now = clock_();
  stats_.add(Stage::Camera, now - mark);
  mark = now;

  const DrawList drawList = buildDrawList(
      engine_, {camera_.position, gui.debugDraw().enabled(), static_cast<float>(start)});
  scene_->draw(drawList, camera_, drawWidth, drawHeight);
  now = clock_();
  stats_.add(Stage::DrawScene, now - mark);
  mark = now;

  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  const float w = view.width, h = view.height;
  gui_->draw(*ImGui::GetBackgroundDrawList(), engine_, gui, w, h, input.mouseX(), input.mouseY(),
             input.leftHeld());
  const OverlayFrame overlay{
      ImGui::GetForegroundDrawList(), &fonts_, w, h, input.mouseX(), input.mouseY(), start};
  if (input.playing()) drawTouchControls(overlay, input);
  auto* ads = platform::findAds(engine_);
  auto* consent = platform::findConsentDialog(engine_);
  if (auto ad = ads ? ads->onScreen() : std::nullopt) {
    drawAd(overlay, *ad, input.pressedOverlay());
  } else if (auto dialog = consent ? consent->dialog() : std::nullopt) {
    drawConsentDialog(overlay, *dialog, input.pressedOverlay());
  }
  if (showHelp_) drawHelp(overlay);
  if (!notice_.empty() && start < noticeUntil_) drawNotice(overlay, notice_);
  if (showStats_)
    drawFrameCosts(overlay, stats_,
                   {drawList.solid.size() + drawList.seeThrough.size(), drawList.meshes.size(),
                    drawList.lines.size()},
                   swapWaits_);
  std::ostringstream status;
  status << engine_.sceneName() << "  ·  camera " << camera_.source;
  if (!hint.empty()) status << "  ·  " << hint;
  drawStatus(overlay, status.str());
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  stats_.add(Stage::DrawGui, clock_() - mark);
}

}  // namespace front
