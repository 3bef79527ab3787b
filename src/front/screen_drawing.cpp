/*
 * Paints the screen over the view in two ImGui lists: the dimming, the HUD and the game's GUI go
 * into the background list, and the overlays into the foreground list above them. Within a list,
 * later calls cover earlier ones, so the order of calls is the stacking order. The HUD's layout
 * also decides how much room the status line gets. An ImGui frame has to be under way.
 */
#include "front/screen_drawing.h"

#include <imgui.h>

#include <algorithm>
#include <sstream>

#include "front/camera_choice.h"
#include "front/hud_drawing.h"
#include "front/player_input.h"
#include "kit/player_hud.h"
#include "platform/core/engine.h"
#include "platform/gui/gui_system.h"
#include "platform/services/ads.h"
#include "platform/services/consent_dialog.h"

namespace front {

// Only a reference to the fonts is kept, so they must outlive this object.
ScreenDrawing::ScreenDrawing(const std::filesystem::path& textureFolder, const Fonts& fonts)
    : fonts_(fonts), gui_(textureFolder, fonts) {}

void ScreenDrawing::draw(platform::Engine& engine, const PlayerInput& input,
                         const ScreenLayout& screen, double seconds, const ScreenExtras& extras) {
  const float w = screen.width, h = screen.height;
  platform::GuiSystem& gui = platform::guiSystem(engine);
  ImDrawList& back = *ImGui::GetBackgroundDrawList();
  // A level frozen behind a pause or an end screen: the view steps back behind the panel.
  if (engine.timeScale() <= 0 && findPlayer(engine))
    back.AddRectFilled({0, 0}, {w, h}, toImColor({0.02f, 0.03f, 0.05f, 0.62f}));
  // The status line keeps clear of the HUD's bottom corners.
  const platform::Rect safe = screen.safe();
  float statusLeft = safe.x, statusRight = safe.x + safe.width;
  if (const kit::PlayerHud* hud = kit::findPlayerHud(engine)) {
    const HudLayout l = layoutHud(*hud, screen, extras.verticalFov, measureWith(fonts_));
    drawHud(back, fonts_, l, w, h);
    if (l.visible) {
      statusLeft = l.healthBar.x + l.healthBar.width;
      // Only texts low enough to meet the status line and right of the centre narrow it. With the
      // health bar at y = 660 and a text 30 high, the text counts once its top is below 630.
      for (const HudText& t : l.texts)
        if (t.box.y > l.healthBar.y - t.box.height && t.box.x > l.centre.x)
          statusRight = std::min(statusRight, t.box.x);
    }
  }
  gui_.draw(back, engine, gui, w, h, input.mouseX(), input.mouseY(), input.leftHeld());
  const OverlayFrame overlay{ImGui::GetForegroundDrawList(),
                             &fonts_,
                             w,
                             h,
                             input.mouseX(),
                             input.mouseY(),
                             seconds,
                             screen.insets};
  if (input.playing() && !extras.playModePanels) drawTouchControls(overlay, input);
  auto* ads = platform::findAds(engine);
  auto* consent = platform::findConsentDialog(engine);
  // An ad takes precedence: while one is on screen the consent dialog isn't drawn and gets no
  // presses. A missing service counts as having nothing to show.
  if (auto ad = ads ? ads->onScreen() : std::nullopt) {
    drawAd(overlay, *ad, input.pressedOverlay());
  } else if (auto dialog = consent ? consent->dialog() : std::nullopt) {
    drawConsentDialog(overlay, *dialog, input.pressedOverlay());
  }
  if (extras.help) drawHelp(overlay);
  if (extras.stats) drawFrameCosts(overlay, *extras.stats, extras.counts, extras.swapWaits);
  // What the scene and the view are only with the frame costs; a player sees a hint while the
  // mouse is free in a level.
  std::ostringstream status;
  if (extras.stats)
    status << engine.sceneName() << "  ·  camera " << extras.cameraSource << "  ·  ";
  if (input.playing() && !extras.captured)
    status << "click the view to play  ·  F1 help";
  else if (extras.stats)
    status << (extras.captured ? "Escape frees the mouse" : "F1 help");
  // A write position above 0 means some text is already there, so the separator appears only
  // between two parts.
  if (extras.playMode) status << (status.tellp() > 0 ? "  ·  " : "") << "F2 play mode";
  if (status.tellp() > 0 && !extras.playModePanels)
    drawStatus(overlay, status.str(), statusLeft, statusRight);
}

}  // namespace front
