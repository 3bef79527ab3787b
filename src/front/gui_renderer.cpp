/*
 * Turns the GUI's elements into draw list commands, first converting each rectangle from GUI
 * pixels to window pixels. draw() walks the last repaint and then the visible retained controls,
 * so the retained ones land on top. Both loops share one lambda for pictures, which asks texture()
 * for a GL texture and falls back to a panel when its id is 0. texture() loads a name on first use
 * and keeps the result, found or not, until the renderer is destroyed. The draw list holds just
 * the texture id, so the renderer has to outlive the rendering of that list.
 */
#include "front/gui_renderer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "front/gl.h"
#include "front/gui_layout.h"
#include "front/imgui_text.h"
#include "platform/assets/asset_library.h"
#include "platform/assets/image.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gui/gui_system.h"
#include "platform/level/content_folder.h"
#include "platform/ui/ui.h"

namespace front {

namespace {

// Multiplies channel by channel, alpha included: a white tint changes nothing, and a tint alpha of
// 0.5 halves the opacity.
Color times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

constexpr float kDefaultFontSize = 14;  // GUI pixels, when a style leaves the size at 0

}  // namespace

// The fonts are kept by reference, so they must outlive the renderer.
GuiRenderer::GuiRenderer(std::filesystem::path textureFolder, const Fonts& fonts)
    : textureFolder_(std::move(textureFolder)), fonts_(fonts) {}

GuiRenderer::~GuiRenderer() {
  // Entries with id 0 own no GL object; skipping them leaves GL uncalled when no texture was made.
  // Otherwise the GL context must still be current here.
  for (auto& [name, t] : textures_)
    if (t.id) glDeleteTextures(1, &t.id);
}

const GuiRenderer::Texture& GuiRenderer::texture(const platform::Engine& engine,
                                                 const std::string& name) {
  // Misses are cached too, so a missing file is not looked for again each frame. A std::map does
  // not move its entries, so the returned reference survives later insertions.
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  Texture t;
  // The content folder's library, which reports a broken picture once; a scene made in code
  // has none and reads the folder it was given.
  platform::SceneSource* source = engine.sceneSource();
  platform::assets::AssetLibrary* library = source ? source->assetLibrary() : nullptr;
  // Returns before any GL call, since there may be no context. The empty entry is cached as well,
  // so the setting has to be made before a name is first drawn to affect it.
  if (!picturesShown_) return textures_.emplace(name, t).first->second;
  const platform::assets::Image* picture = library ? library->texture(name) : nullptr;
  platform::assets::Image own;
  // Without a library the name becomes part of a file path, so it must pass the name check first.
  // A file that can't be read or decoded leaves picture null, which ends as a cached miss.
  if (!library && platform::level::ContentFolder::isSafeSceneName(name)) {
    std::string bytes;
    if (platform::level::readTextFile(textureFolder_ / (name + ".png"), bytes, nullptr) &&
        platform::assets::decodeImage(bytes, own, nullptr))
      picture = &own;
  }
  if (picture) {
    t.width = picture->width;
    t.height = picture->height;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL copies the pixels during this call, so the locally decoded image may go out of scope
    // afterwards.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture->rgba.data());
    // Pictures are drawn at every size from a phone to a large window: smoothed both ways.
    glGenerateMipmap(GL_TEXTURE_2D);
    // This filter samples the smaller levels, so they have to exist: generating them comes after
    // the upload of level 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering from blending in the opposite edge at the picture's border.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  return textures_.emplace(name, t).first->second;
}

void GuiRenderer::draw(ImDrawList& list, const platform::Engine& engine, platform::GuiSystem& gui,
                       float width, float height, float mouseX, float mouseY, bool mouseHeld) {
  const GuiScale scale(static_cast<float>(gui.immediate().screenWidth()),
                       static_cast<float>(gui.immediate().screenHeight()), width, height);

  const auto image = [&](const platform::Rect& r, const std::string& name, const Color& tint,
                         const std::string& where) {
    const Texture& t = texture(engine, name);
    if (t.id) {
      list.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(t.id)), {r.x, r.y},
                    {r.x + r.width, r.y + r.height}, {0, 0}, {1, 1}, toImColor(tint));
      return;
    }
    // No picture for it: a plain panel of the tint over a shade of its own, and nothing
    // written on it (a player would read the file's name as a word of the game).
    const std::size_t h = std::hash<std::string>{}(name);
    // The name's hash picks one of five greys from 0.30 to 0.42, so neighbouring panels can differ
    // while one name keeps its shade from frame to frame. A remainder of 3 gives 0.39.
    const float shade = 0.30f + static_cast<float>(h % 5) * 0.03f;
    list.AddRectFilled({r.x, r.y}, {r.x + r.width, r.y + r.height},
                       toImColor(times({shade, shade, shade * 1.08f, 0.85f}, tint)), 4.0f);
    // With pictures switched off, panels are expected and nothing is reported.
    if (say_ && picturesShown_)
      say_("no picture " + (textureFolder_ / (name + ".png")).string() + " for \"" + name + "\" (" +
           where + "): drawn as a plain panel");
  };

