#pragma once
// The Dear ImGui context every shell draws through, with its OpenGL 3 backend on the GL
// context that is current (GLSL 3.30 on desktop GL, GLSL ES 3.00 on OpenGL ES and WebGL2). The
// shell adds its own platform backend, or fills in the display size and time itself.

namespace front {

class ImGuiSession {
 public:
  ImGuiSession();
  ~ImGuiSession();
  ImGuiSession(const ImGuiSession&) = delete;
  ImGuiSession& operator=(const ImGuiSession&) = delete;
};

}  // namespace front
