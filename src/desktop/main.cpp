// `missions-window`: the game in a desktop window. The engine is set up exactly as for a
// headless run; the window drives its frames on real time, draws the scene, the debug
// shapes and the GUI with Dear ImGui, and feeds keyboard and mouse to the touch-input layer.

#include <GL/gl.h>
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/platform_setup.h"
#include "desktop/desktop_input.h"
#include "desktop/gui_layout.h"
#include "desktop/renderer.h"
#include "desktop/scene_view.h"
#include "desktop/walker.h"
#include "platform/core/engine.h"
#include "platform/gui/gui_system.h"
#include "platform/level/content_scenes.h"
#include "platform/physics/physics_system.h"
#include "platform/prefs/preference_store.h"

namespace {

struct Options {
  std::string content = "content";
  std::string scene;
  std::string prefs;
  std::string size = "1280x720";
  std::int64_t frames = 0;  // 0: until the window closes or the game quits
  std::string screenshot;
  bool debug = false;
};

// The back buffer as a PNG, top row first.
bool writeScreenshot(const std::string& file, int width, int height) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<unsigned char> flipped(pixels.size());
  for (int y = 0; y < height; ++y)
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row * (height - 1 - y)), row,
                flipped.begin() + static_cast<std::ptrdiff_t>(row * y));
  // Opaque: what the window shows, whatever alpha the blending left behind.
  for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  return stbi_write_png(file.c_str(), width, height, 4, flipped.data(), static_cast<int>(row)) != 0;
}

