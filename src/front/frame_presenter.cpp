/*
 * Each frame runs in steps that share state: chooseView settles camera_, drawScene fills drawList_
 * from that camera and renders it, and drawScreen passes figures from both to the overlays.
 * Calling them out of order shows the previous frame's view or counts. The third-person switch and
 * the flown camera are kept between frames, while camera_ and drawList_ are rebuilt.
 */
#include "front/frame_presenter.h"

#include <algorithm>

#include "front/free_camera.h"
#include "front/player_input.h"
#include "front/weapon_in_hand.h"
#include "kit/input_names.h"
#include "platform/assets/asset_library.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gui/gui_system.h"
#include "platform/level/content_scenes.h"

namespace front {

FramePresenter::FramePresenter(const std::filesystem::path& textureFolder, const Fonts& fonts,
                               bool thirdPerson, Say say)
    : fonts_(fonts),
      screen_(textureFolder, fonts),
      thirdPerson_(thirdPerson),
      say_([this, say = std::move(say)](const std::string& line) {
        // insert().second is true only for a line not seen before, so a fault met on every frame
        // is passed on once. The closure holds this, so it works only while the presenter stays at
        // the same address.
        if (say && said_.insert(line).second) say(line);
      }) {
  screen_.setSay(say_);
  for (const std::string& missing : fonts.missing()) say_(missing);
}

const Camera& FramePresenter::chooseView(platform::Engine& engine, float seconds) {
  // The kit's player has moved itself on the frame's input; a scene without one is looked
  // round from the window's own camera, which the same axes fly.
  camera_ = chooseCamera(engine, thirdPerson_);
  if (findMovablePlayer(engine)) {
    // The button counts only while the view is the player's own; under a scene camera a press
    // leaves the switch as it was. Choosing again at once makes the new view show in this same
    // frame.
    if (camera_.fromPlayer && engine.input().buttonDown(kit::kCameraButton)) {
      thirdPerson_ = !thirdPerson_;
      camera_ = chooseCamera(engine, thirdPerson_);
    }
  } else if (!camera_.controlled) {
    // The free camera starts from the chosen view, and again when the scene's name changes;
    // otherwise the flown pose carries over from frame to frame.
    if (!freeCamera_ || freeCameraScene_ != engine.sceneName()) {
      freeCamera_ = camera_;
      freeCamera_->source = "free (" + camera_.source + ")";
      freeCameraScene_ = engine.sceneName();
    }
    // A stall is capped at a third of a second, so at 8 m/s one frame moves the camera at most
    // about 2.7 m.
    fly(*freeCamera_, engine.input(), std::min(seconds, 1.0f / 3.0f));
    camera_ = *freeCamera_;
  }
  return camera_;
}

void FramePresenter::drawScene(platform::Engine& engine, int drawableWidth, int drawableHeight,
                               double seconds,
                               const std::vector<platform::DebugShape>* extraShapes) {
  platform::GuiSystem& gui = platform::guiSystem(engine);
  effects_.listen(engine);
  const auto now = static_cast<float>(engine.time().time);
  poser_.setReporter([&engine](const std::string& line) { engine.log().write(line); });
  DrawOptions options{camera_.position, gui.debugDraw().enabled(), static_cast<float>(seconds)};
  options.gameTime = now;
  options.models = &poser_;
  drawList_ = buildDrawList(engine, options);
  // This has to follow buildDrawList, whose result replaces the whole list.
  if (extraShapes) addDebugShapes(drawList_, *extraShapes);
  // Scenery wears the project's wall and floor pictures ("render.wallTexture" and
  // "render.floorTexture" in its settings), the sample's own when it names none.
  platform::SceneSource* source = engine.sceneSource();
  platform::assets::AssetLibrary* library = source ? source->assetLibrary() : nullptr;
  if (library) {
    const auto* scenes = dynamic_cast<const platform::level::ContentScenes*>(source);
    const auto named = [&](const char* key, const char* fallback) {
      // A missing setting or one that is not a string falls back to the sample's name. A setting
      // that names a picture the library lacks does not: that surface gets null below.
      const platform::Value* v = scenes ? scenes->folder().project().setting(key) : nullptr;
      return v && v->is<std::string>() ? v->as<std::string>() : std::string(fallback);
    };
    const std::string wall = named("render.wallTexture", "wall_concrete");
    const std::string floor = named("render.floorTexture", "floor_tiles");
    sceneRenderer_.setSurfaces(
        library->exists(library->texturePath(wall)) ? library->texture(wall) : nullptr,
        library->exists(library->texturePath(floor)) ? library->texture(floor) : nullptr);
  }
  // The weapon goes in before the effects because they take its muzzle position, and both must be
  // in the list before the renderer draws it.
  const WeaponInHand held = addWeaponInHand(drawList_, engine, camera_, now, say_);
  const platform::GameObject* player = findPlayer(engine);
  effects_.addTo(drawList_, now, player ? player->ref() : platform::ObjectRef{},
                 held.shown ? std::optional<Vec3>(held.muzzle) : std::nullopt);
  sceneRenderer_.draw(drawList_, camera_, drawableWidth, drawableHeight);
}

void FramePresenter::drawScreen(platform::Engine& engine, const PlayerInput& input, float w,
                                float h, double seconds, ScreenExtras extras) {
  extras.counts = {drawList_.solid.size() + drawList_.seeThrough.size(), drawList_.meshes.size(),
                   drawList_.lines.size()};
  extras.cameraSource = camera_.source;
  extras.verticalFov = camera_.verticalFov;
  screen_.draw(engine, input, screen(w, h), seconds, extras);
}

}  // namespace front
