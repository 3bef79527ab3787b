#pragma once
// Where the HUD goes on a screen, worked out from what the kit's PlayerHud says to show,
// without any graphics library (hud_drawing draws it):
//   - the crosshair at the centre of the view, its arms as far out as the weapon's spread
//     reaches on screen at the view's field of view; the hit marker round it, stronger on a
//     kill; the reload under way as a bar below it;
//   - health as a bar and a number in the bottom left corner of the safe area, beside the
//     stick; the weapon's name, its magazine and reserve (or "Reloading") in the bottom right,
//     beside the Fire button;
//   - the prompt and the order line below the crosshair;
//   - a red flash on the screen's edges and an arrow round the crosshair toward the attacker.
// Texts carry the boxes they are drawn in, so that a test can see that none overlap.

#include <functional>
#include <string>
#include <vector>

#include "front/screen_layout.h"
#include "platform/core/math.h"

namespace kit {
class PlayerHud;
}  // namespace kit

namespace front {

// The size of a line of text at `size` pixels, bold or not.
using MeasureText = std::function<Vec2(const std::string& text, float size, bool bold)>;

struct HudText {
  platform::Rect box;  // where the text is drawn: exactly its measured size
  std::string text;
  float size = 16;
  bool bold = false;
  Color color = Color::white();
};

struct HudLayout {
  bool visible = false;
  Vec2 centre;  // the view's centre: where shots go
  // Crosshair: four arms from `gap` to `gap + arm` pixels out, `thickness` wide.
  bool crosshair = false;
  float gap = 0, arm = 0, thickness = 0;
  // Hit marker: four diagonal strokes from `inner` to `outer` pixels out.
  float hitAlpha = 0, hitInner = 0, hitOuter = 0;
  bool kill = false;
  // Reload: a bar below the crosshair, filled by `reloadProgress`.
  bool reloading = false;
  platform::Rect reloadBar;
  float reloadProgress = 0;
  // Health.
  platform::Rect healthBar;
  float healthFill = 0;  // 0 to 1
  // Damage: the flash's strength on the edges, and the arrow's three corners.
  float flash = 0;
  float edge = 0;  // how deep the flash reaches in from the edges, pixels
  bool arrow = false;
  Vec2 arrowTip, arrowLeft, arrowRight;
  std::vector<HudText> texts;  // health number, weapon, ammunition, prompt, line
};

// `verticalFov`: the view's, in degrees, so that the spread shows as wide as shots scatter.
HudLayout layoutHud(const kit::PlayerHud& hud, const ScreenLayout& screen, float verticalFov,
                    const MeasureText& measure);

// Health's colour: green when full, through amber to red when nearly gone.
Color healthColor(float fraction);

}  // namespace front
