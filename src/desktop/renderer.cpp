/*
 * Turns the engine's state into Dear ImGui draw commands. The scene goes through a Projection,
 * which gives screen polygons, segments and discs; the GUI elements go through a GuiScale from
 * their own screen size to window pixels. ImGui paints in the order of the calls without a depth
 * test, so the order of the drawing code decides what covers what. Fonts are loaded once in the
 * constructor, and OpenGL textures on first use by name in drawGui(), then kept until the
 * destructor. Both therefore need their contexts: ImGui's before construction, OpenGL's from the
 * first picture until destruction.
 */
#include "desktop/renderer.h"

#include <GL/gl.h>
#include <imgui.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "desktop/gui_layout.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gui/gui_system.h"
#include "platform/level/content_folder.h"
#include "platform/ui/ui.h"

namespace desktop {

namespace {

// Clamps before packing to eight bits a channel, so a product or tint of 1.3 ends as 255.
ImU32 toImColor(const Color& c) {
  return ImGui::ColorConvertFloat4ToU32(
      ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
             std::clamp(c.a, 0.0f, 1.0f)));
}

// Alpha is multiplied too: a panel of alpha 0.62 under a tint of alpha 0.5 comes out at 0.31, so a
// fading tint fades the whole element.
Color times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

ImVec2 im(const Vec2& v) { return {v.x, v.y}; }

// The order is the index font() computes, bold as 1 plus italic as 2, so entries must not be moved
// without changing it.
constexpr const char* kFontFiles[4] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf",
};
// The size the font files are loaded at; the text calls pass their own size and are scaled from
// it.
constexpr float kFontPixels = 32;
constexpr float kDefaultFontSize = 14;  // GUI pixels, when a style leaves the size at 0

}  // namespace

// A missing file leaves its slot null and font() steps over it. The fonts belong to ImGui's atlas,
// so the destructor does not free them.
Renderer::Renderer(std::filesystem::path textureFolder) : textureFolder_(std::move(textureFolder)) {
  ImGuiIO& io = ImGui::GetIO();
  // A scalable font where the machine has one; ImGui's own small bitmap font otherwise.
  for (int i = 0; i < 4; ++i) {
    // The overload with an error code makes a path that cannot be examined count as missing
    // instead of throwing.
    std::error_code ec;
    if (std::filesystem::exists(kFontFiles[i], ec))
      fonts_[i] = io.Fonts->AddFontFromFileTTF(kFontFiles[i], kFontPixels);
  }
  // Slot 0 is the last resort of font(), and drawStatus() uses its result unchecked, so this slot
  // must be filled.
  if (!fonts_[0]) fonts_[0] = io.Fonts->AddFontDefault();
}

// Deleting needs the OpenGL context still current, so the renderer has to go before the window's
// context does. Entries with id 0 own no texture.
Renderer::~Renderer() {
  for (auto& [name, t] : textures_)
    if (t.id) glDeleteTextures(1, &t.id);
}

// Bold italic is slot 3; without it the plain bold is tried, then the regular. A missing italic
// goes straight to the regular.
ImFont* Renderer::font(bool bold, bool italic) const {
  ImFont* f = fonts_[(bold ? 1 : 0) + (italic ? 2 : 0)];
  if (!f && bold) f = fonts_[1];
  return f ? f : fonts_[0];
}

// The result, found or not, is cached under the name, so the disk is tried once and a picture
// added later is not noticed. The reference stays valid when further names are added, because
// std::map does not move its entries.
const Renderer::Texture& Renderer::texture(const std::string& name) {
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  Texture t;
  // A name the check refuses is never joined to the folder; it is cached with id 0, as a missing
  // file is.
  if (platform::level::ContentFolder::isSafeSceneName(name)) {
    const std::string file = (textureFolder_ / (name + ".png")).string();
    int channels = 0;
    // Asking for four channels makes stb_image convert grey or RGB files, so the pixels match the
    // GL_RGBA upload below. On failure the id stays 0.
    if (unsigned char* pixels = stbi_load(file.c_str(), &t.width, &t.height, &channels, 4)) {
      glGenTextures(1, &t.id);
      glBindTexture(GL_TEXTURE_2D, t.id);
      // OpenGL's default minifying filter expects mipmaps. None are made here, so without this
      // line the texture would be incomplete and not show its picture.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      // With the default repeat, linear filtering would blend the opposite edge into a stretched
      // picture's border.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      // stb_image returns rows without padding, which an alignment of 1 describes.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   pixels);
      stbi_image_free(pixels);
    }
  }
  return textures_.emplace(name, t).first->second;
}

