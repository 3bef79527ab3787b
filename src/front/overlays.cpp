/*
 * Draws the flat layers over the scene (touch controls, consent dialog, ad, frame costs, help,
 * status line and notice) into the ImGui draw list the OverlayFrame carries. Nothing is kept
 * between calls: positions are worked out again from the window size, and the moving colours come
 * from f.seconds. Later shapes cover earlier ones, so each function goes from backdrop to panel to
 * text. The dialog and the ad take their rectangles from overlay_layout, while press and hold
 * states come in from the caller; these functions only show them.
 */
#include "front/overlays.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "front/overlay_layout.h"
#include "front/player_input.h"
#include "front/touch_controls.h"

namespace front {

namespace {

using platform::Rect;
using platform::TextAnchor;

ImVec2 im(Vec2 v) { return {v.x, v.y}; }
ImVec2 topLeft(const Rect& r) { return {r.x, r.y}; }
ImVec2 bottomRight(const Rect& r) { return {r.x + r.width, r.y + r.height}; }

// The same formula as scaleFor() in overlay_layout.cpp, and it has to stay so: text and margins
// sized here go into rectangles sized there. A 1920x1080 window gives 1.5, and 1280x1440 gives 1,
// the smaller ratio.
float scaleOf(const OverlayFrame& f) { return std::min(f.width / 1280.0f, f.height / 720.0f); }

void text(const OverlayFrame& f, const Rect& r, const std::string& s, float size,
          const Color& color, TextAnchor anchor = TextAnchor::MiddleCenter, bool bold = false,
          bool wrap = false) {
  drawText(*f.list, r, s, {f.fonts->get(bold), size, color, anchor, wrap});
}

// Covers the whole window, so it must be called before the panel is drawn.
void dimScreen(const OverlayFrame& f, float alpha) {
  f.list->AddRectFilled({0, 0}, {f.width, f.height}, toImColor({0, 0, 0, alpha}));
}

// A flat button whose face darkens while it is pressed and lightens under the pointer.
void button(const OverlayFrame& f, const Rect& r, const std::string& label, const Color& face,
            const Color& ink, bool pressed, float rounding) {
  const bool hover = r.contains(f.mouseX, f.mouseY);
  // A press wins over the pointer being there. The Accept button's green of 0.62 becomes about
  // 0.51 pressed and 0.67 under the pointer; alpha is not scaled.
  const float k = pressed ? 0.82f : (hover ? 1.08f : 1.0f);
  f.list->AddRectFilled(topLeft(r), bottomRight(r),
                        toImColor({face.r * k, face.g * k, face.b * k, face.a}), rounding);
  // The label follows the button's height: about 27 pixels on the 64 high Accept button at scale
  // 1, about 20 on the 48 high links.
  text(f, r, label, r.height * 0.42f, ink, TextAnchor::MiddleCenter, true);
}

}  // namespace

void drawTouchControls(const OverlayFrame& f, const PlayerInput& input) {
  const TouchLayout l = TouchLayout::forWindow(f.width, f.height, f.insets);
  ImDrawList& list = *f.list;
  // The stick: a ring where the thumb goes down and a knob that follows it.
  list.AddCircleFilled(im(l.stickCentre), l.stickRadius, toImColor({0, 0, 0, 0.22f}), 48);
  list.AddCircle(im(l.stickCentre), l.stickRadius, toImColor({1, 1, 1, 0.55f}), 48, 3 * scaleOf(f));
  // With no knob position the knob rests at the centre of the ring, and is drawn fainter below.
  const Vec2 knob = input.stickKnob().value_or(l.stickCentre);
  list.AddCircleFilled(im(knob), l.stickRadius * 0.42f,
                       toImColor({1, 1, 1, input.stickKnob() ? 0.75f : 0.45f}), 32);
  for (const TouchButtonSpot& b : l.buttons) {
    const bool held = input.held(b.button);
    // Only the button named "Fire" is red, the others are blue; holding one raises its alpha from
    // 0.55 to 0.85.
    const Color face = b.button == "Fire" ? Color{0.86f, 0.24f, 0.20f, held ? 0.85f : 0.55f}
                                          : Color{0.20f, 0.55f, 0.86f, held ? 0.85f : 0.55f};
    list.AddCircleFilled(im(b.centre), b.radius, toImColor(face), 48);
    list.AddCircle(im(b.centre), b.radius, toImColor({1, 1, 1, 0.7f}), 48, 3 * scaleOf(f));
    // The square round the circle, so that the centred name falls on the circle's middle.
    const Rect r{b.centre.x - b.radius, b.centre.y - b.radius, 2 * b.radius, 2 * b.radius};
    text(f, r, std::string(b.button), b.radius * 0.5f, {1, 1, 1, 0.95f}, TextAnchor::MiddleCenter,
         true);
  }
}

// `pressed` names the button held down: "terms", "privacy" or "accept". With any other value all
// three are drawn unpressed.
void drawConsentDialog(const OverlayFrame& f, const platform::ConsentDialogState& dialog,
                       std::string_view pressed) {
  const ConsentLayout l = ConsentLayout::forWindow(f.width, f.height);
  const float s = scaleOf(f);
  dimScreen(f, 0.6f);
  ImDrawList& list = *f.list;
  list.AddRectFilled(topLeft(l.panel), bottomRight(l.panel), toImColor({0.97f, 0.97f, 0.98f, 1}),
                     14 * s);
  const Color ink{0.12f, 0.13f, 0.16f, 1};
  const Rect title{l.panel.x + 40 * s, l.panel.y + 30 * s, l.panel.width - 80 * s, 50 * s};
  text(f, title, "Terms and privacy", 34 * s, ink, TextAnchor::MiddleCenter, true);
  // Ends 206 units below the panel's top, 10 above the link buttons, which ConsentLayout puts at
  // 216. Longer wording or a larger size has to fit in these 110 units.
  const Rect body{l.panel.x + 48 * s, l.panel.y + 96 * s, l.panel.width - 96 * s, 110 * s};
  text(f, body,
       "This game keeps your progress on this device and shows advertisements. Please read "
       "the Terms of Service and the Privacy Policy, and accept them to play.",
       21 * s, {0.25f, 0.26f, 0.30f, 1}, TextAnchor::UpperCenter, false, true);
  const Color link{0.86f, 0.91f, 0.99f, 1}, linkInk{0.10f, 0.34f, 0.78f, 1};
  button(f, l.terms, "Terms of Service", link, linkInk, pressed == "terms", 8 * s);
  button(f, l.privacy, "Privacy Policy", link, linkInk, pressed == "privacy", 8 * s);
  // Where each link goes, so that a player sees the address before opening it.
  for (const auto& [r, url] :
       {std::pair{l.terms, dialog.termsUrl}, std::pair{l.privacy, dialog.privacyUrl}})
    text(f, {r.x, r.y + r.height + 4 * s, r.width, 20 * s}, url, 14 * s, {0.45f, 0.47f, 0.52f, 1});
  // Starts 303 units below the panel's top, clear of the addresses under the links, which end at
  // 288.
  button(f, l.accept, "Accept", {0.16f, 0.62f, 0.34f, 1}, {1, 1, 1, 1}, pressed == "accept",
         10 * s);
}

// Shows the ad's state as it is given and counts nothing itself: the seconds left come from `ad`,
// and `pressed` matters only when it is "close".
void drawAd(const OverlayFrame& f, const platform::AdOnScreen& ad, std::string_view pressed) {
  const AdLayout l = AdLayout::forWindow(f.width, f.height);
  const float s = scaleOf(f);
  dimScreen(f, 0.88f);
  ImDrawList& list = *f.list;
  // The "video": slow bands of colour, so that the screen is plainly playing something.
  list.AddRectFilled(topLeft(l.panel), bottomRight(l.panel), toImColor({0.09f, 0.10f, 0.13f, 1}),
                     10 * s);
  const int bands = 8;
  for (int i = 0; i < bands; ++i) {
    // Each band is 0.8 radians ahead of its left neighbour, so the colours seem to travel. The
    // channels run at different rates, so they do not repeat together, and their centres and
    // swings keep them within 0 to 1: red, for one, stays between 0.10 and 0.60.
    const float t = static_cast<float>(f.seconds) * 0.6f + static_cast<float>(i) * 0.8f;
    const Color c{0.35f + 0.25f * std::sin(t), 0.30f + 0.2f * std::sin(t * 1.3f + 1),
                  0.55f + 0.3f * std::sin(t * 0.7f + 2), 0.35f};
    const float x0 = l.panel.x + l.panel.width * static_cast<float>(i) / bands;
    // Leaves 80 units above for the label and the close button, and 110 below for the countdown.
    list.AddRectFilled({x0, l.panel.y + 80 * s},
                       {x0 + l.panel.width / bands, l.panel.y + l.panel.height - 110 * s},
                       toImColor(c));
  }
  text(f, {l.panel.x + 20 * s, l.panel.y + 16 * s, 400 * s, 40 * s},
       ad.rewarded ? "Rewarded video" : "Advertisement", 20 * s, {1, 1, 1, 0.8f},
       TextAnchor::MiddleLeft, true);
  text(f, {l.panel.x, l.panel.y + l.panel.height * 0.35f, l.panel.width, 60 * s}, ad.advertiser,
       44 * s, {1, 1, 1, 1}, TextAnchor::MiddleCenter, true);
  // Rounded up, so that a viewer never reads 0 while time is left: 4.2 shows 5, and 0.3 shows 1.
  const int left = static_cast<int>(std::ceil(ad.secondsLeft));
  char line[96];
  // Both formats take exactly one int, so the one argument serves either; a new wording must keep
  // to that.
  std::snprintf(line, sizeof line,
                ad.rewarded ? "Reward in %d s: closing now gives no reward" : "Closes in %d s",
                left);
  text(f, {l.panel.x, l.panel.y + l.panel.height - 90 * s, l.panel.width, 40 * s}, line, 22 * s,
       {1, 1, 1, 0.9f});
  // How much has played.
  const float played = ad.seconds > 0 ? std::clamp(1 - ad.secondsLeft / ad.seconds, 0.0f, 1.0f) : 1;
  // The bottom edge of the bands; the bar lies over their last 6 units.
  const float barY = l.panel.y + l.panel.height - 110 * s;
  list.AddRectFilled({l.panel.x, barY - 6 * s}, {l.panel.x + l.panel.width, barY},
                     toImColor({1, 1, 1, 0.15f}));
  // With 12 of 30 seconds left, played is 0.6 and the bar fills 540 of the panel's 900 units. An
  // ad with no length counts as fully played, which also avoids dividing by zero.
  list.AddRectFilled({l.panel.x, barY - 6 * s}, {l.panel.x + l.panel.width * played, barY},
                     toImColor({1, 0.8f, 0.3f, 0.9f}));
  // The close button: a round button with a cross.
  const Vec2 c{l.close.x + l.close.width * 0.5f, l.close.y + l.close.height * 0.5f};
  const float r = l.close.width * 0.5f;
  const bool hover = l.close.contains(f.mouseX, f.mouseY);
  list.AddCircleFilled(
      im(c), r, toImColor({1, 1, 1, pressed == "close" ? 0.55f : (hover ? 0.95f : 0.8f)}), 32);
  // Keeps the cross inside the circle: at scale 1 the radius is 24 and each arm reaches 9.6 along
  // x and y, about 13.6 from the centre.
  const float k = r * 0.4f;
  const ImU32 cross = toImColor({0.1f, 0.1f, 0.12f, 1});
  list.AddLine({c.x - k, c.y - k}, {c.x + k, c.y + k}, cross, 4 * s);
  list.AddLine({c.x - k, c.y + k}, {c.x + k, c.y - k}, cross, 4 * s);
}

void drawFrameCosts(const OverlayFrame& f, const FrameStats& stats, const DrawCounts& counts,
                    bool swapWaits) {
  // Never below 0.6, to keep the small print readable: a 640x360 window would give 0.5.
  const float s = std::max(scaleOf(f), 0.6f);
  const float rowH = 19 * s, width = 330 * s;
  const float x = f.width - width - 12 * s, y = 76 * s;
  // The 4 are the rows beside the stages: frame, pacing, counts and legend. A further say() needs
  // one more here, or the last row runs out of the box.
  const float height = rowH * static_cast<float>(kStageCount + 4) + 16 * s;
  ImDrawList& list = *f.list;
  list.AddRectFilled({x, y}, {x + width, y + height}, toImColor({0, 0, 0, 0.68f}), 6 * s);
  const double frame = stats.averageFrameMs();
  char line[128];
  float row = y + 8 * s;
  // Writes one line and moves `row` down. The stage rows below draw their own columns and so move
  // it themselves.
  const auto say = [&](const char* s1, const Color& c, bool bold = false) {
    text(f, {x + 10 * s, row, width - 20 * s, rowH}, s1, 15 * s, c, TextAnchor::MiddleLeft, bold);
    row += rowH;
  };
  std::snprintf(line, sizeof line, "frame %.2f ms (%.0f fps), worst %.1f ms", frame,
                frame > 0 ? 1000.0 / frame : 0.0, stats.worstFrameMs());
  say(line, {1, 1, 1, 1}, true);
  std::snprintf(line, sizeof line, "pacing: %s", swapWaits ? "vsync" : "sleep to 60 fps");
  say(line, {0.8f, 0.8f, 0.85f, 1});
  for (std::size_t i = 0; i < kStageCount; ++i) {
    const auto stage = static_cast<Stage>(i);
    const double ms = stats.averageMs(stage);
    const float barMax = width * 0.35f;
    // The stage's share of the average frame: 4 ms of 16 fills a quarter of barMax. The cap below
    // keeps a stage that averages more than the frame inside the panel.
    const float bar = frame > 0 ? static_cast<float>(ms / frame) * barMax : 0;
    const float bx = x + width - barMax - 10 * s;
    // The split at 8 must match the order of Stage and the legend on the last row: a stage added
    // among the first eight moves another one over to orange.
    list.AddRectFilled(
        {bx, row + rowH * 0.3f}, {bx + std::min(bar, barMax), row + rowH * 0.75f},
        toImColor(i < 8 ? Color{0.45f, 0.75f, 1, 0.9f} : Color{1, 0.75f, 0.4f, 0.9f}));
    // The name and the figure in columns of their own: the font is not fixed-width.
    std::snprintf(line, sizeof line, "%.3f ms", ms);
    text(f, {x + 10 * s, row, width * 0.3f, rowH}, std::string(stageName(stage)), 15 * s,
         {0.92f, 0.92f, 0.95f, 1}, TextAnchor::MiddleLeft);
    // Right-aligned to end at 0.58 of the width, short of the bars, which start near 0.62, so the
    // figures line up by their last character.
    text(f, {x + width * 0.3f, row, width * 0.28f, rowH}, line, 15 * s, {0.92f, 0.92f, 0.95f, 1},
         TextAnchor::MiddleRight);
    row += rowH;
  }
  std::snprintf(line, sizeof line, "%zu shapes, %zu meshes, %zu lines", counts.shapes,
                counts.meshes, counts.lines);
  say(line, {0.8f, 0.8f, 0.85f, 1});
  say("blue: the engine's stages; orange: the window's", {0.7f, 0.7f, 0.75f, 1});
}

void drawHelp(const OverlayFrame& f) {
  const float s = scaleOf(f);
  const auto& help = controlsHelp();
  const float rowH = 24 * s, width = 760 * s;
  // The title takes 1.6 of the 2 extra rows, and the rest is margin. Ten entries at scale 1 give
  // 12 * 24 + 24 = 312 pixels.
  const float height = rowH * static_cast<float>(help.size() + 2) + 24 * s;
  // A list taller than the window starts at the top edge, so the title stays in view and the
  // overflow is at the bottom.
  const float x = (f.width - width) * 0.5f, y = std::max((f.height - height) * 0.5f, 0.0f);
  f.list->AddRectFilled({x, y}, {x + width, y + height}, toImColor({0.05f, 0.06f, 0.08f, 0.86f}),
                        10 * s);
  float row = y + 12 * s;
  text(f, {x, row, width, rowH * 1.4f}, "Controls (F1 closes)", 22 * s, {1, 1, 1, 1},
       TextAnchor::MiddleCenter, true);
  row += rowH * 1.6f;
  for (const ControlHelp& h : help) {
    text(f, {x + 24 * s, row, width * 0.42f, rowH}, h.input, 17 * s, {1, 0.85f, 0.5f, 1},
         TextAnchor::MiddleLeft, true);
    text(f, {x + width * 0.45f, row, width * 0.53f, rowH}, h.does, 17 * s, {0.92f, 0.92f, 0.95f, 1},
         TextAnchor::MiddleLeft);
    row += rowH;
  }
}

// Writes one line centred between left and right, above the bottom inset. Its sizes are plain
// pixels that do not grow with the window.
void drawStatus(const OverlayFrame& f, const std::string& line, float left, float right) {
  ImFont* font = f.fonts->get();
  const float size = 13;
  // No wrap width, so the extent is that of the unwrapped line.
  const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, line.c_str());
  // A line that does not fit is left out whole, not cut. The box takes 4 pixels each side of the
  // text and 4 more stay free: between 100 and 400, text up to 284 wide is shown.
  if (extent.x + 16 > right - left) return;
  const ImVec2 at((left + right - extent.x) * 0.5f, f.height - f.insets.bottom - extent.y - 4);
  f.list->AddRectFilled({at.x - 4, at.y - 2}, {at.x + extent.x + 4, at.y + extent.y + 2},
                        toImColor({0, 0, 0, 0.45f}), 3.0f);
  drawTextAt(*f.list, at.x, at.y, line, font, size, {1, 1, 1, 0.8f});
}

}  // namespace front

namespace front {

// Here `text` is the message and hides the helper of that name, so the font and list are used
// directly.
void drawNotice(const OverlayFrame& f, const std::string& text) {
  ImFont* font = f.fonts->get(true);
  const float size = 16;
  // At least 100 pixels, so that a very narrow window still gets a usable line: 320 wide wraps at
  // 240, 150 wide at 100.
  const float wrap = std::max(f.width - 80, 100.0f);
  // Measured with the same font, size and wrap as the drawing below; if they differ, the box no
  // longer fits its text.
  const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, wrap, text.c_str());
  const ImVec2 at((f.width - extent.x) * 0.5f, 12);
  f.list->AddRectFilled({at.x - 12, at.y - 8}, {at.x + extent.x + 12, at.y + extent.y + 8},
                        toImColor({0.55f, 0.12f, 0.1f, 0.92f}), 6.0f);
  f.list->AddText(font, size, at, toImColor({1, 1, 1, 1}), text.c_str(), nullptr, wrap);
}

}  // namespace front
