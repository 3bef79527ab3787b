#include "front/frame_presenter.h"

#include <imgui.h>

#include <algorithm>
#include <sstream>

#include "front/free_camera.h"
#include "front/player_input.h"
#include "kit/input_names.h"
#include "platform/assets/asset_library.h"
#include "platform/core/engine.h"
#include "platform/gui/gui_system.h"
#include "platform/level/content_scenes.h"
#include "platform/services/ads.h"
#include "platform/services/consent_dialog.h"

namespace front {

FramePresenter::FramePresenter(const std::filesystem::path& textureFolder, const Fonts& fonts,
                               bool thirdPerson)
    : fonts_(fonts), guiRenderer_(textureFolder, fonts), thirdPerson_(thirdPerson) {}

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
                               double seconds,
                               const std::vector<platform::DebugShape>* extraShapes) {
  platform::GuiSystem& gui = platform::guiSystem(engine);
  poser_.setReporter([&engine](const std::string& line) { engine.log().write(line); });
  DrawOptions options{camera_.position, gui.debugDraw().enabled(), static_cast<float>(seconds)};
  options.models = &poser_;
  drawList_ = buildDrawList(engine, options);
  if (extraShapes) addDebugShapes(drawList_, *extraShapes);
  // Scenery wears the project's wall and floor pictures ("render.wallTexture" and
  // "render.floorTexture" in its settings), the sample's own when it names none.
  platform::SceneSource* source = engine.sceneSource();
  platform::assets::AssetLibrary* library = source ? source->assetLibrary() : nullptr;
  if (library) {
    const auto* scenes = dynamic_cast<const platform::level::ContentScenes*>(source);
    const auto named = [&](const char* key, const char* fallback) {
      const platform::Value* v = scenes ? scenes->folder().project().setting(key) : nullptr;
      return v && v->is<std::string>() ? v->as<std::string>() : std::string(fallback);
    };
    const std::string wall = named("render.wallTexture", "wall_concrete");
    const std::string floor = named("render.floorTexture", "floor_tiles");
    sceneRenderer_.setSurfaces(
        library->exists(library->texturePath(wall)) ? library->texture(wall) : nullptr,
        library->exists(library->texturePath(floor)) ? library->texture(floor) : nullptr);
  }
  sceneRenderer_.draw(drawList_, camera_, drawableWidth, drawableHeight);
}

void FramePresenter::drawScreen(platform::Engine& engine, const PlayerInput& input, float w,
                                float h, double seconds, const ScreenExtras& extras) {
  platform::GuiSystem& gui = platform::guiSystem(engine);
  guiRenderer_.draw(*ImGui::GetBackgroundDrawList(), engine, gui, w, h, input.mouseX(),
                    input.mouseY(), input.leftHeld());
  const OverlayFrame overlay{
      ImGui::GetForegroundDrawList(), &fonts_, w, h, input.mouseX(), input.mouseY(), seconds};
  if (input.playing() && !extras.playModePanels) drawTouchControls(overlay, input);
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
  std::ostringstream status;
  status << engine.sceneName() << "  ·  camera " << camera_.source << "  ·  ";
  if (input.playing())
    status << (extras.captured ? "Escape frees the mouse  ·  " : "click the view to play  ·  ");
  status << "F1 help";
  if (extras.playMode) status << "  ·  F2 play mode";
  if (!extras.playModePanels) drawStatus(overlay, status.str());
}

}  // namespace front
