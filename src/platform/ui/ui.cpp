/*
 * Implements the text, button, image and slider controls and the UiSystem that orders, places and
 * operates them. Controls join the system's list when enabled and leave it when disabled;
 * ordered() sorts that list into hierarchy order, which elements() uses for drawing and hit() for
 * finding what lies under the pointer. Input arrives through pointer() or, by object path, through
 * click() and setSlider(), and ends in UiButton::press() or UiSlider::setValue(), which run the
 * bound events.
 */
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/value.h"
#include "platform/gui/gui_system.h"

namespace platform {

void UiText::describe(ClassBuilder<UiText>& c) {
  c.field("text", &UiText::text)
      .field("rect", &UiText::rect)
      .field("fontSize", &UiText::fontSize)
      .field("color", &UiText::color)
      .field("alignment", &UiText::alignment)
      .field("fontStyle", &UiText::fontStyle);
}

void UiButton::describe(ClassBuilder<UiButton>& c) {
  c.field("interactable", &UiButton::interactable)
      .field("rect", &UiButton::rect)
      .field("onClick", &UiButton::onClick);
}

void UiImage::describe(ClassBuilder<UiImage>& c) {
  c.field("texture", &UiImage::texture)
      .uses(FieldUse::Texture)
      .field("rect", &UiImage::rect)
      .field("color", &UiImage::color);
}

void UiSlider::describe(ClassBuilder<UiSlider>& c) {
  c.field("value", &UiSlider::value)
      .field("minValue", &UiSlider::minValue)
      .field("maxValue", &UiSlider::maxValue)
      .field("wholeNumbers", &UiSlider::wholeNumbers)
      .field("interactable", &UiSlider::interactable)
      .field("rect", &UiSlider::rect)
      .field("onValueChanged", &UiSlider::onValueChanged)
      .validate([](const UiSlider& s) -> std::string {
        // An empty string means valid; equal bounds pass.
        return s.minValue <= s.maxValue ? "" : "minValue is above maxValue";
      });
}

void registerUiClasses(ClassRegistry& registry) {
  registry.add<UiText>("Text");
  registry.add<UiButton>("Button");
  registry.add<UiImage>("Image");
  registry.add<UiSlider>("Slider");
}

const char* uiElementKindName(UiElementKind k) {
  switch (k) {
    case UiElementKind::Text:
      return "text";
    case UiElementKind::Button:
      return "button";
    case UiElementKind::Image:
      return "image";
    case UiElementKind::Slider:
      return "slider";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

// ---- controls ----------------------------------------------------------------------

namespace {
// Null while the engine has no GuiSystem. Controls enabled before then are not lost: the UiSystem
// constructor collects them.
UiSystem* uiOf(Engine& engine) {
  GuiSystem* gui = engine.system<GuiSystem>();
  return gui ? &gui->ui() : nullptr;
}
}  // namespace

void UiControl::onEnable() {
  if (UiSystem* ui = uiOf(engine())) ui->enlist(*this);
}
void UiControl::onDisable() {
  if (UiSystem* ui = uiOf(engine())) ui->leave(*this);
}
// A control whose object is destroyed without being switched off first leaves here.
void UiControl::onDestroy() { onDisable(); }

void UiText::show(UiElement& e) const {
  e.text = text;
  e.color = color;
}

void UiButton::show(UiElement& e) const {
  e.text = label();
  e.interactable = interactable;
}

void UiImage::show(UiElement& e) const {
  e.texture = texture;
  e.color = color;
}

void UiSlider::show(UiElement& e) const {
  e.value = value;
  e.interactable = interactable;
}

std::string UiButton::label() const {
  if (const UiText* t = gameObject().getComponentInChildren<UiText>(true)) return t->text;
  return {};
}

// Checks its own state, so a button switched off between press and release does not fire.
bool UiButton::press() {
  if (!isActiveAndEnabled() || !interactable) return false;
  onClick.invoke();
  return true;
}

float UiSlider::clampValue(float v) const {
  // The bounds are public fields and may stand reversed; std::clamp would be undefined for that.
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  if (!(v >= lo)) v = lo;  // NaN too
  if (v > hi) v = hi;
  // With a range of 0 to 10, 12.7 becomes 10 and 3.5 becomes 4.
  if (wholeNumbers) v = std::round(v);
  return v;
}

void UiSlider::setValueWithoutNotify(float v) { value = clampValue(v); }

bool UiSlider::setValue(float v) {
  const float next = clampValue(v);
  // Compared after clamping, so dragging on past the end of the slider does not raise the event
  // again.
  if (next == value) return false;
  // Stored before the event, so a listener that reads `value` sees the new one.
  value = next;
  // Bindings with a stored argument keep it; the others are handed the new value.
  const Value passed(next);
  onValueChanged.invokeWith(&passed);
  return true;
}

// ---- the system --------------------------------------------------------------------

namespace {

// Returns false so that a caller can report and leave in one statement; `error` may be null.
bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// Where a control comes in hierarchy order: its root's creation, then its place among its
// parent's children at each level down, and last its place on its object (an object's own
// controls come before its children's, hence the offset on the child places).
using DrawKey = std::vector<std::uint64_t>;
constexpr std::uint64_t kChildPlace = std::uint64_t{1} << 32;

// Built from the control up to the root, then reversed for lexicographic comparison. The component
// at index 2 on the second child of a root with serial 7 gets {7, 2^32 + 1, 2}. A control on the
// root itself, such as {7, 2}, sorts before it, because a component index stays below kChildPlace.
DrawKey drawKey(const Component& c) {
  DrawKey key;
  const GameObject& object = c.gameObject();
  const auto& components = object.components();
  for (std::size_t i = 0; i < components.size(); ++i)
    if (components[i].get() == &c) key.push_back(i);
  for (const GameObject* o = &object; o; o = o->parent()) {
    const GameObject* parent = o->parent();
    if (!parent) {
      key.push_back(o->creationSerial());
      break;
    }
    const auto& siblings = parent->children();
    const auto at = std::find(siblings.begin(), siblings.end(), o->ref());
    key.push_back(kChildPlace + static_cast<std::uint64_t>(at - siblings.begin()));
  }
  std::reverse(key.begin(), key.end());
  return key;
}

// The button or slider that handles a press on `c`: itself, or the nearest on its object
// or above it (an image that is a button's face).
UiControl* handlerOf(UiControl& c) {
  if (c.kind() == UiElementKind::Button || c.kind() == UiElementKind::Slider) return &c;
  for (GameObject* o = &c.gameObject(); o; o = o->parent()) {
    // A disabled handler is passed over and the search goes on upwards. One that is merely not
    // interactable still takes the press, so it does not reach a handler further up.
    if (auto* b = o->getComponent<UiButton>(); b && b->enabled()) return b;
    if (auto* s = o->getComponent<UiSlider>(); s && s->enabled()) return s;
  }
  return nullptr;
}

// For a slider from 0 to 10 drawn at x 100 with width 200, a press at 150 gives 2.5. A press at
// 320 gives 11, which setValue() clamps to 10. A rect without width gives minValue.
float sliderValueAt(const UiSlider& s, const Rect& r, float x) {
  const float t = r.width > 0 ? (x - r.x) / r.width : 0.0f;
  return s.minValue + (s.maxValue - s.minValue) * t;
}

void collectEnabled(const GameObject& o, std::vector<ComponentRef>& out) {
  if (!o.activeInHierarchy()) return;
  for (const auto& c : o.components())
    if (dynamic_cast<const UiControl*>(c.get()) && c->isActiveAndEnabled()) out.push_back(c->ref());
  for (const ObjectRef& r : o.children())
    if (const GameObject* child = r.get()) collectEnabled(*child, out);
}

}  // namespace

// Shrinks but never enlarges. A centred rect must fit both ways, while the other anchors go by the
// shorter side of the safe area: half of kUiReferenceHeight gives 0.5.
float uiScale(const Rect& safe, TextAnchor anchor) {
  if (anchor == TextAnchor::MiddleCenter)
    return std::min({1.0f, safe.width / kUiReferenceWidth, safe.height / kUiReferenceHeight});
  return std::min(1.0f, std::min(safe.width, safe.height) / kUiReferenceHeight);
}

Rect placeUiRect(const UiRect& r, const Rect& safe) {
  // Relies on the anchors being numbered row by row, three to a row: index 5 gives column 1 and
  // row 0.5, the right edge at middle height. If the safe area is 100 wider than the scaled
  // reference, that rect moves right by 100, and one in the middle column by 50.
  const int index = static_cast<int>(r.anchor);
  const float column = static_cast<float>(index % 3) * 0.5f,
              row = static_cast<float>(index / 3) * 0.5f;
  const float k = uiScale(safe, r.anchor);
  // Written so that on the reference screen every rect is its level value to the bit.
  return {r.x * k + safe.x + column * (safe.width - kUiReferenceWidth * k),
          r.y * k + safe.y + row * (safe.height - kUiReferenceHeight * k), r.w * k, r.h * k};
}

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
  for (const GameObject* root : engine_.roots()) collectEnabled(*root, controls_);
  sorted_ = false;
}

void UiSystem::enlist(UiControl& control) {
  // A control enabled twice, or already collected by the constructor, must not be drawn twice.
  if (std::find(controls_.begin(), controls_.end(), control.ref()) != controls_.end()) return;
  controls_.push_back(control.ref());
  sorted_ = false;
}

// Does nothing for a control that is not listed, so onDestroy() may follow an earlier onDisable().
void UiSystem::leave(UiControl& control) {
  // The rest keep their order.
  std::erase(controls_, control.ref());
}

// Sorts only after a control has joined or the hierarchy version has changed. The result is the
// live list itself, so do not enable or disable controls while walking it.
const std::vector<ComponentRef>& UiSystem::ordered() const {
  // Comes first because drawKey() dereferences every entry.
  std::erase_if(controls_, [](const ComponentRef& r) { return r.get() == nullptr; });
  if (sorted_ && sortedHierarchy_ == engine_.hierarchyVersion()) return controls_;
  // Keys are built once per control, not in each comparison, since each one walks up to the root.
  std::vector<std::pair<DrawKey, ComponentRef>> keyed;
  keyed.reserve(controls_.size());
  for (const ComponentRef& r : controls_) keyed.emplace_back(drawKey(*r.get()), r);
  std::sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) controls_[i] = keyed[i].second;
  sorted_ = true;
  sortedHierarchy_ = engine_.hierarchyVersion();
  return controls_;
}

bool UiSystem::visible(const UiControl& c) {
  const GameObject& o = c.gameObject();
  // A control waiting to be destroyed disappears at once, though it is still listed.
  return o.activeInHierarchy() && c.enabled() && !o.destroyPending();
}

// Goes straight to the named object, so unlike pointer() it works even when another control covers
// the button. Each obstacle has its own reason for the script to print.
bool UiSystem::click(std::string_view objectPath, std::string* error) {
  GameObject* o = engine_.findPath(objectPath);
  if (!o) return fail(error, "no object " + std::string(objectPath));
  if (!o->activeInHierarchy()) return fail(error, o->path() + " is inactive");
  UiButton* b = o->getComponent<UiButton>();
  if (!b) return fail(error, o->path() + " has no Button");
  if (!b->enabled()) return fail(error, "the Button on " + o->path() + " is disabled");
  if (!b->interactable) return fail(error, "the Button on " + o->path() + " is not interactable");
  return b->press();
}

bool UiSystem::setSlider(std::string_view objectPath, float value, std::string* error) {
  GameObject* o = engine_.findPath(objectPath);
  if (!o) return fail(error, "no object " + std::string(objectPath));
  if (!o->activeInHierarchy()) return fail(error, o->path() + " is inactive");
  UiSlider* s = o->getComponent<UiSlider>();
  if (!s) return fail(error, o->path() + " has no Slider");
  if (!s->enabled()) return fail(error, "the Slider on " + o->path() + " is disabled");
  if (!s->interactable) return fail(error, "the Slider on " + o->path() + " is not interactable");
  // The result is ignored: setting the value the slider already has counts as success.
  s->setValue(value);
  return true;
}

std::vector<UiElement> UiSystem::elements() const {
  std::vector<UiElement> out;
  elements(out);
  return out;
}

void UiSystem::elements(std::vector<UiElement>& out) const {
  std::size_t n = 0;
  for (const ComponentRef& r : ordered()) {
    const auto& c = static_cast<const UiControl&>(*r.get());
    if (!visible(c)) continue;
    if (n == out.size()) out.emplace_back();
    UiElement& e = out[n++];
    // Assigned field by field, so that the strings keep their buffers from frame to frame.
    e.kind = c.kind();
    e.rect = placed(c);
    e.scale = uiScale(safe_, c.rect.anchor);
    // show() fills in only what its kind uses, so leftovers from the control that held this slot
    // last time are reset first.
    e.text.clear();
    e.texture.clear();
    e.color = Color::white();
    e.value = 0;
    e.interactable = true;
    c.show(e);
    e.objectPath = c.gameObject().path();
    e.control = r;
  }
  // Drops the surplus when fewer controls are visible than last time.
  out.resize(n);
}

UiControl* UiSystem::hit(float x, float y) const {
  UiControl* top = nullptr;
  for (const ComponentRef& r : ordered()) {
    auto& c = static_cast<UiControl&>(*r.get());
    // The last match in draw order is the topmost. Text is skipped so that a caption does not
    // catch its button's press, but a plain image without a handler does block what lies beneath
    // it.
    if (visible(c) && c.kind() != UiElementKind::Text && placed(c).contains(x, y)) top = &c;
  }
  return top ? handlerOf(*top) : nullptr;
}

void UiSystem::pointer(const PointerEvent& e) {
  switch (e.kind) {
    case PointerEvent::Kind::Down: {
      UiControl* h = hit(e.x, e.y);
      // Kept as a reference, since the control may be destroyed before the release. A press on
      // nothing clears it.
      pressed_ = h ? h->ref() : ComponentRef{};
      if (auto* s = dynamic_cast<UiSlider*>(h); s && s->interactable)
        s->setValue(sliderValueAt(*s, placed(*s), e.x));
      break;
    }
    case PointerEvent::Kind::Move:
      // The pointer's position is not tested against the rect, so a drag goes on outside the
      // slider.
      if (auto* s = dynamic_cast<UiSlider*>(pressed_.get());
          s && s->isActiveAndEnabled() && s->interactable)
        s->setValue(sliderValueAt(*s, placed(*s), e.x));
      break;
    case PointerEvent::Kind::Up: {
      Component* pressed = pressed_.get();
      // Cleared before press(), whose listeners may run further UI code.
      pressed_ = ComponentRef{};
      auto* b = dynamic_cast<UiButton*>(pressed);
      // Releasing elsewhere cancels the click, as does a button hidden or covered in the meantime.
      if (b && hit(e.x, e.y) == b) b->press();
      break;
    }
  }
}

}  // namespace platform
