#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context (double-buffered, with a depth
// buffer), swapping on the display's refresh where the driver allows it, and Dear ImGui on
// top for everything drawn in two dimensions.

#include <optional>
#include <string>

#include "front/imgui_session.h"

struct SDL_Window;

namespace desktop {

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False, with the reason on stderr, when there is no display or no OpenGL 3.3.
  bool open(int width, int height, const std::string& title);
  SDL_Window* sdl() const { return window_; }

  // The window's size in its own coordinates (mouse, ImGui) and in pixels (drawing).
  void size(int& width, int& height) const;
  void drawableSize(int& width, int& height) const;

  // Whether the swap waits for the display (vsync on and a refresh of 60 Hz or a multiple).
  bool vsync() const { return vsync_; }
  // Writes the back buffer as a PNG, top row first.
  bool screenshot(const std::string& file) const;

 private:
  bool fail(const char* what) const;
  bool sdl_ = false;
  std::optional<front::ImGuiSession> imgui_;
  bool vsync_ = false;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace desktop
