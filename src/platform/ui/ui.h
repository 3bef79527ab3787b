#pragma once
// The retained-mode UI: text, button, image and slider controls placed on scene objects
// in the level editor. Game code sets a text's string, a button's interactable flag, an
// image's enabled flag and a slider's value; button clicks and slider changes run the
// component operations the level binds to them.
//
// Controls draw in hierarchy order (roots in creation order, each object before its
// children), so the later one is on top. A pointer press goes to the topmost control
// under it: a button or slider, or an image, which hands the press to the nearest button
// or slider on its object or above it and otherwise swallows it. A button clicks when the
// press and the release land on it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/gui/gui_style.h"
#include "platform/input/input.h"

namespace platform {

class Engine;
class GameObject;

// Where a control sits on the screen, in pixels from the top left.
struct UiRect {
  static constexpr const char* kRecordName = "UiRect";
  float x = 0, y = 0, w = 160, h = 30;

  Rect toRect() const { return Rect{x, y, w, h}; }
  static void describe(RecordBuilder<UiRect>& r) {
    r.field("x", &UiRect::x).field("y", &UiRect::y).field("w", &UiRect::w).field("h", &UiRect::h);
  }
};

class UiText : public Component {
 public:
  std::string text;
  UiRect rect;
  int fontSize = 14;
  Color color = Color::black();
  TextAnchor alignment = TextAnchor::UpperLeft;
  FontStyle fontStyle = FontStyle::Normal;

  static void describe(ClassBuilder<UiText>& c);
};

class UiButton : public Component {
 public:
  bool interactable = true;
  UiRect rect;
  EditorEvent onClick;

  static void describe(ClassBuilder<UiButton>& c);
  // The text of the Text control on this object or, failing that, below it.
  std::string label() const;
  // Runs the bindings when the button is active, enabled and interactable.
  bool press();
};

class UiImage : public Component {
 public:
  std::string texture;
  UiRect rect;
  Color color = Color::white();

  static void describe(ClassBuilder<UiImage>& c);
};

class UiSlider : public Component {
 public:
  float value = 0;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  UiRect rect;
  // Each binding without a stored argument receives the new value.
  EditorEvent onValueChanged;

  static void describe(ClassBuilder<UiSlider>& c);
  // Clamps (and rounds, for whole numbers); the bindings run when the value changed.
  // Returns whether it changed.
  bool setValue(float v);
  void setValueWithoutNotify(float v);
  float clampValue(float v) const;
};

// Registers "Text", "Button", "Image" and "Slider".
void registerUiClasses(ClassRegistry& registry);

enum class UiElementKind { Text, Button, Image, Slider };
const char* uiElementKindName(UiElementKind k);

struct UiElement {
  UiElementKind kind = UiElementKind::Text;
  Rect rect;
  std::string text;     // a text's string, a button's label
  std::string texture;  // images
  Color color = Color::white();
  float value = 0;  // sliders
  bool interactable = true;
  std::string objectPath;
};

class UiSystem {
 public:
  explicit UiSystem(Engine& engine) : engine_(engine) {}

  // Clicks the button on the object at `objectPath` as a press and release on it would.
  // Refused (false with the reason) for a missing object, an inactive one, one without
  // an enabled button, or a button that is not interactable.
  bool click(std::string_view objectPath, std::string* error = nullptr);
  // Moves the slider to `value` (clamped); its bindings run when the value changed.
  bool setSlider(std::string_view objectPath, float value, std::string* error = nullptr);
  // The visible controls in drawing order.
  std::vector<UiElement> elements() const;

  // Pointer input of the frame, in order.
  void pointer(const PointerEvent& e);

 private:
  Component* hit(float x, float y) const;
  void visit(const std::function<void(Component&)>& fn) const;
  Engine& engine_;
  ComponentRef pressed_;
};

}  // namespace platform