class Window {
 public:
  ~Window() {
    if (imgui_) {
      ImGui_ImplOpenGL3_Shutdown();
      ImGui_ImplSDL2_Shutdown();
      ImGui::DestroyContext();
    }
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdl_) SDL_Quit();
  }

  bool open(int width, int height, const std::string& title) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("SDL_Init");
    sdl_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!window_) return fail("SDL_CreateWindow");
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return fail("SDL_GL_CreateContext");
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(1);
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    imgui_ = true;
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the player's working folder
    ImGui_ImplSDL2_InitForOpenGL(window_, context_);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    return true;
  }

  SDL_Window* sdl() const { return window_; }

 private:
  bool fail(const char* what) {
    std::cerr << "missions-window: " << what << ": " << SDL_GetError() << '\n';
    return false;
  }
  bool sdl_ = false;
  bool imgui_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  auto& registry = platform::ClassRegistry::instance();
  app::registerAllClasses(registry);

  Options o;
  CLI::App cli{"missions-window: play a content folder in a desktop window"};
  cli.add_option("--content", o.content, "Content folder")->capture_default_str();
  cli.add_option("--scene", o.scene, "First scene (default: the first of the build list)");
  cli.add_option("--prefs", o.prefs, "Preference file (default: the user's data folder)");
  cli.add_option("--size", o.size, "Window size in pixels, WxH")->capture_default_str();
  auto* framesOpt = cli.add_option("--frames", o.frames, "Stop after this many frames")
                        ->check(CLI::Range(std::int64_t{1}, std::int64_t{1} << 40));
  cli.add_option("--screenshot", o.screenshot, "Write the last frame to this PNG file")
      ->needs(framesOpt);
  cli.add_flag("--debug", o.debug, "Start with the debug shapes on (F3 toggles them)");
  CLI11_PARSE(cli, argc, argv);

  int width = 0, height = 0;
  if (!app::parseScreenSize(o.size, width, height)) {
    std::cerr << "missions-window: --size expects WIDTHxHEIGHT (like 1280x720), found \"" << o.size
              << "\"\n";
    return 2;
  }

  platform::level::LevelError levelError;
  auto folder = platform::level::ContentFolder::open(o.content, &levelError);
  if (!folder) {
    std::cerr << "missions-window: " << levelError.toString() << '\n';
    return 2;
  }
  const std::string scene =
      o.scene.empty() && !folder->buildList().empty() ? folder->buildList().front() : o.scene;
  const std::filesystem::path textures = folder->root() / "textures";

  platform::EngineConfig config;
  const std::string prefsFile =
      o.prefs.empty() ? platform::defaultPreferencePath().string() : o.prefs;
  config.prefs = app::openPreferenceFile(prefsFile, std::cerr);
  if (!config.prefs) return 2;
  platform::Engine engine(std::move(config));
  engine.log().addListener([](const platform::LogLine& line) {
    std::cerr << "[" << line.frame << " " << line.time << "s] " << line.text << '\n';
  });
  engine.setSceneSource(
      std::make_shared<platform::level::ContentScenes>(std::move(*folder), engine.registry()));
  // The game lays its GUI out on the same screen as headless runs; the window stretches it.
  // Pages open in the system browser once the link check has passed them.
  app::installPlatform(engine, {1280, 720}, "", {}, [](const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) std::cerr << "missions-window: open " << url << '\n';
  });
  platform::GuiSystem& gui = platform::guiSystem(engine);
  gui.debugDraw().setEnabled(o.debug);

  Window window;
  if (!window.open(width, height, "missions — " + scene)) return 1;
  desktop::Renderer renderer(textures);
  desktop::DesktopInput input(engine);

  std::string error;
  if (!engine.loadSceneNow(scene, &error)) {
    std::cerr << "missions-window: " << error << '\n';
    return 2;
  }

  // A scene without a player is looked at from a camera the person moves freely.
  std::optional<desktop::Camera> freeCamera;
  std::string freeCameraScene;
  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  std::int64_t frame = 0;
  bool shot = false;
  for (;;) {
    int drawW = 0, drawH = 0;
    SDL_GL_GetDrawableSize(window.sdl(), &drawW, &drawH);
    const desktop::GuiScale scale(static_cast<float>(gui.immediate().screenWidth()),
                                  static_cast<float>(gui.immediate().screenHeight()),
                                  static_cast<float>(drawW), static_cast<float>(drawH));
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      ImGui_ImplSDL2_ProcessEvent(&event);
      input.handle(event, scale);
    }
    if (input.quit()) break;
    if (input.debugToggled()) gui.debugDraw().setEnabled(!gui.debugDraw().enabled());

    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - last).count();
    last = now;
    // The walker moves in game time, so a paused game holds the player.
    const float walkSeconds = static_cast<float>(std::min(seconds, 1.0 / 3.0)) * engine.timeScale();
    const desktop::WalkIntent intent = input.beforeFrame(static_cast<float>(seconds));
    if (platform::GameObject* player = desktop::findPlayer(engine)) {
      desktop::walk(*player, intent, walkSeconds, engine.system<platform::PhysicsSystem>());
    } else if (freeCamera && freeCameraScene == engine.sceneName()) {
      desktop::fly(*freeCamera, intent, static_cast<float>(std::min(seconds, 1.0 / 3.0)));
    }

    engine.runFrame(seconds);

    desktop::Camera camera = desktop::chooseCamera(engine);
    if (camera.overview) {
      if (!freeCamera || freeCameraScene != engine.sceneName()) {
        freeCamera = camera;
        freeCameraScene = engine.sceneName();
      }
      camera = *freeCamera;
    }

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    const auto w = static_cast<float>(drawW), h = static_cast<float>(drawH);
    renderer.drawScene(list, engine, camera, w, h, gui.debugDraw().enabled());
    renderer.drawGui(list, engine, gui, w, h, input.mouseX(), input.mouseY(), input.leftHeld());
    std::ostringstream status;
    status << engine.sceneName() << "  ·  camera " << camera.source << "  ·  F3 debug "
           << (gui.debugDraw().enabled() ? "on" : "off")
           << "  ·  WASD walk, drag or arrows turn, E use, click fire";
    renderer.drawStatus(list, status.str(), h);
    ImGui::Render();
    glViewport(0, 0, drawW, drawH);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    ++frame;
    const bool done = (o.frames && frame >= o.frames) || engine.application().quitRequested();
    if (done && !o.screenshot.empty()) {
      if (!writeScreenshot(o.screenshot, drawW, drawH)) {
        std::cerr << "missions-window: could not write " << o.screenshot << '\n';
        return 1;
      }
      shot = true;
    }
    SDL_GL_SwapWindow(window.sdl());
    if (done) break;
  }
  if (!o.screenshot.empty() && !shot) {
    std::cerr << "missions-window: the window closed before the screenshot\n";
    return 1;
  }
  return 0;
}
