#include "front/imgui_session.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "front/gl.h"

namespace front {

ImGuiSession::ImGuiSession() {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the player's working folder
  // The cursor follows the game's lock, not ImGui.
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  // The version line of the GL this build draws with (gl.h); the backend adds what it needs.
  ImGui_ImplOpenGL3_Init(MISSIONS_GL_ES ? "#version 300 es" : "#version 330 core");
}

ImGuiSession::~ImGuiSession() {
  ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext();
}

}  // namespace front
