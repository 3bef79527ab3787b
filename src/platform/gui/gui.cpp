#include "platform/gui/gui.h"

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace platform {

const char* textAnchorName(TextAnchor a) { return enumName(a); }

const char* fontStyleName(FontStyle s) { return enumName(s); }

const char* guiElementKindName(GuiElementKind k) {
  switch (k) {
    case GuiElementKind::Label:
      return "label";
    case GuiElementKind::Box:
      return "box";
    case GuiElementKind::Button:
      return "button";
    case GuiElementKind::ImageButton:
      return "imagebutton";
    case GuiElementKind::Texture:
      return "texture";
  }
  return "?";
}

Gui::Gui(Engine& engine, int screenWidth, int screenHeight)
    : engine_(engine), width_(screenWidth), height_(screenHeight) {}

void Gui::setScreenSize(int width, int height) {
  width_ = width;
  height_ = height;
}

void Gui::beginPass(EventType type, float x, float y, std::string key) {
  event_ = type;
  inPass_ = true;
  // Every press starts afresh, also one that lands on no button.
  if (type == EventType::MouseDown) hot_.reset();
  eventUsed_ = false;
  pointerX_ = x;
  pointerY_ = y;
  key_ = std::move(key);
  color_ = Color::white();
  component_ = nullptr;
  buttonOrdinal_ = 0;
  building_.clear();
}

void Gui::endPass() {
  // A release ends the press whether or not the pressed button was drawn again: a button
  // that vanished between press and release must not click on a later release.
  if (event_ == EventType::MouseUp) hot_.reset();
  if (event_ == EventType::Repaint) lastRepaint_.swap(building_);
  building_.clear();
  inPass_ = false;
  event_ = EventType::Layout;
  key_.clear();
  component_ = nullptr;
}

void Gui::syncComponent() {
  Component* now = engine_.guiComponent();
  if (now != component_) {
    component_ = now;
    buttonOrdinal_ = 0;
  }
}

void Gui::record(GuiElementKind kind, const Rect& r, std::string text, std::string texture,
                 const GuiStyle* style) {
  if (event_ != EventType::Repaint) return;
  GuiElement e;
  e.kind = kind;
  e.rect = r;
  e.text = std::move(text);
  e.texture = std::move(texture);
  if (style) e.style = *style;
  e.color = color_;
  if (component_) {
    e.objectPath = component_->gameObject().path();
    e.className = std::string(component_->className());
  }
  building_.push_back(std::move(e));
}

void Gui::label(const Rect& r, std::string text, const GuiStyle* style) {
  if (!inPass_) return;
  syncComponent();
  record(GuiElementKind::Label, r, std::move(text), {}, style);
}

void Gui::box(const Rect& r, std::string text, const GuiStyle* style) {
  if (!inPass_) return;
  syncComponent();
  record(GuiElementKind::Box, r, std::move(text), {}, style);
}

void Gui::drawTexture(const Rect& r, std::string texture) {
  if (!inPass_) return;
  syncComponent();
  record(GuiElementKind::Texture, r, {}, std::move(texture), nullptr);
}

bool Gui::button(const Rect& r, std::string text, const GuiStyle* style) {
  if (!inPass_) return false;
  syncComponent();
  const bool clicked = handleButton(r, text);
  record(GuiElementKind::Button, r, std::move(text), {}, style);
  return clicked;
}

bool Gui::button(const Rect& r, const GuiImage& image, const GuiStyle* style) {
  if (!inPass_) return false;
  syncComponent();
  const bool clicked = handleButton(r, image.texture);
  record(GuiElementKind::ImageButton, r, {}, image.texture, style);
  return clicked;
}

bool Gui::handleButton(const Rect& r, const std::string& content) {
  // A button is known across passes by its component, its place among that component's
  // buttons, its rectangle and what it shows: the same call drawing the same thing. A menu
  // that swaps screens between press and release ("Return" where "Play" was) must not
  // click the newcomer.
  ButtonId id{component_ ? component_->ref() : ComponentRef{}, buttonOrdinal_++, r, content};
  switch (event_) {
    case EventType::MouseDown:
      if (!eventUsed_ && r.contains(pointerX_, pointerY_)) {
        hot_ = id;
        eventUsed_ = true;
      }
      return false;
    case EventType::MouseUp:
      if (!eventUsed_ && hot_ && *hot_ == id) {
        eventUsed_ = true;
        hot_.reset();
        return r.contains(pointerX_, pointerY_);
      }
      return false;
    default:
      return false;
  }
}

}  // namespace platform
