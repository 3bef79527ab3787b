#pragma once
// The Dear ImGui context every shell draws through, with its OpenGL 3 backend on the GL
// context that is current (GLSL 3.30 on the desktop, GLSL ES 3.00 in the browser). The shell
// adds its own platform backend, or fills in the display size and time itself.

namespace front {

class ImGuiContext {
 public:
  ImGuiContext();
  ~ImGuiContext();
  ImGuiContext(const ImGuiContext&) = delete;
  ImGuiContext& operator=(const ImGuiContext&) = delete;
};

}  // namespace front
