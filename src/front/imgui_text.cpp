#include "front/imgui_text.h"

#include <imgui.h>

#include <algorithm>
#include <filesystem>

#include "front/gui_layout.h"

namespace front {

namespace {

constexpr const char* kFontFiles[4] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf",
};
// Rasterised this big and drawn at any size.
constexpr float kFontPixels = 32;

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
    std::error_code ec;
    if (std::filesystem::exists(kFontFiles[i], ec))
      fonts_[i] = io.Fonts->AddFontFromFileTTF(kFontFiles[i], kFontPixels);
  }
  if (!fonts_[0]) fonts_[0] = io.Fonts->AddFontDefault();
}

ImFont* Fonts::get(bool bold, bool italic) const {
  ImFont* f = fonts_[(bold ? 1 : 0) + (italic ? 2 : 0)];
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
  const float wrapWidth = look.wrap ? std::max(r.width, 1.0f) : 0.0f;
  const float pixels = std::max(look.size, kMinTextPixels);
  const ImVec2 size = look.font->CalcTextSizeA(pixels, 1e9f, wrapWidth, text.c_str());
  const Vec2 at = alignText(r, {size.x, size.y}, look.anchor);
  const ImVec4 clip(r.x, r.y, r.x + r.width, r.y + r.height);
  list.AddText(look.font, pixels, {at.x, at.y}, toImColor(look.color), text.c_str(), nullptr,
               wrapWidth, look.wrap ? &clip : nullptr);
}

}  // namespace front