  for (const platform::GuiElement& e : gui.lastRepaint()) {
    const platform::Rect r = scale.toWindow(e.rect);
    const platform::GuiStyle style = e.style.value_or(platform::GuiStyle{});
    TextLook look;
    look.font = fonts_.of(style.fontStyle);
    // The size follows the vertical scale: an unset size at a scale of 1.5 gives 14 * 1.5 = 21
    // pixels. drawText raises results that are too small.
    look.size =
        static_cast<float>(style.fontSize > 0 ? style.fontSize : kDefaultFontSize) * scale.y;
    look.color = times(style.normalTextColor, e.color);
    look.anchor = style.alignment;
    look.wrap = style.wordWrap;
    const bool hovered = r.contains(mouseX, mouseY);
    switch (e.kind) {
      case platform::GuiElementKind::Label:
        drawText(list, r, e.text, look);
        break;
      case platform::GuiElementKind::Box:
        list.AddRectFilled({r.x, r.y}, {r.x + r.width, r.y + r.height},
                           toImColor(times({0.08f, 0.08f, 0.10f, 0.62f}, e.color)), 3.0f);
        list.AddRect({r.x, r.y}, {r.x + r.width, r.y + r.height},
                     toImColor(times({1, 1, 1, 0.25f}, e.color)), 3.0f);
        // An element without a style of its own gets its kind's usual anchor, here top centre, in
        // place of the default style's.
        if (!e.style) look.anchor = platform::TextAnchor::UpperCenter;
        drawText(list, r, e.text, look);
        break;
      case platform::GuiElementKind::Button:
      case platform::GuiElementKind::ImageButton: {
        // Darker while pressed, lighter under the mouse. The held button counts only over this
        // rectangle, so pressing elsewhere changes nothing here.
        const float v = hovered ? (mouseHeld ? 0.16f : 0.36f) : 0.26f;
        list.AddRectFilled({r.x, r.y}, {r.x + r.width, r.y + r.height},
                           toImColor(times({v, v, v + 0.03f, 0.9f}, e.color)), 4.0f);
        list.AddRect({r.x, r.y}, {r.x + r.width, r.y + r.height},
                     toImColor(times({1, 1, 1, 0.35f}, e.color)), 4.0f);
        if (e.kind == platform::GuiElementKind::ImageButton) {
          // A margin of a tenth of the shorter side keeps the button's face visible round the
          // picture: a 200 x 100 button insets by 10 and leaves 180 x 80.
          const float inset = std::min(r.width, r.height) * 0.1f;
          image({r.x + inset, r.y + inset, r.width - 2 * inset, r.height - 2 * inset}, e.texture,
                e.color, e.objectPath);
        } else {
          if (!e.style) look.anchor = platform::TextAnchor::MiddleCenter;
          drawText(list, r, e.text, look);
        }
        break;
      }
      case platform::GuiElementKind::Texture:
        image(r, e.texture, e.color, e.objectPath);
        break;
    }
  }

