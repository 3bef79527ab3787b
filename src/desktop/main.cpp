// `missions-window`: the game in a desktop window. The engine is set up exactly as for a
// headless run; the window drives its frames on real time at a steady 60 a second, draws the
// scene from its main camera with OpenGL and a depth buffer, the game's GUI, the
// phone-style controls and the services' screens with Dear ImGui, and feeds keyboard, mouse
// and touch to the touch-input layer.

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/platform_setup.h"
#include "desktop/desktop_input.h"
#include "desktop/sdl_window.h"
#include "front/frame_presenter.h"
#include "front/frame_timing.h"
#include "platform/core/engine.h"
#include "platform/gui/gui_system.h"
#include "platform/level/content_scenes.h"
#include "platform/prefs/preference_store.h"

namespace {

struct Options {
  std::string content = "content";
  std::string scene;
  std::string prefs;
  std::string size = "1280x720";
  std::int64_t frames = 0;  // 0: until the window closes or the game quits
  std::string screenshot;
  std::vector<std::string> clicks;
  bool debug = false;
  bool stats = false;
  bool thirdPerson = false;
};

// "FRAME:X,Y": a left click at window coordinates before that frame (1 is the first).
struct Click {
  std::int64_t frame = 0;
  int x = 0, y = 0;
};

std::optional<Click> parseClick(const std::string& text) {
  Click c;
  char tail = 0;
  long long frame = 0;
  if (std::sscanf(text.c_str(), "%lld:%d,%d%c", &frame, &c.x, &c.y, &tail) != 3 || frame < 1)
    return std::nullopt;
  c.frame = frame;
  return c;
}

// The click goes through SDL's queue like a real one.
void pushClick(SDL_Window* window, const Click& c) {
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = c.x;
    e.button.y = c.y;
    SDL_PushEvent(&e);
  }
}

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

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
  cli.add_option("--click", o.clicks,
                 "FRAME:X,Y: a left click at window coordinates before that frame (repeatable)");
  cli.add_flag("--debug", o.debug, "Start with the debug shapes on (F4 toggles them)");
  cli.add_flag("--stats", o.stats,
               "Start with the frame costs shown (F3 toggles them), and print them at the end");
  cli.add_flag("--third-person", o.thirdPerson,
               "Start behind the player (\"Camera\" switches) while no camera controller is there");
  CLI11_PARSE(cli, argc, argv);

  int width = 0, height = 0;
  if (!app::parseScreenSize(o.size, width, height)) {
    std::cerr << "missions-window: --size expects WIDTHxHEIGHT (like 1280x720), found \"" << o.size
              << "\"\n";
    return 2;
  }
  std::vector<Click> clicks;
  for (const std::string& text : o.clicks) {
    auto c = parseClick(text);
    if (!c) {
      std::cerr << "missions-window: --click expects FRAME:X,Y (like 30:640,500), found \"" << text
                << "\"\n";
      return 2;
    }
    clicks.push_back(*c);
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

  desktop::Window window;
  if (!window.open(width, height, "missions — " + scene)) return 1;
  const Clock::time_point started = Clock::now();
  std::optional<front::FramePresenter> presenter;
  try {
    presenter.emplace(
        engine, textures, [started] { return secondsSince(started); },
        front::PresenterOptions{o.thirdPerson, o.stats});
  } catch (const std::exception& e) {
    std::cerr << "missions-window: " << e.what() << '\n';
    return 1;
  }
  desktop::DesktopInput input(engine);
  front::FramePacer pacer(window.vsync());

  std::string error;
  if (!engine.loadSceneNow(scene, &error)) {
    std::cerr << "missions-window: " << error << '\n';
    return 2;
  }

  bool captured = false;
  double lastStart = -1;
  std::int64_t frame = 0;
  bool shot = false;
  for (;;) {
    const double start = secondsSince(started);
    const double measured = lastStart < 0 ? front::FramePacer::kPeriod : start - lastStart;
    lastStart = start;
    ++frame;

    int winW = 0, winH = 0, drawW = 0, drawH = 0;
    window.size(winW, winH);
    window.drawableSize(drawW, drawH);
    const auto w = static_cast<float>(winW), h = static_cast<float>(winH);
    const front::WindowView view{
        w, h,
        front::GuiScale(static_cast<float>(gui.immediate().screenWidth()),
                        static_cast<float>(gui.immediate().screenHeight()), w, h)};
    for (const Click& c : clicks)
      if (c.frame == frame) pushClick(window.sdl(), c);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      ImGui_ImplSDL2_ProcessEvent(&event);
      input.handle(event, view);
    }
    if (input.quit()) break;

    input.beforeFrame(static_cast<float>(measured));
    engine.runFrame(pacer.gameSeconds(measured));
    input.afterFrame();

    if (const bool capture = input.wantsCapture(); capture != captured) {
      SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE);
      captured = capture;
    }
    ImGui_ImplSDL2_NewFrame();
    presenter->setSwapWaits(pacer.swapWaits());
    std::string hint;
    if (input.playing())
      hint = captured ? "Escape frees the mouse  ·  " : "click the view to play  ·  ";
    presenter->present(input, view, drawW, drawH, start, measured, hint + "F1 help");
    double mark = secondsSince(started);

    const bool done = (o.frames && frame >= o.frames) || engine.application().quitRequested();
    if (done && !o.screenshot.empty()) {
      if (!window.screenshot(o.screenshot)) {
        std::cerr << "missions-window: could not write " << o.screenshot << '\n';
        return 1;
      }
      shot = true;
    }
    SDL_GL_SwapWindow(window.sdl());
    const double now = secondsSince(started);
    const double sleep = pacer.sleepAfterSwap(now, now - mark);
    if (sleep > 0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
    front::FrameStats& stats = presenter->stats();
    stats.add(front::Stage::Present, secondsSince(started) - mark);
    stats.endFrame(measured);
    if (done) break;
  }
  if (o.stats) {
    // What the F3 panel showed last, for a run without anyone watching.
    const front::FrameStats& stats = presenter->stats();
    std::ostringstream line;
    line.setf(std::ios::fixed);
    line.precision(3);
    line << "missions-window: last " << stats.frames() << " frames: " << stats.averageFrameMs()
         << " ms a frame (worst " << stats.worstFrameMs() << ")";
    for (std::size_t i = 0; i < front::kStageCount; ++i) {
      const auto stage = static_cast<front::Stage>(i);
      line << ", " << front::stageName(stage) << " " << stats.averageMs(stage);
    }
    std::cerr << line.str() << '\n';
  }
  if (!o.screenshot.empty() && !shot) {
    std::cerr << "missions-window: the window closed before the screenshot\n";
    return 1;
  }
  return 0;
}
