#include "front/frame_presenter.h"

#include <imgui.h>

#include <algorithm>
#include <sstream>

#include "front/free_camera.h"
#include "front/hud_drawing.h"
#include "front/player_input.h"
#include "front/weapon_in_hand.h"
#include "kit/input_names.h"
#include "kit/player_hud.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gui/gui_system.h"
#include "platform/services/ads.h"
#include "platform/services/consent_dialog.h"

namespace front {

FramePresenter::FramePresenter(const std::filesystem::path& textureFolder, const Fonts& fonts,
                               bool thirdPerson, Say say)
    : fonts_(fonts),
      guiRenderer_(textureFolder, fonts),
      thirdPerson_(thirdPerson),
      say_([this, say = std::move(say)](const std::string& line) {
        if (say && said_.insert(line).second) say(line);
      }) {
  guiRenderer_.setSay(say_);
  for (const std::string& missing : fonts.missing()) say_(missing);
}

const Camera& FramePresenter::chooseView(platform::Engine& engine, float seconds) {
  // The kit's player has moved itself on the frame's input; a scene without one is looked
  // round from the window's own camera, which the same axes fly.
  camera_ = chooseCamera(engine, thirdPerson_);
  if (findMovablePlayer(engine)) {
    if (camera_.fromPlayer && engine.input().buttonDown(kit::kCameraButton)) {
      thirdPerson_ = !thirdPerson_;
      camera_ = chooseCamera(engine, thirdPerson_);
    }
  } else if (!camera_.controlled) {
    if (!freeCamera_ || freeCameraScene_ != engine.sceneName()) {
      freeCamera_ = camera_;
      freeCamera_->source = "free (" + camera_.source + ")";
      freeCameraScene_ = engine.sceneName();
    }
    fly(*freeCamera_, engine.input(), std::min(seconds, 1.0f / 3.0f));
    camera_ = *freeCamera_;
  }
  return camera_;
}

void FramePresenter::drawScene(platform::Engine& engine, int drawableWidth, int drawableHeight,
                               double seconds) {
  platform::GuiSystem& gui = platform::guiSystem(engine);
  effects_.listen(engine);
  const auto now = static_cast<float>(engine.time().time);
  drawList_ = buildDrawList(
      engine, {camera_.position, gui.debugDraw().enabled(), static_cast<float>(seconds), now});
  const WeaponInHand held = addWeaponInHand(drawList_, engine, camera_, now, say_);
  const platform::GameObject* player = findPlayer(engine);
  effects_.addTo(drawList_, now, player ? player->ref() : platform::ObjectRef{},
                 held.shown ? std::optional<Vec3>(held.muzzle) : std::nullopt);
  sceneRenderer_.draw(drawList_, camera_, drawableWidth, drawableHeight);
}

void FramePresenter::drawScreen(platform::Engine& engine, const PlayerInput& input, float w,
                                float h, double seconds, const ScreenExtras& extras) {
  platform::GuiSystem& gui = platform::guiSystem(engine);
  ImDrawList& back = *ImGui::GetBackgroundDrawList();
  // A level frozen behind a pause or an end screen: the view steps back behind the panel.
  if (engine.timeScale() <= 0 && findPlayer(engine))
    back.AddRectFilled({0, 0}, {w, h}, toImColor({0.02f, 0.03f, 0.05f, 0.62f}));
  if (const kit::PlayerHud* hud = kit::findPlayerHud(engine))
    drawHud(back, fonts_, layoutHud(*hud, screen(w, h), camera_.verticalFov, measureWith(fonts_)),
            w, h);
  guiRenderer_.draw(back, engine, gui, w, h, input.mouseX(), input.mouseY(), input.leftHeld());
  const OverlayFrame overlay{ImGui::GetForegroundDrawList(),
                             &fonts_,
                             w,
                             h,
                             input.mouseX(),
                             input.mouseY(),
                             seconds,
                             insets_};
  if (input.playing()) drawTouchControls(overlay, input);
  auto* ads = platform::findAds(engine);
  auto* consent = platform::findConsentDialog(engine);
  if (auto ad = ads ? ads->onScreen() : std::nullopt) {
    drawAd(overlay, *ad, input.pressedOverlay());
  } else if (auto dialog = consent ? consent->dialog() : std::nullopt) {
    drawConsentDialog(overlay, *dialog, input.pressedOverlay());
  }
  if (extras.help) drawHelp(overlay);
  if (extras.stats)
    drawFrameCosts(overlay, *extras.stats,
                   {drawList_.solid.size() + drawList_.seeThrough.size(), drawList_.meshes.size(),
                    drawList_.lines.size()},
                   extras.swapWaits);
  // What the scene and the view are only with the frame costs; a player sees a hint while the
  // mouse is free in a level.
  std::ostringstream status;
  if (extras.stats) status << engine.sceneName() << "  ·  camera " << camera_.source << "  ·  ";
  if (input.playing() && !extras.captured)
    status << "click the view to play  ·  F1 help";
  else if (extras.stats)
    status << (extras.captured ? "Escape frees the mouse" : "F1 help");
  if (status.tellp() > 0) drawStatus(overlay, status.str());
}

}  // namespace front
