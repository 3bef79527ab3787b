#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/value.h"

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
  return "?";
}

// ---- controls ----------------------------------------------------------------------

std::string UiButton::label() const {
  if (const UiText* t = gameObject().getComponentInChildren<UiText>(true)) return t->text;
  return {};
}

bool UiButton::press() {
  if (!isActiveAndEnabled() || !interactable) return false;
  onClick.invoke();
  return true;
}

float UiSlider::clampValue(float v) const {
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  if (!(v >= lo)) v = lo;  // NaN too
  if (v > hi) v = hi;
  if (wholeNumbers) v = std::round(v);
  return v;
}

void UiSlider::setValueWithoutNotify(float v) { value = clampValue(v); }

bool UiSlider::setValue(float v) {
  const float next = clampValue(v);
  if (next == value) return false;
  value = next;
  // Bindings with a stored argument keep it; the others are handed the new value.
  const Value passed(next);
  onValueChanged.invokeWith(&passed);
  return true;
}

// ---- the system --------------------------------------------------------------------

namespace {

bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

void visitTree(const GameObject& o, const std::function<void(Component&)>& fn) {
  if (!o.activeInHierarchy()) return;
  for (const auto& c : o.components()) {
    if (c->enabled() && !o.destroyPending()) fn(*c);
  }
  for (const ObjectRef& r : o.children())
    if (const GameObject* child = r.get()) visitTree(*child, fn);
}

Rect controlRect(const Component& c) {
  if (auto* b = dynamic_cast<const UiButton*>(&c)) return b->rect.toRect();
  if (auto* s = dynamic_cast<const UiSlider*>(&c)) return s->rect.toRect();
  if (auto* i = dynamic_cast<const UiImage*>(&c)) return i->rect.toRect();
  return Rect{};
}

bool isPointerTarget(const Component& c) {
  return dynamic_cast<const UiButton*>(&c) || dynamic_cast<const UiSlider*>(&c) ||
         dynamic_cast<const UiImage*>(&c);
}

// The button or slider that handles a press on `c`: itself, or the nearest on its object
// or above it (an image that is a button's face).
Component* handlerOf(Component& c) {
  if (dynamic_cast<UiButton*>(&c) || dynamic_cast<UiSlider*>(&c)) return &c;
  for (GameObject* o = &c.gameObject(); o; o = o->parent()) {
    if (auto* b = o->getComponent<UiButton>(); b && b->enabled()) return b;
    if (auto* s = o->getComponent<UiSlider>(); s && s->enabled()) return s;
  }
  return nullptr;
}

float sliderValueAt(const UiSlider& s, float x) {
  const Rect r = s.rect.toRect();
  const float t = r.width > 0 ? (x - r.x) / r.width : 0.0f;
  return s.minValue + (s.maxValue - s.minValue) * t;
}

}  // namespace

void UiSystem::visit(const std::function<void(Component&)>& fn) const {
  for (GameObject* root : engine_.roots()) visitTree(*root, fn);
}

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
  s->setValue(value);
  return true;
}

std::vector<UiElement> UiSystem::elements() const {
  std::vector<UiElement> out;
  visit([&](Component& c) {
    UiElement e;
    if (auto* t = dynamic_cast<UiText*>(&c)) {
      e.kind = UiElementKind::Text;
      e.rect = t->rect.toRect();
      e.text = t->text;
      e.color = t->color;
    } else if (auto* b = dynamic_cast<UiButton*>(&c)) {
      e.kind = UiElementKind::Button;
      e.rect = b->rect.toRect();
      e.text = b->label();
      e.interactable = b->interactable;
    } else if (auto* i = dynamic_cast<UiImage*>(&c)) {
      e.kind = UiElementKind::Image;
      e.rect = i->rect.toRect();
      e.texture = i->texture;
      e.color = i->color;
    } else if (auto* s = dynamic_cast<UiSlider*>(&c)) {
      e.kind = UiElementKind::Slider;
      e.rect = s->rect.toRect();
      e.value = s->value;
      e.interactable = s->interactable;
    } else {
      return;
    }
    e.objectPath = c.gameObject().path();
    out.push_back(std::move(e));
  });
  return out;
}

Component* UiSystem::hit(float x, float y) const {
  Component* top = nullptr;
  visit([&](Component& c) {
    if (isPointerTarget(c) && controlRect(c).contains(x, y)) top = &c;
  });
  return top ? handlerOf(*top) : nullptr;
}

void UiSystem::pointer(const PointerEvent& e) {
  switch (e.kind) {
    case PointerEvent::Kind::Down: {
      Component* h = hit(e.x, e.y);
      pressed_ = h ? h->ref() : ComponentRef{};
      if (auto* s = dynamic_cast<UiSlider*>(h); s && s->interactable)
        s->setValue(sliderValueAt(*s, e.x));
      break;
    }
    case PointerEvent::Kind::Move:
      if (auto* s = dynamic_cast<UiSlider*>(pressed_.get());
          s && s->isActiveAndEnabled() && s->interactable)
        s->setValue(sliderValueAt(*s, e.x));
      break;
    case PointerEvent::Kind::Up: {
      Component* pressed = pressed_.get();
      pressed_ = ComponentRef{};
      auto* b = dynamic_cast<UiButton*>(pressed);
      if (b && hit(e.x, e.y) == b) b->press();
      break;
    }
  }
}

}  // namespace platform
