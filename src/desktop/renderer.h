#pragma once
// Draws a frame of the game into Dear ImGui draw lists: the scene from its camera as filled
// polygons, the debug shapes over it, then the GUI of the last repaint and the retained
// controls, stretched from the GUI's screen size to the window. Textures named by the GUI
// are shown from content/textures/NAME.png when that file exists, else as a tinted
// rectangle carrying the name.

#include <filesystem>
#include <map>
#include <string>

#include "desktop/scene_view.h"

struct ImDrawList;
struct ImFont;

namespace platform {
class Engine;
class GuiSystem;
}  // namespace platform

namespace desktop {

class Renderer {
 public:
  // Call once the ImGui context exists and before its fonts are built.
  explicit Renderer(std::filesystem::path textureFolder);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void drawScene(ImDrawList& list, const platform::Engine& engine, const Camera& camera,
                 float width, float height, bool debugShapes) const;
  // `mouseX/Y`: window pixels, for the hovered and pressed looks of buttons.
  void drawGui(ImDrawList& list, const platform::Engine& engine, platform::GuiSystem& gui,
               float width, float height, float mouseX, float mouseY, bool mouseHeld);
  void drawStatus(ImDrawList& list, const std::string& text, float height) const;

 private:
  struct Texture {
    unsigned id = 0;  // 0: no image file, drawn as a placeholder
    int width = 0, height = 0;
  };
  const Texture& texture(const std::string& name);
  ImFont* font(bool bold, bool italic) const;

  std::filesystem::path textureFolder_;
  std::map<std::string, Texture> textures_;
  ImFont* fonts_[4] = {nullptr, nullptr, nullptr, nullptr};  // regular, bold, italic, both
};

}  // namespace desktop
