#pragma once
// The window's own drawing over the game, into Dear ImGui draw lists: the phone-style
// controls while a level is played, the consent dialog, the ad on screen, the frame costs
// (F3), the controls (F1) and a status line. Where their buttons take presses is
// overlay_layout.h and touch_controls.h; the input reads the same layouts.

#include <optional>
#include <string>
#include <string_view>

#include "front/frame_timing.h"
#include "front/imgui_text.h"
#include "front/screen_layout.h"
#include "front/view_math.h"
#include "platform/services/ads.h"
#include "platform/services/consent_dialog.h"

struct ImDrawList;

namespace front {

class PlayerInput;

struct OverlayFrame {
  ImDrawList* list = nullptr;
  const Fonts* fonts = nullptr;
  float width = 0, height = 0;
  float mouseX = 0, mouseY = 0;
  double seconds = 0;  // real time, for what moves on its own
  Insets insets;       // what the safe area leaves out
};

void drawTouchControls(const OverlayFrame& f, const PlayerInput& input);
void drawConsentDialog(const OverlayFrame& f, const platform::ConsentDialogState& dialog,
                       std::string_view pressed);
void drawAd(const OverlayFrame& f, const platform::AdOnScreen& ad, std::string_view pressed);

struct DrawCounts {
  std::size_t shapes = 0, meshes = 0, lines = 0;
};
void drawFrameCosts(const OverlayFrame& f, const FrameStats& stats, const DrawCounts& counts,
                    bool swapWaits);
void drawHelp(const OverlayFrame& f);
// Along the bottom edge, centred between `left` and `right` (window x); not drawn where it
// does not fit between them.
void drawStatus(const OverlayFrame& f, const std::string& text, float left, float right);
// A message to the player across the top of the screen (a refused storage, say).
void drawNotice(const OverlayFrame& f, const std::string& text);

}  // namespace front
