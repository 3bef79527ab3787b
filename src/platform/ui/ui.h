#pragma once
// The retained-mode UI: text, button, image and slider controls placed on scene objects
// in the level editor. Game code sets a text's string, a button's interactable flag, an
// image's enabled flag and a slider's value; button clicks and slider changes run the
// component operations the level binds to them.
//
// Controls draw in hierarchy order (roots in creation order, each object before its
// children), so the later one is on top. The UI knows its controls because each one enlists
// while it is enabled: drawing, hit tests and the screen's description go through that list
// alone, never through the scene. A pointer press goes to the topmost control
// under it: a button or slider, or an image, which hands the press to the nearest button
// or slider on its object or above it and otherwise swallows it. A button clicks when the
// press and the release land on it.

#include <cstdint>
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

// The screen level files lay retained controls out on.
inline constexpr float kUiReferenceWidth = 1280, kUiReferenceHeight = 720;

// Where a control sits, in pixels from the top left of the reference screen, and what it
// keeps to on a screen of another shape: the point of the screen's safe area it is anchored
// to (a corner, the middle of an edge, or the centre, which keeps the reference screen's
// middle in the middle).
struct UiRect {
  static constexpr const char* kRecordName = "UiRect";
  float x = 0, y = 0, w = 160, h = 30;
  TextAnchor anchor = TextAnchor::MiddleCenter;

  Rect toRect() const { return Rect{x, y, w, h}; }
  static void describe(RecordBuilder<UiRect>& r) {
    r.field("x", &UiRect::x)
        .field("y", &UiRect::y)
        .field("w", &UiRect::w)
        .field("h", &UiRect::h)
        .field("anchor", &UiRect::anchor);
  }
};

// How much a control anchored at `anchor` shrinks on a safe area of this size. One in the
// middle belongs to a layout made for the whole reference screen, which must fit:
// min(1, width / 1280, height / 720). One at a corner or an edge only needs its own room:
// min(1, shorter side / 720), so that a phone held upright keeps its corner buttons and
// counters at their size. It never grows: a larger screen shows more around them.
float uiScale(const Rect& safe, TextAnchor anchor = TextAnchor::MiddleCenter);
// Where `r` lands on a screen whose safe area is `safe`: its distance from its anchor point
// on the reference screen, times its uiScale, from the same point of the safe area; its size
// times the same. On the reference screen itself every rect stays where it is.
Rect placeUiRect(const UiRect& r, const Rect& safe);

enum class UiElementKind { Text, Button, Image, Slider };
const char* uiElementKindName(UiElementKind k);

// What the screen shows of one control at a repaint.
struct UiElement {
  UiElementKind kind = UiElementKind::Text;
  Rect rect;
  std::string text;     // a text's string, a button's label
  std::string texture;  // images
  Color color = Color::white();
  float value = 0;  // sliders
  bool interactable = true;
  float scale = 1;  // the control's uiScale on this screen: texts shrink with their rects
  std::string objectPath;
  ComponentRef control;  // the control shown, for what the element does not copy
};

// What the four controls share: while enabled they are on the UI's list, so that the UI
// reaches its controls without looking through the scene.
class UiControl : public Component {
 public:
  UiElementKind kind() const { return kind_; }
  // The element fields this control fills (not the object path or the control itself).
  virtual void show(UiElement& e) const = 0;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  UiRect rect;

 protected:
  explicit UiControl(UiElementKind kind) : kind_(kind) {}

 private:
  UiElementKind kind_;
};

class UiText final : public UiControl {
 public:
  UiText() : UiControl(UiElementKind::Text) {}
  std::string text;
  int fontSize = 14;
  Color color = Color::black();
  TextAnchor alignment = TextAnchor::UpperLeft;
  FontStyle fontStyle = FontStyle::Normal;

  static void describe(ClassBuilder<UiText>& c);
  void show(UiElement& e) const override;
};

class UiButton final : public UiControl {
 public:
  UiButton() : UiControl(UiElementKind::Button) {}
  bool interactable = true;
  EditorEvent onClick;

  static void describe(ClassBuilder<UiButton>& c);
  void show(UiElement& e) const override;
  // The text of the Text control on this object or, failing that, below it.
  std::string label() const;
  // Runs the bindings when the button is active, enabled and interactable.
  bool press();
};

class UiImage final : public UiControl {
 public:
  UiImage() : UiControl(UiElementKind::Image) {}
  std::string texture;
  Color color = Color::white();

  static void describe(ClassBuilder<UiImage>& c);
  void show(UiElement& e) const override;
};

class UiSlider final : public UiControl {
 public:
  UiSlider() : UiControl(UiElementKind::Slider) {}
  float value = 0;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  // Each binding without a stored argument receives the new value.
  EditorEvent onValueChanged;

  static void describe(ClassBuilder<UiSlider>& c);
  void show(UiElement& e) const override;
  // Clamps (and rounds, for whole numbers); the bindings run when the value changed.
  // Returns whether it changed.
  bool setValue(float v);
  void setValueWithoutNotify(float v);
  float clampValue(float v) const;
};

// Registers "Text", "Button", "Image" and "Slider".
void registerUiClasses(ClassRegistry& registry);

class UiSystem {
 public:
  // Takes on the controls already enabled in the engine.
  explicit UiSystem(Engine& engine);

  // Clicks the button on the object at `objectPath` as a press and release on it would.
  // Refused (false with the reason) for a missing object, an inactive one, one without
  // an enabled button, or a button that is not interactable.
  bool click(std::string_view objectPath, std::string* error = nullptr);
  // Moves the slider to `value` (clamped); its bindings run when the value changed.
  bool setSlider(std::string_view objectPath, float value, std::string* error = nullptr);
  // The visible controls in drawing order.
  std::vector<UiElement> elements() const;
  // The same into `out`, reusing what it holds.
  void elements(std::vector<UiElement>& out) const;

  // Pointer input of the frame, in order.
  void pointer(const PointerEvent& e);

  // The safe area of the screen the controls are placed on (the whole reference screen
  // until told otherwise), and where a control lands on it.
  void setSafeArea(const Rect& safe) { safe_ = safe; }
  const Rect& safeArea() const { return safe_; }
  Rect placed(const UiControl& control) const { return placeUiRect(control.rect, safe_); }

  // Controls join while enabled (UiControl does this).
  void enlist(UiControl& control);
  void leave(UiControl& control);

 private:
  // The enabled controls in drawing order, each once; visible() adds the checks the
  // drawing makes.
  const std::vector<ComponentRef>& ordered() const;
  static bool visible(const UiControl& c);
  UiControl* hit(float x, float y) const;
  Engine& engine_;
  ComponentRef pressed_;
  Rect safe_{0, 0, kUiReferenceWidth, kUiReferenceHeight};
  mutable std::vector<ComponentRef> controls_;
  mutable bool sorted_ = true;
  mutable std::uint64_t sortedHierarchy_ = 0;
};

}  // namespace platform