// ---- the scene ----

void Renderer::drawScene(ImDrawList& list, const platform::Engine& engine, const Camera& camera,
                         float width, float height, bool debugShapes) const {
  // Painting runs from back to front: sky, ground, grid, scene faces, then debug shapes, which
  // stay visible even through walls.
  const Projection projection(camera, width, height);
  // Sky, then the ground plane out to the horizon with a metre grid around the camera, so
  // that a scene without colliders still shows where it stands.
  list.AddRectFilledMultiColor({0, 0}, {width, height}, IM_COL32(96, 138, 196, 255),
                               IM_COL32(96, 138, 196, 255), IM_COL32(196, 214, 232, 255),
                               IM_COL32(196, 214, 232, 255));
  // Half the side of the ground square, which follows the camera: at x = 200 it spans -1300 to
  // 1700, so its edge is equally far wherever the player goes.
  constexpr float kFar = 1500;
  Face ground;
  ground.points = {{-kFar, 0, -kFar}, {kFar, 0, -kFar}, {kFar, 0, kFar}, {-kFar, 0, kFar}};
  for (Vec3& p : ground.points) p += Vec3{camera.position.x, 0, camera.position.z};
  ground.normal = Vec3::up();
  ground.color = {0.40f, 0.47f, 0.36f, 1};
  ground.twoSided = true;
  for (const ScreenPolygon& p : projection.polygons({ground}))
    list.AddConvexPolyFilled(reinterpret_cast<const ImVec2*>(p.points.data()),
                             static_cast<int>(p.points.size()), toImColor(p.color));
  // Rounding keeps the lines on whole metres of the world. At x = 12.4 they run from -28 to 52;
  // with the raw position the grid would slide along with the camera.
  const float gx = std::round(camera.position.x), gz = std::round(camera.position.z);
  constexpr int kGrid = 40;
  const Color gridColor{1, 1, 1, 0.12f};
  for (int i = -kGrid; i <= kGrid; ++i) {
    const float f = static_cast<float>(i);
    for (const auto& [a, b] : {std::pair{Vec3{gx + f, 0, gz - kGrid}, Vec3{gx + f, 0, gz + kGrid}},
                               std::pair{Vec3{gx - kGrid, 0, gz + f}, Vec3{gx + kGrid, 0, gz + f}}})
      if (auto s = projection.segment(a, b, gridColor))
        list.AddLine(im(s->a), im(s->b), toImColor(s->color), 1.0f);
  }

  // Vec2 and ImVec2 are both two packed floats.
  static_assert(sizeof(Vec2) == sizeof(ImVec2));
  const ImU32 edge = IM_COL32(0, 0, 0, 60);
  // The tiles of one face meet edge to edge: anti-aliased fills would show the seams.
  const ImDrawListFlags flags = list.Flags;
  list.Flags &= ~ImDrawListFlags_AntiAliasedFill;
  for (const ScreenPolygon& p : projection.polygons(sceneFaces(engine))) {
    const auto* points = reinterpret_cast<const ImVec2*>(p.points.data());
    const int n = static_cast<int>(p.points.size());
    list.AddConvexPolyFilled(points, n, toImColor(p.color));
    // See-through faces get a light outline and opaque ones a faint dark one.
    const ImU32 line = p.color.a < 1 ? toImColor({1, 1, 1, 0.35f}) : edge;
    // outline[i] speaks for the edge from point i to the next, and the modulo closes the ring: in
    // a quad, edge 3 runs from point 3 back to point 0. Edges between tiles of one face can thus
    // stay bare.
    for (int i = 0; i < n; ++i)
      if (p.outline[static_cast<std::size_t>(i)])
        list.AddLine(points[i], points[(i + 1) % n], line);
  }
  // The list is the caller's and later drawing shares it, so its flags are put back before the
  // debug shapes.
  list.Flags = flags;

  if (!debugShapes) return;
  auto* gui = engine.system<platform::GuiSystem>();
  if (!gui) return;
  std::vector<ScreenSegment> lines;
  std::vector<ScreenDisc> discs;
  projection.debugShapes(gui->debugDraw().shapes(), lines, discs);
  // Discs go first so that lines stay readable over them; the one pixel minimum keeps a distant
  // sphere visible.
  for (const ScreenDisc& d : discs)
    list.AddCircleFilled(im(d.center), std::max(d.radius, 1.0f), toImColor(d.color));
  for (const ScreenSegment& s : lines) list.AddLine(im(s.a), im(s.b), toImColor(s.color), 1.5f);
}

