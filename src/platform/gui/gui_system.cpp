/*
 * Runs the GUI phase of a frame, keeps what it drew, and turns that into text or into a scripted
 * click. gui() strings the passes together, and pass() brackets each run of the engine's GUI pass
 * with beginPass and endPass on the immediate-mode Gui. The results stay in the Gui's last repaint
 * and in lastUi_; describeScreen() and clickGuiButton() look at these, so they answer for the last
 * finished repaint. A click found this way goes into the input source and takes effect when a
 * later gui() handles it.
 */
#include "platform/gui/gui_system.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "platform/core/engine.h"

namespace platform {

GuiSystem::GuiSystem(Engine& engine, int screenWidth, int screenHeight)
    : engine_(engine), gui_(engine, screenWidth, screenHeight), ui_(engine), debug_(engine) {
  setScreen(screenWidth, screenHeight);
}

// A call that leaves out the safe area resets it to the whole screen, even if an earlier call had
// set a smaller one.
void GuiSystem::setScreen(int width, int height, std::optional<Rect> safe) {
  gui_.setScreenSize(width, height);
  ui_.setSafeArea(safe.value_or(Rect{0, 0, static_cast<float>(width), static_cast<float>(height)}));
}

void GuiSystem::pass(EventType type, float x, float y, std::string key) {
  gui_.beginPass(type, x, y, std::move(key));
  engine_.runGuiPass();
  // Ending the pass is what publishes a repaint's elements and, after a release, drops the button
  // still held as pressed.
  gui_.endPass();
  ++passes_;
}

void GuiSystem::gui() {
  // A frame with one click and no watched key counts four passes: layout, press, release and
  // repaint.
  passes_ = 0;
  pass(EventType::Layout);
  for (const PointerEvent& p : engine_.input().pointerEvents()) {
    ui_.pointer(p);
    if (p.kind == PointerEvent::Kind::Down) pass(EventType::MouseDown, p.x, p.y);
    if (p.kind == PointerEvent::Kind::Up) pass(EventType::MouseUp, p.x, p.y);
  }
  for (const std::string& k : keyPassKeys_)
    if (engine_.input().keyDown(k)) pass(EventType::KeyDown, 0, 0, k);
  pass(EventType::Repaint);
  ui_.elements(lastUi_);
}

namespace {

// Escapes line breaks as well as quotes, so that a label of two lines still takes one line in
// describeScreen().
std::string quotedText(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += ch;
    }
  }
  return out + "\"";
}

std::string fixed(float v) {
  // The largest float has 39 digits before the point; with sign, point, two decimals and the
  // closing null that makes 44 bytes, so the buffer holds every finite value.
  char buf[48];
  // -0.00 and 0.00 are the same place on the screen.
  if (v > -0.005f && v < 0.005f) v = 0;
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return buf;
}

// Built by appending: `"(" + std::string&&` trips a false -Wrestrict in g++ 12 at -O3.
std::string rectText(const Rect& r) {
  std::string out = "(";
  out += fixed(r.x);
  out += ", ";
  out += fixed(r.y);
  out += ", ";
  out += fixed(r.width);
  out += ", ";
  out += fixed(r.height);
  out += ")";
  return out;
}

std::string colorText(const Color& c) {
  return "rgba(" + fixed(c.r) + ", " + fixed(c.g) + ", " + fixed(c.b) + ", " + fixed(c.a) + ")";
}

// Every piece is appended on its own: `"literal" + std::string&&` trips a false -Wrestrict
// in g++ 12 at -O3.
std::string styleText(const GuiStyle& s) {
  // The alignment is written in any case, the rest only where it differs from a default GuiStyle:
  // bold text of size 20 gives " style(UpperLeft size 20 Bold)".
  std::string out = " style(";
  out += textAnchorName(s.alignment);
  if (s.fontSize != 0) {
    out += " size ";
    out += std::to_string(s.fontSize);
  }
  if (s.fontStyle != FontStyle::Normal) {
    out += " ";
    out += fontStyleName(s.fontStyle);
  }
  if (!s.font.empty()) {
    out += " font ";
    out += quotedText(s.font);
  }
  if (s.wordWrap) out += " wrap";
  if (!(s.normalTextColor == Color::white())) {
    out += " text ";
    out += colorText(s.normalTextColor);
  }
  return out + ")";
}

}  // namespace

