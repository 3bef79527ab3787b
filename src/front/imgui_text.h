#pragma once
// Text and colours drawn into Dear ImGui draw lists, shared by the game's GUI and the
// window's own overlays: the fonts (DejaVu where the machine has it, scalable, in regular,
// bold, italic and both), a text block placed in a rectangle by an anchor, and colours.

#include <string>
#include <vector>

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
  // A line for each font file the machine lacks (the text is drawn in another style or
  // ImGui's own font instead).
  const std::vector<std::string>& missing() const { return missing_; }

 private:
  std::vector<std::string> missing_;
  ImFont* fonts_[4] = {nullptr, nullptr, nullptr, nullptr};  // regular, bold, italic, both
};

// The smallest text drawn, in window pixels (CSS pixels in a browser): the GUI is laid out on
// 1280 x 720 and stretched, and its 14-pixel default shrunk onto a phone held sideways (390
// pixels high) would be 7.6 pixels, too small to read at arm's length.
inline constexpr float kMinTextPixels = 12;

struct TextLook {
  ImFont* font = nullptr;
  float size = 14;  // pixels
  platform::Color color = platform::Color::white();
  platform::TextAnchor anchor = platform::TextAnchor::UpperLeft;
  bool wrap = false;
};

// Text of at least kMinTextPixels, placed in `r` by the look's anchor (and wrapped to it).
void drawText(ImDrawList& list, const platform::Rect& r, const std::string& text,
              const TextLook& look);
// A line of text with its top left corner at (x, y), as drawText places it, with a shadow
// under it when `shadow` is given (text over the bright sky of the view).
void drawTextAt(ImDrawList& list, float x, float y, const std::string& text, ImFont* font,
                float size, const platform::Color& color, const platform::Color* shadow = nullptr);

// Where each text of a frame landed, for the checks that no two overlap: while a TextRecord
// lives, every drawText and drawTextAt on this thread adds the box its text covers.
struct DrawnText {
  platform::Rect box;
  std::string text;
};
class TextRecord {
 public:
  explicit TextRecord(std::vector<DrawnText>& into);
  ~TextRecord();
  TextRecord(const TextRecord&) = delete;
  TextRecord& operator=(const TextRecord&) = delete;

 private:
  std::vector<DrawnText>* previous_;
};

}  // namespace front