// ---- the GUI ----

namespace {

struct TextLook {
  ImFont* font = nullptr;
  float size = kDefaultFontSize;
  Color color = Color::white();
  platform::TextAnchor anchor = platform::TextAnchor::UpperLeft;
  bool wrap = false;
};

// Measures the text with the same font, size and wrap width it is drawn with; otherwise the
// alignment would be off.
void drawText(ImDrawList& list, const platform::Rect& r, const std::string& text,
              const TextLook& look) {
  if (text.empty() || !look.font) return;
  // ImGui takes a wrap width of 0 as no wrapping, so a wrapped text in a rectangle of no width
  // gets 1 instead.
  const float wrapWidth = look.wrap ? std::max(r.width, 1.0f) : 0.0f;
  const ImVec2 size = look.font->CalcTextSizeA(look.size, 1e9f, wrapWidth, text.c_str());
  const Vec2 at = alignText(r, {size.x, size.y}, look.anchor);
  // Only wrapped text is cut at the rectangle; a single-line label may run past it.
  const ImVec4 clip(r.x, r.y, r.x + r.width, r.y + r.height);
  list.AddText(look.font, look.size, {at.x, at.y}, toImColor(look.color), text.c_str(), nullptr,
               wrapWidth, look.wrap ? &clip : nullptr);
}

}  // namespace