  // The retained controls: their sizes and anchors are on the components themselves.
  for (const platform::UiElement& e : visibleUi(gui)) {
    const platform::Rect r = scale.toWindow(e.rect);
    // The control can be null or of another type; the casts below then give null and each case
    // uses its fallback values.
    const platform::Component* control = engine.get(e.control);
    switch (e.kind) {
      case platform::UiElementKind::Text: {
        TextLook look;
        const auto* text = dynamic_cast<const platform::UiText*>(control);
        const platform::FontStyle fs = text ? text->fontStyle : platform::FontStyle::Normal;
        look.font = fonts_.of(fs);
        look.size = static_cast<float>(text && text->fontSize > 0 ? text->fontSize : 14) * scale.y *
                    e.scale;
        look.color = e.color;
        look.anchor = text ? text->alignment : platform::TextAnchor::UpperLeft;
        // Wrapping also makes drawText clip to the rectangle, so long text does not spill over its
        // neighbours.
        look.wrap = true;
        drawText(list, r, e.text, look);
        break;
      }
      case platform::UiElementKind::Button: {
        // The face keeps its label readable: dark under a light label, light under a dark one.
        const auto* button = dynamic_cast<const platform::UiButton*>(control);
        const bool lightLabel = button && luminance(buttonLabelColor(*button)) > 0.6f;
        // A disabled button shows no hover or press; it is dimmed and more transparent instead.
        const bool hovered = r.contains(mouseX, mouseY) && e.interactable;
        const float lift = !e.interactable ? -0.12f : (hovered ? (mouseHeld ? -0.08f : 0.08f) : 0);
        // A dark face runs from 0.10 disabled to 0.30 hovered, a light one from 0.78 to 0.98, so
        // no state swaps dark for light under the label.
        const float v = (lightLabel ? 0.22f : 0.9f) + lift;
        list.AddRectFilled(
            {r.x, r.y}, {r.x + r.width, r.y + r.height},
            toImColor({v, v, v + (lightLabel ? 0.04f : 0), e.interactable ? 0.95f : 0.7f}), 6.0f);
        list.AddRect({r.x, r.y}, {r.x + r.width, r.y + r.height},
                     lightLabel ? IM_COL32(255, 255, 255, 90) : IM_COL32(0, 0, 0, 70), 6.0f);
        break;
      }
      case platform::UiElementKind::Image:
        if (e.texture.empty())
          list.AddRectFilled({r.x, r.y}, {r.x + r.width, r.y + r.height}, toImColor(e.color));
        else
          image(r, e.texture, e.color, e.objectPath);
        break;
      case platform::UiElementKind::Slider: {
        const auto* slider = dynamic_cast<const platform::UiSlider*>(control);
        const float lo = slider ? slider->minValue : 0, hi = slider ? slider->maxValue : 1;
        // An empty or reversed range gives 0 instead of dividing by zero, and values outside the
        // range stop at the ends. With 0 to 10, a value of 2.5 gives 0.25.
        const float t = hi > lo ? std::clamp((e.value - lo) / (hi - lo), 0.0f, 1.0f) : 0.0f;
        const float midY = r.y + r.height * 0.5f, knob = std::max(r.height * 0.4f, 4.0f);
        // The track is shortened by the knob's radius at both ends, so the knob stays within the
        // width. At 200 x 20 the radius is 8, and t = 0.25 puts the centre at 8 + 184 * 0.25 = 54
        // from the left.
        const float x = r.x + knob + (r.width - 2 * knob) * t;
        list.AddRectFilled({r.x + knob, midY - 3}, {r.x + r.width - knob, midY + 3},
                           IM_COL32(60, 60, 70, 220), 3.0f);
        list.AddRectFilled({r.x + knob, midY - 3}, {x, midY + 3}, IM_COL32(90, 150, 230, 255),
                           3.0f);
        list.AddCircleFilled(
            {x, midY}, knob,
            e.interactable ? IM_COL32(240, 240, 240, 255) : IM_COL32(150, 150, 150, 255));
        break;
      }
    }
  }
}

}  // namespace front
