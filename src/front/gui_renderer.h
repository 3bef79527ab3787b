#pragma once
// Draws the game's GUI into a Dear ImGui draw list: the immediate-mode elements of the last
// repaint and then the retained controls, stretched from the GUI's screen size to the
// window. A texture the GUI names is drawn as its picture (textures/NAME.png or .jpg of the
// content folder, through the scene source's asset library, or from `textureFolder` for a
// scene made in code), tinted as the GUI says; one without a picture as a plain panel of the
// tint (and a line that the picture is missing), never its file's name.

#include <filesystem>
#include <functional>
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

  // Told of each picture that has no file (every time it is drawn; the caller says it once).
  void setSay(std::function<void(const std::string&)> say) { say_ = std::move(say); }
  // Without a graphics context (a test of where things go) pictures are drawn as panels.
  void setPicturesShown(bool shown) { picturesShown_ = shown; }

  // `mouseX/Y`: drawable pixels, for the hovered and pressed looks of buttons.
  void draw(ImDrawList& list, const platform::Engine& engine, platform::GuiSystem& gui, float width,
            float height, float mouseX, float mouseY, bool mouseHeld);

 private:
  struct Texture {
    unsigned id = 0;  // 0: no image file, drawn as a placeholder
    int width = 0, height = 0;
  };
  const Texture& texture(const platform::Engine& engine, const std::string& name);

  std::filesystem::path textureFolder_;
  const Fonts& fonts_;
  std::map<std::string, Texture> textures_;
  std::function<void(const std::string&)> say_;
  bool picturesShown_ = true;
};

}  // namespace front