std::string GuiSystem::describeScreen() const {
  std::string out = "screen " + std::to_string(gui_.screenWidth()) + "x" +
                    std::to_string(gui_.screenHeight()) + "\n";
  for (const GuiElement& e : gui_.lastRepaint()) {
    out += "gui ";
    out += guiElementKindName(e.kind);
    {
      out += " ";
      out += rectText(e.rect);
    }
    if (e.kind == GuiElementKind::Texture || e.kind == GuiElementKind::ImageButton) {
      out += " texture ";
      out += quotedText(e.texture);
    } else {
      out += " ";
      out += quotedText(e.text);
    }
    if (e.style) out += styleText(*e.style);
    if (!(e.color == Color::white())) {
      out += " tint ";
      out += colorText(e.color);
    }
    out += "\n";
  }
  for (const UiElement& e : lastUi_) {
    out += "ui ";
    out += uiElementKindName(e.kind);
    {
      out += " ";
      out += rectText(e.rect);
    }
    switch (e.kind) {
      case UiElementKind::Image: {
        out += " texture ";
        out += quotedText(e.texture);
      } break;
      case UiElementKind::Slider: {
        out += " value ";
        out += fixed(e.value);
      } break;
      default: {
        out += " ";
        out += quotedText(e.text);
      }
    }
    if (!e.interactable) out += " not-interactable";
    if ((e.kind == UiElementKind::Text || e.kind == UiElementKind::Image) &&
        !(e.color == Color::white())) {
      out += " color ";
      out += colorText(e.color);
    }
    {
      out += " at ";
      out += e.objectPath + "\n";
    }
  }
  return out;
}

// Success means that a click is queued for the button's place at the last repaint; whether the
// button reacts shows only once a later frame has run.
bool GuiSystem::clickGuiButton(std::string_view text, std::string* error) {
  const Rect* target = nullptr;
  for (const GuiElement& e : gui_.lastRepaint()) {
    const bool match = (e.kind == GuiElementKind::Button && e.text == text) ||
                       (e.kind == GuiElementKind::ImageButton && e.texture == text);
    // The first match wins, in line with the rule that the button drawn first takes the press when
    // buttons overlap.
    if (match) {
      target = &e.rect;
      break;
    }
  }
  if (!target) {
    // The topmost retained button is the last drawn.
    for (auto it = lastUi_.rbegin(); it != lastUi_.rend(); ++it) {
      if (it->kind == UiElementKind::Button && it->text == text) {
        target = &it->rect;
        break;
      }
    }
  }
  if (!target) {
    if (error) *error = "no button " + quotedText(text) + " on the screen";
    return false;
  }
  Input& input = engine_.input();
  if (!input.source()) input.setSource(std::make_shared<ScriptedInput>());
  // A source that is not a ScriptedInput fails this cast; it is left in place and the caller gets
  // an error.
  auto* scripted = dynamic_cast<ScriptedInput*>(input.source());
  if (!scripted) {
    if (error) *error = "the input source does not take scripted clicks";
    return false;
  }
  // A button at (100, 50) of size 80 by 20 is clicked at (140, 60).
  scripted->click(target->x + target->width / 2, target->y + target->height / 2);
  return true;
}

GuiSystem& installGui(Engine& engine, int screenWidth, int screenHeight) {
  if (GuiSystem* s = engine.system<GuiSystem>()) {
    s->setScreen(screenWidth, screenHeight);
    return *s;
  }
  return engine.addSystem(std::make_unique<GuiSystem>(engine, screenWidth, screenHeight));
}

GuiSystem& guiSystem(Engine& engine) {
  GuiSystem* s = engine.system<GuiSystem>();
  if (!s) throw std::logic_error("the GUI is not installed in this engine");
  return *s;
}

Gui& gui(Engine& engine) { return guiSystem(engine).immediate(); }
UiSystem& ui(Engine& engine) { return guiSystem(engine).ui(); }
DebugDraw& debugDraw(Engine& engine) { return guiSystem(engine).debugDraw(); }

}  // namespace platform
