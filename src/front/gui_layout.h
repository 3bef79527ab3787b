#pragma once
// Placement of the engine's GUI in the window: the GUI is laid out on its own screen size
// (the size game code divides) and stretched to the window, text is placed by the style's
// anchor, and a pointer over a control does not also fire the weapon.

#include <vector>

#include "front/screen_layout.h"
#include "front/view_math.h"
#include "platform/core/math.h"
#include "platform/gui/gui.h"
#include "platform/gui/gui_style.h"
#include "platform/ui/ui.h"

namespace platform {
class GuiSystem;
}  // namespace platform

namespace front {

struct GuiScale {
  float x = 1, y = 1;

  GuiScale() = default;
  GuiScale(float guiWidth, float guiHeight, float windowWidth, float windowHeight);
  platform::Rect toWindow(const platform::Rect& r) const;
  Vec2 toGui(float windowX, float windowY) const;
};

// Lays the game's GUI out on the screen guiScreenFor gives the window (a change only when the
// window's size or safe area changed).
void fitGuiScreen(platform::GuiSystem& gui, const ScreenLayout& screen);

// The colour of a retained button's label (the Text on its object or below it); black, the
// Text's own default, without one.
platform::Color buttonLabelColor(const platform::UiButton& button);
// How light a colour reads, 0 to 1 (Rec. 709 weights).
float luminance(const platform::Color& c);

// Top-left corner of a text block of `size` placed in `rect` by `anchor`.
Vec2 alignText(const platform::Rect& rect, Vec2 size, platform::TextAnchor anchor);

// The retained controls on screen at the last repaint, in drawing order: the one place the
// window reads them.
const std::vector<platform::UiElement>& visibleUi(const platform::GuiSystem& gui);

// A point (GUI pixels) on something that takes a press: an immediate-mode button of the last
// repaint, or a retained button, slider or image (a panel swallows presses).
bool overGuiControl(const std::vector<platform::GuiElement>& repaint,
                    const std::vector<platform::UiElement>& ui, float x, float y);

}  // namespace front