void Renderer::drawGui(ImDrawList& list, const platform::Engine& engine, platform::GuiSystem& gui,
                       float width, float height, float mouseX, float mouseY, bool mouseHeld) {
  const GuiScale scale(static_cast<float>(gui.immediate().screenWidth()),
                       static_cast<float>(gui.immediate().screenHeight()), width, height);

  const auto image = [&](const platform::Rect& r, const std::string& name, const Color& tint) {
    const Texture& t = texture(name);
    if (t.id) {
      // The OpenGL id is widened to pointer size first, since ImTextureID may be a pointer type.
      list.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(t.id)), {r.x, r.y},
                    {r.x + r.width, r.y + r.height}, {0, 0}, {1, 1}, toImColor(tint));
      return;
    }
    // No picture for it: a rectangle of the tint over a shade of its own, with its name.
    const std::size_t h = std::hash<std::string>{}(name);
    // One of seven greys from 0.35 to 0.65, picked by the name, so different pictures can be told
    // apart and one keeps its shade between frames. A remainder of 3 gives 0.50.
    const float shade = 0.35f + static_cast<float>(h % 7) * 0.05f;
    list.AddRectFilled({r.x, r.y}, {r.x + r.width, r.y + r.height},
                       toImColor(times({shade, shade, shade * 1.1f, 1}, tint)));
    // Below this size the name would be unreadable. Above it the text is 30% of the height within
    // 8 to 16 pixels, so a height of 40 gives 12.
    if (r.width > 24 && r.height > 10) {
      TextLook look{font(false, true),
                    std::clamp(r.height * 0.3f, 8.0f, 16.0f),
                    {1, 1, 1, 0.7f * std::clamp(tint.a, 0.0f, 1.0f)},
                    platform::TextAnchor::MiddleCenter,
                    false};
      drawText(list, r, name, look);
    }
  };

  for (const platform::GuiElement& e : gui.lastRepaint()) {
    const platform::Rect r = scale.toWindow(e.rect);
    // The default style fills the gaps, but e.style is still asked below, to tell a chosen
    // alignment from an absent one.
    const platform::GuiStyle style = e.style.value_or(platform::GuiStyle{});
    TextLook look;
    look.font = font(style.fontStyle == platform::FontStyle::Bold ||
                         style.fontStyle == platform::FontStyle::BoldAndItalic,
                     style.fontStyle == platform::FontStyle::Italic ||
                         style.fontStyle == platform::FontStyle::BoldAndItalic);
    // Text follows the vertical scale only: size 14 at a scale.y of 1.5 is drawn at 21.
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
        // The centred title is for boxes without a style; a given style keeps its own alignment.
        if (!e.style) look.anchor = platform::TextAnchor::UpperCenter;
        drawText(list, r, e.text, look);
        break;
      case platform::GuiElementKind::Button:
      case platform::GuiElementKind::ImageButton: {
        // Darker when pressed, lighter when hovered. Holding the mouse elsewhere changes nothing,
        // as mouseHeld counts only under the pointer.
        const float v = hovered ? (mouseHeld ? 0.16f : 0.36f) : 0.26f;
        list.AddRectFilled({r.x, r.y}, {r.x + r.width, r.y + r.height},
                           toImColor(times({v, v, v + 0.03f, 0.9f}, e.color)), 4.0f);
        list.AddRect({r.x, r.y}, {r.x + r.width, r.y + r.height},
                     toImColor(times({1, 1, 1, 0.35f}, e.color)), 4.0f);
        if (e.kind == platform::GuiElementKind::ImageButton) {
          // A tenth of the shorter side is left as a frame: a 100 by 40 button shows a 92 by 32
          // picture.
          const float inset = std::min(r.width, r.height) * 0.1f;
          image({r.x + inset, r.y + inset, r.width - 2 * inset, r.height - 2 * inset}, e.texture,
                e.color);
        } else {
          if (!e.style) look.anchor = platform::TextAnchor::MiddleCenter;
          drawText(list, r, e.text, look);
        }
        break;
      }
      case platform::GuiElementKind::Texture:
        image(r, e.texture, e.color);
        break;
    }
  }

  // The retained controls: their sizes and anchors are on the components themselves.
  for (const platform::UiElement& e : gui.lastUi()) {
    const platform::Rect r = scale.toWindow(e.rect);
    // The element carries only a path, so the component is looked up anew on each draw. The object
    // may be gone since, and the cases below then fall back to defaults.
    platform::GameObject* object = engine.findPath(e.objectPath);
    switch (e.kind) {
      case platform::UiElementKind::Text: {
        TextLook look;
        const auto* text = object ? object->getComponent<platform::UiText>() : nullptr;
        const platform::FontStyle fs = text ? text->fontStyle : platform::FontStyle::Normal;
        look.font =
            font(fs == platform::FontStyle::Bold || fs == platform::FontStyle::BoldAndItalic,
                 fs == platform::FontStyle::Italic || fs == platform::FontStyle::BoldAndItalic);
        look.size = static_cast<float>(text && text->fontSize > 0 ? text->fontSize : 14) * scale.y;
        look.color = e.color;
        look.anchor = text ? text->alignment : platform::TextAnchor::UpperLeft;
        look.wrap = true;
        drawText(list, r, e.text, look);
        break;
      }
      case platform::UiElementKind::Button: {
        const bool hovered = r.contains(mouseX, mouseY) && e.interactable;
        // A disabled button keeps one dull shade, since hovered already requires interactable.
        const float v = !e.interactable ? 0.62f : (hovered ? (mouseHeld ? 0.74f : 1.0f) : 0.9f);
        list.AddRectFilled({r.x, r.y}, {r.x + r.width, r.y + r.height},
                           toImColor({v, v, v, e.interactable ? 1.0f : 0.7f}), 4.0f);
        list.AddRect({r.x, r.y}, {r.x + r.width, r.y + r.height}, IM_COL32(0, 0, 0, 70), 4.0f);
        break;
      }
      case platform::UiElementKind::Image:
        if (e.texture.empty())
          list.AddRectFilled({r.x, r.y}, {r.x + r.width, r.y + r.height}, toImColor(e.color));
        else
          image(r, e.texture, e.color);
        break;
      case platform::UiElementKind::Slider: {
        const auto* slider = object ? object->getComponent<platform::UiSlider>() : nullptr;
        const float lo = slider ? slider->minValue : 0, hi = slider ? slider->maxValue : 1;
        // An empty or reversed range puts the knob at the start instead of dividing by zero. A
        // value of 30 in 20 to 60 gives 0.25.
        const float t = hi > lo ? std::clamp((e.value - lo) / (hi - lo), 0.0f, 1.0f) : 0.0f;
        const float midY = r.y + r.height * 0.5f, knob = std::max(r.height * 0.4f, 4.0f);
        // The track is shortened by the knob's radius at both ends, so the knob stays inside the
        // rectangle's width. At width 200, height 20 and t = 0.25 the knob is 8 and sits 54 from
        // the left.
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

// Anchored by its bottom edge, so text of several lines grows upwards: 13 pixels of text in a
// window 720 high start at 701.
void Renderer::drawStatus(ImDrawList& list, const std::string& text, float height) const {
  ImFont* f = font(false, false);
  const float size = 13;
  const ImVec2 extent = f->CalcTextSizeA(size, 1e9f, 0, text.c_str());
  const ImVec2 at(6, height - extent.y - 6);
  list.AddRectFilled({at.x - 4, at.y - 2}, {at.x + extent.x + 4, at.y + extent.y + 2},
                     IM_COL32(0, 0, 0, 110), 3.0f);
  list.AddText(f, size, at, IM_COL32(255, 255, 255, 200), text.c_str());
}

}  // namespace desktop
