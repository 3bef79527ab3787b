#pragma once
// Draws the game's GUI into a Dear ImGui draw list: the immediate-mode elements of the last
// repaint and then the retained controls, stretched from the GUI's screen size to the
// window. Textures named by the GUI are shown from content/textures/NAME.png when that file
// exists, else as a tinted rectangle carrying the name.

#include <filesystem>
#include <map>
#include <string>

#include "front/imgui_text.h"

struct ImDrawList;

namespace platform {
class Engine;
class GuiSystem;
}  // namespace platform

namespace front {

class GuiRenderer {
 public:
  GuiRenderer(std::filesystem::path textureFolder, const Fonts& fonts);
  ~GuiRenderer();
  GuiRenderer(const GuiRenderer&) = delete;
  GuiRenderer& operator=(const GuiRenderer&) = delete;

  // `mouseX/Y`: drawable pixels, for the hovered and pressed looks of buttons.
  void draw(ImDrawList& list, const platform::Engine& engine, platform::GuiSystem& gui, float width,
            float height, float mouseX, float mouseY, bool mouseHeld);

 private:
  struct Texture {
    unsigned id = 0;  // 0: no image file, drawn as a placeholder
    int width = 0, height = 0;
  };
  const Texture& texture(const std::string& name);

  std::filesystem::path textureFolder_;
  const Fonts& fonts_;
  std::map<std::string, Texture> textures_;
};

}  // namespace front
