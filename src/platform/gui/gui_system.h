#pragma once
// The GUI phase of the frame: the immediate-mode passes, the retained-mode controls'
// pointer input, and the level-editor debug shapes, all reachable from the engine.
//
// Each frame, in order: a layout pass; for every pointer press and release of the frame,
// the retained controls take it and then an immediate-mode pass runs for it (pointer
// moves only reach the retained controls); a key pass for every watched key that went
// down this frame; the repaint pass, whose elements — and the visible retained controls —
// are kept as the frame's screen.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/debug_draw/debug_draw.h"
#include "platform/gui/gui.h"
#include "platform/ui/ui.h"

namespace platform {

class Engine;

class GuiSystem : public EngineSystem {
 public:
  GuiSystem(Engine& engine, int screenWidth, int screenHeight);

  Gui& immediate() { return gui_; }
  // The screen both GUIs lay out on: game code divides its size, retained controls keep to
  // their anchors within its safe area (the whole screen unless given; GUI pixels).
  void setScreen(int width, int height, std::optional<Rect> safe = std::nullopt);
  UiSystem& ui() { return ui_; }
  DebugDraw& debugDraw() { return debug_; }
  const std::vector<GuiElement>& lastRepaint() const { return gui_.lastRepaint(); }
  // The retained controls visible at the last repaint, in drawing order.
  const std::vector<UiElement>& lastUi() const { return lastUi_; }

  // Keys that get a key pass when they go down, in this order.
  void setKeyPassKeys(std::vector<std::string> keys) { keyPassKeys_ = std::move(keys); }
  const std::vector<std::string>& keyPassKeys() const { return keyPassKeys_; }
  // Passes run in the last frame (layout, events, repaint).
  int passesLastFrame() const { return passes_; }

  // ---- for the script runner ----
  // Queues a press and a release at the centre of the button showing `text` (or the
  // texture of an image button) for the next frame: first an immediate-mode button of
  // the last repaint, else the topmost retained button with that label. Needs the
  // engine's input source to take injected input (a ScriptedInput; one is installed when
  // there is none).
  bool clickGuiButton(std::string_view text, std::string* error = nullptr);
  // The last repaint, one line per element, in drawing order; then the visible retained
  // controls. Same screen, same text.
  std::string describeScreen() const;

  void gui() override;

 private:
  void pass(EventType type, float x = 0, float y = 0, std::string key = {});
  Engine& engine_;
  Gui gui_;
  UiSystem ui_;
  DebugDraw debug_;
  std::vector<UiElement> lastUi_;
  std::vector<std::string> keyPassKeys_{"Escape", "Tab", "Return", "Space", "P"};
  int passes_ = 0;
};

// Installs the GUI system once; a second call returns the one installed (with the new
// screen size).
GuiSystem& installGui(Engine& engine, int screenWidth = 1280, int screenHeight = 720);

// For game code: `platform::gui(engine())`. The GUI must be installed (std::logic_error
// otherwise).
GuiSystem& guiSystem(Engine& engine);
Gui& gui(Engine& engine);
UiSystem& ui(Engine& engine);
DebugDraw& debugDraw(Engine& engine);

}  // namespace platform
