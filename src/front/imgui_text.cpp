/*
 * Loads the fonts and puts text into draw lists, either anchored in a rectangle or at a point.
 * Both drawing functions report the box they covered to noteText, which stores it while a
 * TextRecord is alive on the thread.
 */
#include "front/imgui_text.h"

#include <imgui.h>

#include <algorithm>
#include <filesystem>

#include "front/gui_layout.h"

namespace front {

namespace {

// The order matters: get() computes the index as 1 for bold plus 2 for italic.
constexpr const char* kFontFiles[4] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf",
};
// Rasterised this big and drawn at any size.
constexpr float kFontPixels = 32;

// Null while nobody is recording; one per thread, so threads don't mix their texts.
thread_local std::vector<DrawnText>* record = nullptr;

void noteText(const platform::Rect& box, const std::string& text) {
  if (record && box.width > 0 && box.height > 0) record->push_back({box, text});
}

}  // namespace

unsigned toImColor(const platform::Color& c) {
  return ImGui::ColorConvertFloat4ToU32(
      ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
             std::clamp(c.a, 0.0f, 1.0f)));
}

Fonts::Fonts() {
  ImGuiIO& io = ImGui::GetIO();
  // A scalable font where the machine has one; ImGui's own small bitmap font otherwise.
  for (int i = 0; i < 4; ++i) {
    // With an error code, exists() returns false on a failure instead of throwing.
    std::error_code ec;
    if (std::filesystem::exists(kFontFiles[i], ec))
      fonts_[i] = io.Fonts->AddFontFromFileTTF(kFontFiles[i], kFontPixels);
    else
      missing_.push_back(std::string("no font ") + kFontFiles[i] + " (Debian: fonts-dejavu-core)");
  }
  // Slot 0 must be filled, because get() falls back to it last.
  if (!fonts_[0]) fonts_[0] = io.Fonts->AddFontDefault();
}

ImFont* Fonts::get(bool bold, bool italic) const {
  ImFont* f = fonts_[(bold ? 1 : 0) + (italic ? 2 : 0)];
  // Bold italic falls back to bold before regular; a missing italic goes straight to regular.
  if (!f && bold) f = fonts_[1];
  return f ? f : fonts_[0];
}

ImFont* Fonts::of(platform::FontStyle style) const {
  using platform::FontStyle;
  return get(style == FontStyle::Bold || style == FontStyle::BoldAndItalic,
             style == FontStyle::Italic || style == FontStyle::BoldAndItalic);
}

void drawText(ImDrawList& list, const platform::Rect& r, const std::string& text,
              const TextLook& look) {
  if (text.empty() || !look.font) return;
  // ImGui takes 0 as no wrapping, so a wrapped text in an empty rectangle uses a width of 1.
  const float wrapWidth = look.wrap ? std::max(r.width, 1.0f) : 0.0f;
  const float pixels = std::max(look.size, kMinTextPixels);
  // Measured with the size and wrap width used for drawing, or the anchor would misplace the
  // block.
  const ImVec2 size = look.font->CalcTextSizeA(pixels, 1e9f, wrapWidth, text.c_str());
  const Vec2 at = alignText(r, {size.x, size.y}, look.anchor);
  const ImVec4 clip(r.x, r.y, r.x + r.width, r.y + r.height);
  list.AddText(look.font, pixels, {at.x, at.y}, toImColor(look.color), text.c_str(), nullptr,
               wrapWidth, look.wrap ? &clip : nullptr);
  // Fully transparent text covers nothing a player sees, so it is not recorded.
  if (look.color.a <= 0) return;
  platform::Rect box{at.x, at.y, size.x, size.y};
  if (look.wrap) {
    // What the clip lets through.
    const float x0 = std::max(box.x, r.x), y0 = std::max(box.y, r.y);
    const float x1 = std::min(box.x + box.width, r.x + r.width),
                y1 = std::min(box.y + box.height, r.y + r.height);
    // Text wholly outside the clip ends with a zero side, which noteText drops.
    box = {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
  }
  noteText(box, text);
}

void drawTextAt(ImDrawList& list, float x, float y, const std::string& text, ImFont* font,
                float size, const platform::Color& color, const platform::Color* shadow) {
  if (text.empty() || !font) return;
  if (shadow) {
    // The shadow's offset grows with the text, at least one pixel: size 32 gives 2. It is drawn
    // first to lie underneath, and the recorded box leaves it out.
    const float d = std::max(1.0f, size / 16);
    list.AddText(font, size, {x + d, y + d}, toImColor(*shadow), text.c_str());
  }
  list.AddText(font, size, {x, y}, toImColor(color), text.c_str());
  const ImVec2 m = font->CalcTextSizeA(size, 1e9f, 0, text.c_str());
  if (color.a > 0) noteText({x, y, m.x, m.y}, text);
}

// Remembers the outer record so that records can nest; the innermost receives the texts. They must
// end in reverse order, and `into` must outlive the record.
TextRecord::TextRecord(std::vector<DrawnText>& into) : previous_(record) { record = &into; }

TextRecord::~TextRecord() { record = previous_; }

}  // namespace front
