/*
 * Converts between the GUI's own pixels and the window's, places text inside rectangles and tells
 * whether a point lies on a control. Drawing goes through toWindow and pointer positions come back
 * through toGui, so both must use the same scale for a press to land on what is seen.
 */
#include "front/gui_layout.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/gui/gui_system.h"

namespace front {

// A 960 by 540 GUI in a 1920 by 1080 window scales by 2: x 100 is drawn at 200, and a pointer at
// 200 maps back to 100. GUI sizes below 1 count as 1, which avoids dividing by zero.
GuiScale::GuiScale(float guiWidth, float guiHeight, float windowWidth, float windowHeight)
    : x(windowWidth / std::max(guiWidth, 1.0f)), y(windowHeight / std::max(guiHeight, 1.0f)) {}

platform::Rect GuiScale::toWindow(const platform::Rect& r) const {
  return {r.x * x, r.y * y, r.width * x, r.height * y};
}

Vec2 GuiScale::toGui(float windowX, float windowY) const { return {windowX / x, windowY / y}; }

void fitGuiScreen(platform::GuiSystem& gui, const ScreenLayout& screen) {
  const GuiScreen g = guiScreenFor(screen);
  const platform::Rect& now = gui.ui().safeArea();
  const bool same = gui.immediate().screenWidth() == g.width &&
                    gui.immediate().screenHeight() == g.height && now.x == g.safe.x &&
                    now.y == g.safe.y && now.width == g.safe.width && now.height == g.safe.height;
  if (!same) gui.setScreen(g.width, g.height, g.safe);
}

platform::Color buttonLabelColor(const platform::UiButton& button) {
  const platform::GameObject& o = button.gameObject();
  if (const auto* t = o.getComponent<platform::UiText>()) return t->color;
  if (const auto* t = o.getComponentInChildren<platform::UiText>()) return t->color;
  return platform::Color::black();
}

float luminance(const platform::Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Relies on the anchors being numbered row by row, three to a row. Index 5 is column 2, row 1: a
// 60 by 20 text in a 100 by 40 rectangle moves 40 right and 10 down. Text larger than the
// rectangle has negative spare room, so centred text sticks out equally on both sides.
Vec2 alignText(const platform::Rect& rect, Vec2 size, platform::TextAnchor anchor) {
  const int index = static_cast<int>(anchor);
  const int column = index % 3, row = index / 3;
  const float spareX = rect.width - size.x, spareY = rect.height - size.y;
  return {rect.x + spareX * 0.5f * static_cast<float>(column),
          rect.y + spareY * 0.5f * static_cast<float>(row)};
}

const std::vector<platform::UiElement>& visibleUi(const platform::GuiSystem& gui) {
  return gui.lastUi();
}

bool overGuiControl(const std::vector<platform::GuiElement>& repaint,
                    const std::vector<platform::UiElement>& ui, float x, float y) {
  for (const platform::GuiElement& e : repaint) {
    const bool takesPress = e.kind == platform::GuiElementKind::Button ||
                            e.kind == platform::GuiElementKind::ImageButton;
    if (takesPress && e.rect.contains(x, y)) return true;
  }
  for (const platform::UiElement& e : ui) {
    // Text alone lets a press through; any other retained kind blocks it.
    if (e.kind != platform::UiElementKind::Text && e.rect.contains(x, y)) return true;
  }
  return false;
}

}  // namespace front
