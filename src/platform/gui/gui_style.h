#pragma once
// How a GUI label, box or button sets its text: font, size, colour, placement in the
// rectangle and wrapping. Game classes keep styles as level-edited fields, so the style
// is a registered record; a component may also build one in code when it is created.

#include <string>

#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace platform {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

template <>
struct EnumNames<TextAnchor> {
  static constexpr const char* kName = "TextAnchor";
  static constexpr const char* names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                          "MiddleLeft", "MiddleCenter", "MiddleRight",
                                          "LowerLeft",  "LowerCenter",  "LowerRight"};
};

template <>
struct EnumNames<FontStyle> {
  static constexpr const char* kName = "FontStyle";
  static constexpr const char* names[] = {"Normal", "Bold", "Italic", "BoldAndItalic"};
};

const char* textAnchorName(TextAnchor a);
const char* fontStyleName(FontStyle s);

struct GuiStyle {
  static constexpr const char* kRecordName = "GuiStyle";

  std::string font;  // empty: the GUI's default font
  int fontSize = 0;  // 0: the font's own size
  TextAnchor alignment = TextAnchor::UpperLeft;
  Color normalTextColor = Color::white();
  FontStyle fontStyle = FontStyle::Normal;
  bool wordWrap = false;

  bool operator==(const GuiStyle&) const = default;

  static void describe(RecordBuilder<GuiStyle>& r) {
    r.field("font", &GuiStyle::font)
        .field("fontSize", &GuiStyle::fontSize)
        .field("alignment", &GuiStyle::alignment)
        .field("normalTextColor", &GuiStyle::normalTextColor)
        .field("fontStyle", &GuiStyle::fontStyle)
        .field("wordWrap", &GuiStyle::wordWrap);
  }
};

}  // namespace platform
