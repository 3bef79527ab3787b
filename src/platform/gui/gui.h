#pragma once
// The immediate-mode GUI that components draw from onGui. The GUI system runs several
// passes a frame — layout, one per pointer press or release, one per key that went down,
// and the repaint — and every active component's onGui runs in each. Calls made outside
// a pass draw nothing and buttons report no click.
//
// A button reports a click on the pass in which the pointer is released inside it, after
// it was pressed inside it on an earlier pass (of this frame or an earlier one). Whatever
// the click changes is drawn from the next pass on. When buttons overlap, the one drawn
// first takes the press.
//
// What the repaint pass drew is kept until the next repaint: tests, the script runner and
// the window front-end read it from lastRepaint().

#include <optional>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/gui/gui_style.h"

namespace platform {

class Engine;
class Component;

enum class EventType { Layout, MouseDown, MouseUp, KeyDown, Repaint };

enum class GuiElementKind { Label, Box, Button, ImageButton, Texture };
const char* guiElementKindName(GuiElementKind k);

// Names a texture where a call also takes text, so that an image button reads as one.
struct GuiImage {
  std::string texture;
};

struct GuiElement {
  GuiElementKind kind = GuiElementKind::Label;
  Rect rect;
  std::string text;
  std::string texture;
  std::optional<GuiStyle> style;
  Color color = Color::white();  // the tint in force when it was drawn
  std::string objectPath;        // the drawing component's object
  std::string className;         // and its registered class ("" for helper classes)
};

class Gui {
 public:
  explicit Gui(Engine& engine, int screenWidth = 1280, int screenHeight = 720);

  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  // The whole screen, for full-screen pictures.
  Rect screenRect() const {
    return {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  }
  void setScreenSize(int width, int height);

  // The pass now running; Layout outside passes.
  EventType currentEvent() const { return event_; }
  bool inPass() const { return inPass_; }
  // The pointer position of a MouseDown or MouseUp pass.
  float pointerX() const { return pointerX_; }
  float pointerY() const { return pointerY_; }
  // The key of a KeyDown pass.
  const std::string& currentKey() const { return key_; }

  void label(const Rect& r, std::string text, const GuiStyle* style = nullptr);
  void box(const Rect& r, std::string text, const GuiStyle* style = nullptr);
  bool button(const Rect& r, std::string text, const GuiStyle* style = nullptr);
  bool button(const Rect& r, const GuiImage& image, const GuiStyle* style = nullptr);
  // Stretched to fill the rectangle.
  void drawTexture(const Rect& r, std::string texture);

  // The tint of everything drawn after it in the pass; white at the start of every pass.
  Color color() const { return color_; }
  void setColor(const Color& c) { color_ = c; }

  const std::vector<GuiElement>& lastRepaint() const { return lastRepaint_; }
  // A button was pressed and waits for the release.
  bool pressHeld() const { return hot_.has_value(); }

  // ---- for the GUI system ----
  void beginPass(EventType type, float x = 0, float y = 0, std::string key = {});
  void endPass();

 private:
  struct ButtonId {
    ComponentRef component;
    int ordinal = 0;
    Rect rect;
    std::string content;
    bool operator==(const ButtonId&) const = default;
  };
  bool handleButton(const Rect& r, const std::string& content);
  void record(GuiElementKind kind, const Rect& r, std::string text, std::string texture,
              const GuiStyle* style);
  void syncComponent();

  Engine& engine_;
  int width_;
  int height_;
  EventType event_ = EventType::Layout;
  bool inPass_ = false;
  bool eventUsed_ = false;
  float pointerX_ = 0, pointerY_ = 0;
  std::string key_;
  Color color_ = Color::white();
  Component* component_ = nullptr;
  int buttonOrdinal_ = 0;
  std::optional<ButtonId> hot_;
  std::vector<GuiElement> building_;
  std::vector<GuiElement> lastRepaint_;
};

}  // namespace platform
