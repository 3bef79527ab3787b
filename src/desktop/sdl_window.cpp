/*
 * Opens an SDL window with an OpenGL context and an ImGui session, and reads its back buffer into
 * a PNG. Opening runs in stages, each recorded in a member once it succeeds, so the destructor can
 * undo a partly finished open by testing those members. The size and screenshot calls use the
 * window and its current context, so they need a successful open first.
 */
#include "desktop/sdl_window.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "front/gl.h"

namespace desktop {

Window::~Window() {
  // Reverse order of opening: the ImGui backend goes while its session still exists, the context
  // before its window, and SDL last.
  if (imgui_) {
    ImGui_ImplSDL2_Shutdown();
    imgui_.reset();
  }
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdl_) SDL_Quit();
}

bool Window::fail(const char* what) const {
  // SDL keeps only its latest error message, so call this straight after the failing call, before
  // other SDL calls.
  std::cerr << "missions-window: " << what << ": " << SDL_GetError() << '\n';
  return false;
}

bool Window::open(int width, int height, const std::string& title) {
  // A click that brings the window to the front also counts, as a tap would.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("SDL_Init");
  sdl_ = true;
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  window_ =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) return fail("SDL_CreateWindow");
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) return fail("SDL_GL_CreateContext");
  SDL_GL_MakeCurrent(window_, context_);
  // The requested depth size is only a wish; this asks what the context really got.
  GLint depthBits = 0;
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits);
  if (depthBits < 16) {
    std::cerr << "missions-window: the OpenGL context has no depth buffer\n";
    return false;
  }

  // On a display refreshing at a multiple of 60 Hz the swap paces the frames itself; on any
  // other the pacer sleeps to 60 and the swap only keeps tearing away.
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  int interval = 1;
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    // At 120 Hz the multiple is 2, so each swap waits two refreshes. 59 Hz passes as 60 within the
    // tolerance of 1, while 144 Hz rounds to 2, misses 120 by 24 and keeps interval 1 with vsync_
    // false.
    const int multiple = static_cast<int>(std::lround(mode.refresh_rate / 60.0));
    vsync_ = multiple >= 1 && std::abs(mode.refresh_rate - multiple * 60) <= 1;
    if (vsync_) interval = multiple;
  }
  if (SDL_GL_SetSwapInterval(interval) != 0) vsync_ = false;

  imgui_.emplace();
  ImGui_ImplSDL2_InitForOpenGL(window_, context_);
  return true;
}

void Window::size(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

void Window::drawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(window_, &width, &height);
}

bool Window::screenshot(const std::string& file) const {
  int width = 0, height = 0;
  drawableSize(width, height);
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Call this after drawing and before the swap, which leaves the back buffer's contents
  // undefined.
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<unsigned char> flipped(pixels.size());
  // OpenGL's first row is the bottom one: with height 720, output row 0 comes from row 719.
  for (int y = 0; y < height; ++y)
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row * (height - 1 - y)), row,
                flipped.begin() + static_cast<std::ptrdiff_t>(row * y));
  // Opaque: what the window shows, whatever alpha the blending left behind.
  for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  return stbi_write_png(file.c_str(), width, height, 4, flipped.data(), static_cast<int>(row)) != 0;
}

}  // namespace desktop
