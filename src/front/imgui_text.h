#pragma once
// Text and colours drawn into Dear ImGui draw lists, shared by the game's GUI and the
// window's own overlays: the fonts (DejaVu where the machine has it, scalable, in regular,
// bold, italic and both), a text block placed in a rectangle by an anchor, and colours.

#include <string>

#include "platform/core/math.h"
#include "platform/gui/gui_style.h"

struct ImDrawList;
struct ImFont;

namespace front {

unsigned toImColor(const platform::Color& c);

class Fonts {
 public:
  // Call once the ImGui context exists and before its fonts are built.
  Fonts();
  ImFont* get(bool bold = false, bool italic = false) const;
  ImFont* of(platform::FontStyle style) const;

 private:
  ImFont* fonts_[4] = {nullptr, nullptr, nullptr, nullptr};  // regular, bold, italic, both
};

struct TextLook {
  ImFont* font = nullptr;
  float size = 14;  // pixels
  platform::Color color = platform::Color::white();
  platform::TextAnchor anchor = platform::TextAnchor::UpperLeft;
  bool wrap = false;
};

void drawText(ImDrawList& list, const platform::Rect& r, const std::string& text,
              const TextLook& look);

}  // namespace front
