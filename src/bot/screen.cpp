#include "bot/screen.h"

#include <algorithm>
#include <cctype>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gui/gui_system.h"
#include "platform/services/consent_dialog.h"
#include "platform/ui/ui.h"

namespace bot {
namespace {

bool isPrefixPath(const std::string& ancestor, const std::string& path) {
  return path == ancestor || (path.size() > ancestor.size() && path.starts_with(ancestor) &&
                              path[ancestor.size()] == '/');
}

// The retained control a press at (x, y) reaches, by the UI's rule: the topmost button,
// slider or image under it; an image hands it to the button on its object or above it.
// Returns the object path of the control that takes it.
std::string uiTargetAt(const std::vector<platform::UiElement>& ui, float x, float y) {
  using Kind = platform::UiElementKind;
  for (auto it = ui.rbegin(); it != ui.rend(); ++it) {
    if (it->kind == Kind::Text || !it->rect.contains(x, y)) continue;
    if (it->kind != Kind::Image) return it->objectPath;
    // An image passes the press up to the nearest button among its ancestors.
    std::string best;
    for (const platform::UiElement& b : ui)
      if ((b.kind == Kind::Button || b.kind == Kind::Slider) &&
          isPrefixPath(b.objectPath, it->objectPath) && b.objectPath.size() > best.size())
        best = b.objectPath;
    return best.empty() ? it->objectPath : best;
  }
  return {};
}

std::optional<platform::Vec3> reachablePoint(const std::vector<platform::UiElement>& ui,
                                             const platform::UiElement& button) {
  const platform::Rect& r = button.rect;
  // The centre first, then further out: a label, a badge or a panel may cover the middle.
  constexpr float kAcross[] = {0.5f, 0.3f, 0.7f, 0.1f, 0.9f};
  constexpr float kDown[] = {0.5f, 0.3f, 0.7f};
  for (float fy : kDown) {
    for (float fx : kAcross) {
      const float x = r.x + r.width * fx, y = r.y + r.height * fy;
      if (uiTargetAt(ui, x, y) == button.objectPath) return platform::Vec3{x, y, 0};
    }
  }
  return std::nullopt;
}

}  // namespace

std::string normalizedLabel(const std::string& label) {
  std::string out;
  for (char c : label) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto first = out.find_first_not_of(" \t\n");
  if (first == std::string::npos) return "";
  return out.substr(first, out.find_last_not_of(" \t\n") - first + 1);
}

bool Screen::shows(const std::string& text) const {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

Screen readScreen(platform::Engine& engine) {
  Screen screen;
  auto* gui = engine.system<platform::GuiSystem>();
  if (!gui) return screen;
  using GuiKind = platform::GuiElementKind;
  for (const platform::GuiElement& e : gui->lastRepaint()) {
    screen.signature += e.text + "|" + e.texture + "|";
    if (e.kind == GuiKind::Button || e.kind == GuiKind::ImageButton) {
      ScreenButton b;
      b.kind = ScreenButton::Kind::Gui;
      b.label = e.kind == GuiKind::Button ? e.text : e.texture;
      b.rect = e.rect;
      b.objectPath = e.objectPath;
      b.clickPoint = platform::Vec3{e.rect.x + e.rect.width / 2, e.rect.y + e.rect.height / 2, 0};
      screen.buttons.push_back(std::move(b));
    } else if (!e.text.empty()) {
      screen.texts.push_back(e.text);
    }
  }
  const std::vector<platform::UiElement>& ui = gui->lastUi();
  for (const platform::UiElement& e : ui) {
    screen.signature += e.objectPath + "|" + e.text + "|" + e.texture + "|";
    if (e.kind == platform::UiElementKind::Text) {
      if (!e.text.empty()) screen.texts.push_back(e.text);
      continue;
    }
    if (e.kind != platform::UiElementKind::Button) continue;
    ScreenButton b;
    b.kind = ScreenButton::Kind::Ui;
    b.label = e.text;
    b.rect = e.rect;
    b.interactable = e.interactable;
    b.objectPath = e.objectPath;
    if (const platform::GameObject* o = engine.findPath(e.objectPath))
      if (const auto* button = o->getComponent<platform::UiButton>())
        b.bindings = button->onClick.bindings;
    b.clickPoint = reachablePoint(ui, e);
    screen.buttons.push_back(std::move(b));
  }
  if (auto* consent = platform::findConsentDialog(engine))
    screen.termsDialogOpen = consent->dialog().has_value();
  return screen;
}

}  // namespace bot
