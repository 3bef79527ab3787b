#include "front/hud_layout.h"

#include <algorithm>
#include <cmath>

#include "kit/player_hud.h"

namespace front {

namespace {

using platform::Rect;
using platform::TextAnchor;

// Layout units (a 720th of the window's shorter side).
constexpr float kMargin = 18;        // from the safe area's edges
constexpr float kHealthWidth = 200;  // the health bar
constexpr float kHealthHeight = 12;
constexpr float kNumberSize = 26;  // health and the magazine
constexpr float kLabelSize = 17;   // the weapon's name, the reserve, prompts
constexpr float kCrossArm = 9;
constexpr float kCrossThickness = 2.5f;
constexpr float kMinGap = 5;
constexpr float kPromptDrop = 70;  // below the centre
constexpr float kLineDrop = 108;
constexpr float kArrowRadius = 120;
constexpr float kArrowSize = 18;

HudText text(const MeasureText& measure, std::string s, float size, bool bold, Color color) {
  HudText t;
  const Vec2 m = measure(s, size, bold);
  t.box = {0, 0, m.x, m.y};
  t.text = std::move(s);
  t.size = size;
  t.bold = bold;
  t.color = color;
  return t;
}

// Places a text with its left edge at x and its middle at y.
void at(HudText& t, float x, float middle) {
  t.box.x = x;
  t.box.y = middle - t.box.height * 0.5f;
}

}  // namespace

Color healthColor(float fraction) {
  const float f = std::clamp(fraction, 0.0f, 1.0f);
  if (f > 0.5f) return {0.35f + (1 - f) * 1.1f, 0.86f, 0.40f, 1};
  return {0.92f, 0.25f + f * 1.2f, 0.22f, 1};
}

HudLayout layoutHud(const kit::PlayerHud& hud, const ScreenLayout& screen, float verticalFov,
                    const MeasureText& measure) {
  HudLayout l;
  l.centre = {screen.width * 0.5f, screen.height * 0.5f};
  l.flash = std::clamp(hud.damageFlash, 0.0f, 1.0f);
  l.edge = screen.units(140);
  if (!hud.visible) return l;
  l.visible = true;
  const float u = screen.unit;

  // The spread as far out on screen as a shot scatters at the view's field of view.
  const float halfHeight = screen.height * 0.5f;
  const float tanHalfFov =
      std::tan(std::clamp(verticalFov, 1.0f, 179.0f) * 0.5f * platform::kDegToRad);
  const float spreadPixels =
      std::tan(std::clamp(hud.crosshairSpread, 0.0f, 45.0f) * platform::kDegToRad) / tanHalfFov *
      halfHeight;
  l.crosshair = hud.crosshair;
  l.gap = std::max(kMinGap * u, spreadPixels);
  l.arm = kCrossArm * u;
  l.thickness = kCrossThickness * u;
  l.hitAlpha = std::clamp(hud.hitMarker, 0.0f, 1.0f);
  l.kill = hud.killMarker;
  l.hitInner = l.gap + (l.kill ? 4 : 2) * u;
  l.hitOuter = l.hitInner + (l.kill ? 16 : 10) * u;
  l.reloading = hud.reloading;
  l.reloadProgress = std::clamp(hud.reloadProgress, 0.0f, 1.0f);
  l.reloadBar = {l.centre.x - 34 * u, l.centre.y + l.gap + l.arm + 10 * u, 68 * u, 4 * u};

  // Health, bottom left.
  const float fraction = hud.maxHealth > 0 ? hud.health / hud.maxHealth : 0;
  l.healthFill = std::clamp(fraction, 0.0f, 1.0f);
  HudText number =
      text(measure, std::to_string(static_cast<int>(std::ceil(std::max(hud.health, 0.0f)))),
           kNumberSize * u, true, healthColor(fraction));
  const Rect band =
      screen.place(TextAnchor::LowerLeft, {kMargin, kMargin}, {kHealthWidth + 72, kNumberSize + 4});
  const float middle = band.y + band.height * 0.5f;
  at(number, band.x, middle);
  // The bar starts clear of the number, however many digits it has (at least where three
  // would end, so that it does not jump as health falls).
  const float barX = band.x + std::max(number.box.width + 10 * u, 66 * u);
  l.healthBar = {barX, middle - kHealthHeight * u * 0.5f, kHealthWidth * u, kHealthHeight * u};
  l.texts.push_back(std::move(number));

  // The weapon, bottom right: name, then the magazine big and the reserve small.
  if (!hud.weaponName.empty()) {
    const Rect corner =
        screen.place(TextAnchor::LowerRight, {kMargin, kMargin}, {0, kNumberSize + 4});
    const float right = corner.x, mid = corner.y + corner.height * 0.5f;
    std::vector<HudText> row;
    row.push_back(text(measure, hud.weaponName, kLabelSize * u, false, {1, 1, 1, 0.85f}));
    if (hud.showsAmmo) {
      if (hud.reloading) {
        row.push_back(
            text(measure, "Reloading", kNumberSize * 0.8f * u, true, {1, 0.82f, 0.35f, 1}));
      } else {
        const Color ink = hud.ammo == 0                      ? Color{1, 0.35f, 0.3f, 1}
                          : hud.ammo * 4 <= hud.magazineSize ? Color{1, 0.8f, 0.35f, 1}
                                                             : Color::white();
        row.push_back(text(measure, std::to_string(hud.ammo), kNumberSize * u, true, ink));
      }
      row.push_back(text(measure, "/ " + std::to_string(hud.reserveAmmo), kLabelSize * u, false,
                         {1, 1, 1, 0.75f}));
    }
    // Right to left from the corner, a small gap between.
    float x = right;
    for (auto it = row.rbegin(); it != row.rend(); ++it) {
      x -= it->box.width;
      at(*it, x, mid);
      x -= 10 * u;
    }
    for (HudText& t : row) l.texts.push_back(std::move(t));
  }

  // The prompt and the line below the crosshair, centred.
  const auto centred = [&](HudText t, float drop) {
    at(t, l.centre.x - t.box.width * 0.5f, l.centre.y + drop * u);
    l.texts.push_back(std::move(t));
  };
  if (!hud.prompt.empty())
    centred(text(measure, hud.prompt + (hud.promptTarget.empty() ? "" : " " + hud.promptTarget),
                 kLabelSize * u, true, {1, 1, 1, 1}),
            kPromptDrop);
  if (!hud.line.empty())
    centred(text(measure, hud.line, kLabelSize * u, false, {0.75f, 0.95f, 1, 1}), kLineDrop);

  // The arrow toward the attacker: 0 degrees points up the screen, 90 to the right.
  if (hud.damageFromSomewhere && l.flash > 0) {
    const float a = hud.damageDirection * platform::kDegToRad;
    const Vec2 dir{std::sin(a), -std::cos(a)}, side{std::cos(a), std::sin(a)};
    const float r = kArrowRadius * u, s = kArrowSize * u;
    l.arrow = true;
    l.arrowTip = {l.centre.x + dir.x * (r + s), l.centre.y + dir.y * (r + s)};
    l.arrowLeft = {l.centre.x + dir.x * r - side.x * s * 0.7f,
                   l.centre.y + dir.y * r - side.y * s * 0.7f};
    l.arrowRight = {l.centre.x + dir.x * r + side.x * s * 0.7f,
                    l.centre.y + dir.y * r + side.y * s * 0.7f};
  }
  return l;
}

}  // namespace front
