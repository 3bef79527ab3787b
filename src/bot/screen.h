#pragma once
// What the bot sees on the screen, as a player would: the buttons of the last repaint (the
// immediate-mode GUI's and the retained UI's), their labels and whether they can be
// pressed, the texts shown, and whether the terms dialog is up. A retained button also
// tells which operations it is bound to, since a level-select button names the scene it
// opens there.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/math.h"

namespace platform {
class Engine;
}

namespace bot {

struct ScreenButton {
  enum class Kind { Gui, Ui } kind = Kind::Gui;
  std::string label;  // its text, or the texture of an image button
  platform::Rect rect;
  bool interactable = true;
  std::string objectPath;  // the button's object (retained) or the drawing component's
  std::vector<platform::EventBinding> bindings;  // retained buttons only
  // A point of the button that a click reaches: its centre unless another control covers
  // it there. Empty when the button is hidden under others everywhere the bot tries.
  std::optional<platform::Vec3> clickPoint;  // x, y in pixels; z unused
};

struct Screen {
  std::vector<ScreenButton> buttons;  // in drawing order
  std::vector<std::string> texts;     // labels and retained texts on show
  bool termsDialogOpen = false;
  // Everything drawn, as one string: two screens look the same when these are equal.
  std::string signature;
  bool shows(const std::string& text) const;
};

Screen readScreen(platform::Engine& engine);

// Lower case without the spaces around it: how labels are compared.
std::string normalizedLabel(const std::string& label);

}  // namespace bot
