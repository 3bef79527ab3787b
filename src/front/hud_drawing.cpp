/*
 * Paints a finished HudLayout and makes no placement decisions of its own. measureWith gives the
 * layout step the same fonts that drawHud later draws with, so the measured boxes match the drawn
 * text. drawHud works from back to front: flash, arrow, crosshair, hit marker, bars, then texts.
 */
#include "front/hud_drawing.h"

#include <imgui.h>

#include <algorithm>

namespace front {

namespace {

constexpr Color kShadow{0, 0, 0, 0.6f};

ImVec2 im(Vec2 v) { return {v.x, v.y}; }

// The flash: red fading from each edge toward the middle.
void edges(ImDrawList& list, float w, float h, float depth, float strength) {
  const unsigned red = toImColor({0.85f, 0.05f, 0.04f, 0.55f * strength});
  // The same red at zero alpha, so the blend changes only in opacity and not in hue.
  const unsigned none = toImColor({0.85f, 0.05f, 0.04f, 0});
  // Limited to half of each side so that opposite bands never cross: a depth of 140 on a
  // 200-pixel-high window becomes 100.
  const float d = std::min({depth, w * 0.5f, h * 0.5f});
  list.AddRectFilledMultiColor({0, 0}, {w, d}, red, red, none, none);
  list.AddRectFilledMultiColor({0, h - d}, {w, h}, none, none, red, red);
  list.AddRectFilledMultiColor({0, 0}, {d, h}, red, none, none, red);
  list.AddRectFilledMultiColor({w - d, 0}, {w, h}, none, red, red, none);
}

// A stroke with a dark rim under it.
void stroke(ImDrawList& list, Vec2 a, Vec2 b, float thickness, const Color& c) {
  // Two pixels wider, so one shows on each side; its alpha follows the stroke's, and both fade
  // together.
  list.AddLine(im(a), im(b), toImColor({0, 0, 0, 0.55f * c.a}), thickness + 2);
  list.AddLine(im(a), im(b), toImColor(c), thickness);
}

void bar(ImDrawList& list, const platform::Rect& r, float fill, const Color& c) {
  const float round = r.height * 0.5f;
  list.AddRectFilled({r.x - 1, r.y - 1}, {r.x + r.width + 1, r.y + r.height + 1},
                     toImColor({0, 0, 0, 0.5f}), round);
  // A fill of 0 or less draws just the dark backing; above 1 it stops at full width.
  if (fill > 0)
    list.AddRectFilled({r.x, r.y}, {r.x + r.width * std::clamp(fill, 0.0f, 1.0f), r.y + r.height},
                       toImColor(c), round);
}

}  // namespace

MeasureText measureWith(const Fonts& fonts) {
  // Captures the fonts by reference, so they must outlive the returned function.
  return [&fonts](const std::string& text, float size, bool bold) -> Vec2 {
    ImFont* font = fonts.get(bold);
    if (!font) return {0, 0};
    const ImVec2 m = font->CalcTextSizeA(size, 1e9f, 0, text.c_str());
    return {m.x, m.y};
  };
}

void drawHud(ImDrawList& list, const Fonts& fonts, const HudLayout& l, float width, float height) {
  // Drawn before the visibility check, so damage still flashes while the rest of the HUD is
  // hidden.
  if (l.flash > 0) edges(list, width, height, l.edge, l.flash);
  if (!l.visible) return;
  if (l.arrow) {
    // Fades with the flash but starts from a base: strength 0.5 gives an alpha of 0.65.
    const unsigned c = toImColor({0.95f, 0.15f, 0.1f, 0.35f + 0.6f * l.flash});
    list.AddTriangleFilled(im(l.arrowTip), im(l.arrowLeft), im(l.arrowRight), c);
  }
  const Vec2 o = l.centre;
  if (l.crosshair) {
    const Color ink{1, 1, 1, 0.9f};
    const float a = l.gap, b = l.gap + l.arm;
    stroke(list, {o.x - b, o.y}, {o.x - a, o.y}, l.thickness, ink);
    stroke(list, {o.x + a, o.y}, {o.x + b, o.y}, l.thickness, ink);
    stroke(list, {o.x, o.y - b}, {o.x, o.y - a}, l.thickness, ink);
    stroke(list, {o.x, o.y + a}, {o.x, o.y + b}, l.thickness, ink);
    list.AddCircleFilled(im(o), l.thickness * 0.6f, toImColor(ink));
  }
  if (l.hitAlpha > 0) {
    const Color c = l.kill ? Color{1, 0.22f, 0.18f, l.hitAlpha} : Color{1, 1, 1, l.hitAlpha};
    // k is 1 / sqrt(2), which makes each diagonal one unit long, so hitInner and hitOuter are true
    // pixel distances from the centre.
    const float k = 0.70710678f, t = l.thickness * (l.kill ? 1.6f : 1.2f);
    for (const Vec2 d : {Vec2{k, k}, Vec2{-k, k}, Vec2{k, -k}, Vec2{-k, -k}})
      stroke(list, {o.x + d.x * l.hitInner, o.y + d.y * l.hitInner},
             {o.x + d.x * l.hitOuter, o.y + d.y * l.hitOuter}, t, c);
  }
  if (l.reloading) bar(list, l.reloadBar, l.reloadProgress, {1, 0.82f, 0.35f, 0.95f});
  bar(list, l.healthBar, l.healthFill, healthColor(l.healthFill));
  for (const HudText& t : l.texts)
    drawTextAt(list, t.box.x, t.box.y, t.text, fonts.get(t.bold), t.size, t.color, &kShadow);
}

}  // namespace front
