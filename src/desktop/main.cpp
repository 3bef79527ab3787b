// `missions-window`: the game in a desktop window. The engine is set up exactly as for a
// headless run; the window drives its frames on real time at a steady 60 a second, draws the
// scene from its main camera with OpenGL and a depth buffer, the game's GUI, the
// phone-style controls and the services' screens with Dear ImGui, and feeds keyboard, mouse
// and touch to the touch-input layer. With `--script` it plays an input script instead, as
// `missions run` does (the fixed frame clock, the same steps and timeline), showing each
// frame at the same 60 a second. With `--edit`, a designer's play mode (F2) runs over live
// play (front/play_mode): the shell only hands it the flag, the keys and the frame.

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <fcntl.h>
#include <imgui.h>
#include <unistd.h>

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
#include "app/scripted_run.h"
#include "desktop/desktop_input.h"
#include "desktop/pushed_events.h"
#include "desktop/sdl_window.h"
#include "front/frame_presenter.h"
#include "front/frame_timing.h"
#include "front/gui_layout.h"
#include "front/play_mode/play_mode.h"
#include "front/play_mode/play_mode_panels.h"
#include "front/screen_layout.h"
#include "front/sound_output.h"
#include "platform/core/engine.h"
#include "platform/gui/gui_system.h"
#include "platform/level/content_scenes.h"
#include "platform/prefs/preference_store.h"
#include "platform/services/web_links.h"

namespace {

struct Options {
  std::string content = "content";
  std::string scene;
  std::string prefs;
  std::string size = "1280x720";
  std::int64_t frames = 0;  // 0: until the window closes or the game quits
  std::string screenshot;
  std::vector<std::string> clicks, keys, texts;
  bool edit = false;
  std::string timeline, record;
  std::string script;
  std::uint64_t seed = 1;
  bool unpaced = false;
  std::string safeArea;
  front::Insets insets;
  bool debug = false;
  bool stats = false;
  bool thirdPerson = false;
};

// Sound libraries write their own lines to stderr while they look for a device (ALSA's
// "cannot find card"); without a sound card that is a screenful for one fact, which the window
// says itself in one line.
template <class F>
auto withoutLibraryChatter(F&& f) {
  std::fflush(stderr);
  const int saved = ::dup(2);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null >= 0) ::dup2(null, 2);
  auto result = f();
  if (saved >= 0) {
    ::dup2(saved, 2);
    ::close(saved);
  }
  if (null >= 0) ::close(null);
  return result;
}

using Clock = std::chrono::steady_clock;
// Uses the steady clock, so a change of the system time cannot produce a negative or jumping frame
// time.
double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The window, its fonts and what draws into it, for either way of running.
struct Screen {
  desktop::Window window;
  std::optional<front::Fonts> fonts;
  std::optional<front::FramePresenter> presenter;
  front::FrameStats stats;
  Clock::time_point started = Clock::now();
  bool showStats = false, showHelp = false, captured = false;

  bool open(int width, int height, const std::string& title, const std::filesystem::path& textures,
            const Options& o) {
    if (!window.open(width, height, title)) return false;
    fonts.emplace();
    try {
      presenter.emplace(textures, *fonts, o.thirdPerson, [](const std::string& line) {
        std::cerr << "missions-window: " << line << '\n';
      });
    } catch (const std::exception& e) {
      std::cerr << "missions-window: " << e.what() << '\n';
      return false;
    }
    presenter->setInsets(o.insets);
    return true;
  }

  front::ScreenLayout layout() const {
    int winW = 0, winH = 0;
    window.size(winW, winH);
    return presenter->screen(static_cast<float>(winW), static_cast<float>(winH));
  }

  double now() const { return secondsSince(started); }

  // The engine's stages timed by the window's clock from the marks the engine gives.
  void timeEngine(platform::Engine& engine) {
    engine.observer().phaseBegan = [this](platform::FramePhase p) { stats.engineMark(p, now()); };
  }

  // Draws the frame just run: the view flown over `viewSeconds` where nobody plays; the play
  // mode's selection and panels over it when it runs.
  void draw(platform::Engine& engine, const front::PlayerInput& input, float viewSeconds,
            bool swapWaits, front::PlayMode* playMode = nullptr,
            front::PlayModePanels* panels = nullptr) {
    int winW = 0, winH = 0, drawW = 0, drawH = 0;
    window.size(winW, winH);
    window.drawableSize(drawW, drawH);
    const auto w = static_cast<float>(winW), h = static_cast<float>(winH);
    double mark = now();
    const front::Camera& camera = presenter->chooseView(engine, viewSeconds);
    if (playMode) playMode->afterFrame(camera, w, h);
    if (const bool capture = input.wantsCapture(); capture != captured) {
      SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE);
      captured = capture;
    }
    double t = now();
    stats.add(front::Stage::Camera, t - mark);
    mark = t;

    presenter->drawScene(engine, drawW, drawH, mark,
                         playMode ? &playMode->selectionShapes() : nullptr);
    t = now();
    stats.add(front::Stage::DrawScene, t - mark);
    mark = t;

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    front::ScreenExtras extras;
    extras.help = showHelp;
    extras.stats = showStats ? &stats : nullptr;
    extras.swapWaits = swapWaits;
    extras.captured = captured;
    extras.playModePanels = playMode && playMode->panelsShown();
    extras.playMode = playMode != nullptr;
    presenter->drawScreen(engine, input, w, h, mark, extras);
    if (panels) panels->draw(w, h);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    stats.add(front::Stage::DrawGui, now() - mark);
  }

  // Shows the frame drawn and waits out the rest of its 1/60 s (none when `unpaced`).
  void present(front::FramePacer& pacer, bool unpaced, double measured) {
    const double mark = now();
    SDL_GL_SwapWindow(window.sdl());
    const double t = now();
    const double sleep = unpaced ? 0 : pacer.sleepAfterSwap(t, t - mark);
    if (sleep > 0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
    stats.add(front::Stage::Present, now() - mark);
    stats.endFrame(measured);
  }

  void printStats() const {
    // What the F3 panel showed last, for a run without anyone watching.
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
};

// The window's own keys: the help, the frame costs and the debug shapes.
void windowKeys(front::PlayerInput& input, platform::GuiSystem& gui, Screen& screen) {
  if (input.toggled(front::WindowKey::DebugShapes))
    gui.debugDraw().setEnabled(!gui.debugDraw().enabled());
  if (input.toggled(front::WindowKey::Stats)) screen.showStats = !screen.showStats;
  if (input.toggled(front::WindowKey::Help)) screen.showHelp = !screen.showHelp;
}

// The game's GUI laid out on the window as it now is, and how the window's points map to it.
front::WindowView windowView(const Screen& screen, platform::GuiSystem& gui) {
  const front::ScreenLayout layout = screen.layout();
  front::fitGuiScreen(gui, layout);
  return {layout.width, layout.height,
          front::GuiScale(static_cast<float>(gui.immediate().screenWidth()),
                          static_cast<float>(gui.immediate().screenHeight()), layout.width,
                          layout.height),
          layout.insets};
}

// Played by a person: real time, the person's keys, mouse and fingers.
int playLive(const Options& o, int width, int height, const desktop::PushedEvents& pushed) {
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
  auto scenes =
      std::make_shared<platform::level::ContentScenes>(std::move(*folder), engine.registry());
  engine.setSceneSource(scenes);
  // The game lays its GUI out on the window (guiScreenFor; fitted again every frame). Pages
  // open in the system browser once the link check has passed them; a page the game ships
  // opens as its file.
  const std::filesystem::path contentRoot = std::filesystem::absolute(textures.parent_path());
  const app::PlatformSetup setup =
      app::installPlatform(engine, {1280, 720}, "", {}, [contentRoot](const std::string& url) {
        const std::string address =
            platform::isShippedPageAddress(url)
                ? "file://" + platform::shippedPageFile(contentRoot, url).string()
                : url;
        if (SDL_OpenURL(address.c_str()) != 0)
          std::cerr << "missions-window: open " << address << '\n';
      });
  platform::GuiSystem& gui = platform::guiSystem(engine);
  gui.debugDraw().setEnabled(o.debug);

  Screen screen;
  screen.showStats = o.stats;
  if (!screen.open(width, height, "missions — " + scene, textures, o)) return 1;
  desktop::DesktopInput input(engine);
  std::string noSound;
  const std::unique_ptr<front::SoundOutput> sound =
      withoutLibraryChatter([&] { return front::SoundOutput::open(engine, &noSound); });
  if (!sound) std::cerr << "missions-window: " << noSound << "; playing without sound\n";
  front::FramePacer pacer(screen.window.vsync());
  screen.timeEngine(engine);
  // Made before the first scene loads, so that its timeline and recording start with the run.
  std::optional<front::PlayMode> playMode;
  std::optional<front::PlayModePanels> panels;
  if (o.edit) {
    front::PlayModeOptions edit;
    edit.content = o.content;
    edit.timelineFile = o.timeline;
    edit.recordFile = o.record;
    edit.look = setup.screenHooks().look;
    edit.say = [](const std::string& line) { std::cerr << line << '\n'; };
    playMode.emplace(engine, *scenes, input, std::move(edit));
    panels.emplace(*playMode);
  }

  std::string error;
  if (!engine.loadSceneNow(scene, &error)) {
    std::cerr << "missions-window: " << error << '\n';
    return 2;
  }

  double lastStart = -1;
  std::int64_t frame = 0;
  bool shot = false;
  for (;;) {
    const double start = screen.now();
    const double measured = lastStart < 0 ? front::FramePacer::kPeriod : start - lastStart;
    lastStart = start;
    ++frame;

    const front::WindowView view = windowView(screen, gui);
    pushed.push(screen.window.sdl(), frame);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      ImGui_ImplSDL2_ProcessEvent(&event);
      input.handle(event, view);
    }
    if (input.quit()) break;
    windowKeys(input, gui, screen);

    // The play mode runs the game on the fixed clock, so that its recording replays exactly.
    if (playMode) playMode->beforeFrame(start);
    input.beforeFrame(static_cast<float>(measured));
    engine.runFrame(playMode ? front::PlayMode::kFrameSeconds : pacer.gameSeconds(measured));
    input.afterFrame();

    screen.draw(engine, input, static_cast<float>(measured), pacer.swapWaits(),
                playMode ? &*playMode : nullptr, panels ? &*panels : nullptr);
    const bool done = (o.frames && frame >= o.frames) || engine.application().quitRequested();
    if (done && !o.screenshot.empty()) {
      if (!screen.window.screenshot(o.screenshot)) {
        std::cerr << "missions-window: could not write " << o.screenshot << '\n';
        return 1;
      }
      shot = true;
    }
    screen.present(pacer, false, measured);
    if (done) break;
  }
  if (playMode) playMode->finish();
  if (o.stats) screen.printStats();
  if (!o.screenshot.empty() && !shot) {
    std::cerr << "missions-window: the window closed before the screenshot\n";
    return 1;
  }
  return 0;
}

// Played by an input script on the fixed frame clock, as `missions run` plays it, its
// timeline on stdout; each frame is shown at the window's pace. The script's screenshot
// steps read the frame drawn last, before it is swapped out.
int playScript(const Options& o, int width, int height) {
  app::RunOptions run;
  run.content = o.content;
  run.scene = o.scene;
  run.script = o.script;
  run.seed = o.seed;
  run.prefs = o.prefs;  // empty: a fresh store in memory, as headless runs have
  if (o.frames) run.frames = o.frames;
  // The game's screen is the window's from the first frame, as `missions run --screen` sets.
  const front::GuiScreen guiScreen = front::guiScreenFor(front::ScreenLayout::forWindow(
      static_cast<float>(width), static_cast<float>(height), o.insets));
  run.screenWidth = guiScreen.width;
  run.screenHeight = guiScreen.height;
  std::unique_ptr<app::ScriptedRun> scripted = app::ScriptedRun::open(run, std::cout, std::cerr);
  if (!scripted || !scripted->start()) return 2;
  platform::Engine& engine = scripted->engine();
  platform::GuiSystem& gui = platform::guiSystem(engine);
  gui.debugDraw().setEnabled(o.debug);

  const auto* scenes = dynamic_cast<const platform::level::ContentScenes*>(engine.sceneSource());
  const std::filesystem::path textures =
      scenes ? scenes->folder().root() / "textures" : std::filesystem::path();
  Screen screen;
  screen.showStats = o.stats;
  if (!screen.open(width, height, "missions — " + o.script, textures, o)) return 1;
  // Only drawn from: the script's input source replaces this one's.
  desktop::DesktopInput input(engine);
  std::string noSound;
  const std::unique_ptr<front::SoundOutput> sound =
      withoutLibraryChatter([&] { return front::SoundOutput::open(engine, &noSound); });
  if (!sound) std::cerr << "missions-window: " << noSound << "; playing without sound\n";
  front::FramePacer pacer(screen.window.vsync());
  screen.timeEngine(engine);
  scripted->play([&screen](const std::string& file, std::string* error) {
    if (screen.window.screenshot(file)) return true;
    *error = "could not write " + file;
    return false;
  });

  windowView(screen, gui);
  const auto frameSeconds = static_cast<float>(scripted->frameSeconds());
  screen.draw(engine, input, frameSeconds, pacer.swapWaits());
  double lastStart = screen.now();
  bool closed = false;
  while (scripted->beforeFrame()) {
    const double start = screen.now();
    screen.present(pacer, o.unpaced, start - lastStart);
    lastStart = start;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      ImGui_ImplSDL2_ProcessEvent(&event);
      closed = closed || event.type == SDL_QUIT;
    }
    if (closed) break;
    windowView(screen, gui);
    scripted->runFrame();
    screen.draw(engine, input, frameSeconds, pacer.swapWaits());
  }
  // The last frame is still the one drawn: "at end" screenshots and --screenshot take it.
  const int code = scripted->finish();
  if (!o.screenshot.empty() && !closed && !screen.window.screenshot(o.screenshot)) {
    std::cerr << "missions-window: could not write " << o.screenshot << '\n';
    return 1;
  }
  SDL_GL_SwapWindow(screen.window.sdl());
  if (o.stats) screen.printStats();
  if (closed) std::cerr << "missions-window: the window was closed before the script ended\n";
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  auto& registry = platform::ClassRegistry::instance();
  app::registerAllClasses(registry);

  Options o;
  CLI::App cli{"missions-window: play a content folder in a desktop window"};
  cli.add_option("--content", o.content, "Content folder")->capture_default_str();
  cli.add_option("--scene", o.scene, "First scene (default: the first of the build list)");
  cli.add_option("--prefs", o.prefs,
                 "Preference file (default: the user's data folder; with --script, a fresh "
                 "store in memory)");
  cli.add_option("--size", o.size, "Window size in pixels, WxH")->capture_default_str();
  cli.add_option("--frames", o.frames, "Stop after this many frames")
      ->check(CLI::Range(std::int64_t{1}, std::int64_t{1} << 40));
  auto* scriptOpt = cli.add_option(
      "--script", o.script,
      "Play this input script on the fixed frame clock, as `missions run` does, printing the "
      "timeline");
  cli.add_option("--screenshot", o.screenshot, "Write the last frame to this PNG file");
  cli.add_option("--click", o.clicks,
                 "FRAME:X,Y: a left click at window coordinates before that frame (repeatable)")
      ->excludes(scriptOpt);
  cli.add_option("--key", o.keys,
                 "FRAME:KEY[:FRAMES]: a key (SDL's name: Return, F2, S, Left Ctrl) held from that "
                 "frame for FRAMES frames, 1 unless given (repeatable)")
      ->excludes(scriptOpt);
  cli.add_option("--text", o.texts, "FRAME:TEXT: text typed before that frame (repeatable)")
      ->excludes(scriptOpt);
  auto* editOpt = cli.add_flag("--edit", o.edit,
                               "The designer's play mode: panels on F2, hot reload, F5 restarts; "
                               "the game on the fixed frame clock")
                      ->excludes(scriptOpt);
  cli.add_option("--timeline", o.timeline, "With --edit: write the run's timeline to this file")
      ->needs(editOpt);
  cli.add_option("--record", o.record,
                 "With --edit: write the run's input as a script to this file at the end")
      ->needs(editOpt);
  cli.add_option("--seed", o.seed, "Random seed of a scripted run")
      ->capture_default_str()
      ->needs(scriptOpt);
  cli.add_flag("--unpaced", o.unpaced,
               "With --script: show frames as fast as they draw instead of 60 a second")
      ->needs(scriptOpt);
  cli.add_option("--safe-area", o.safeArea,
                 "L,T,R,B: pixels a phone's notch or bars take from each edge (default none)");
  cli.add_flag("--debug", o.debug, "Start with the debug shapes on (F4 toggles them)");
  cli.add_flag("--stats", o.stats,
               "Start with the frame costs shown (F3 toggles them), and print them at the end");
  cli.add_flag("--third-person", o.thirdPerson,
               "Start behind the player (\"Camera\" switches) while no camera controller is there");
  CLI11_PARSE(cli, argc, argv);
  if (!o.screenshot.empty() && !o.frames && o.script.empty()) {
    std::cerr << "missions-window: --screenshot needs --frames or --script\n";
    return 2;
  }

  int width = 0, height = 0;
  if (!app::parseScreenSize(o.size, width, height)) {
    std::cerr << "missions-window: --size expects WIDTHxHEIGHT (like 1280x720), found \"" << o.size
              << "\"\n";
    return 2;
  }
  if (!o.safeArea.empty() && !front::parseInsets(o.safeArea.c_str(), o.insets)) {
    std::cerr << "missions-window: --safe-area expects L,T,R,B in pixels (like 0,40,0,20), found \""
              << o.safeArea << "\"\n";
    return 2;
  }
  if (!o.script.empty()) return playScript(o, width, height);
  desktop::PushedEvents pushed;
  for (const std::string& text : o.clicks) {
    if (!pushed.addClick(text)) {
      std::cerr << "missions-window: --click expects FRAME:X,Y (like 30:640,500), found \"" << text
                << "\"\n";
      return 2;
    }
  }
  for (const std::string& text : o.keys) {
    if (!pushed.addKey(text)) {
      std::cerr << "missions-window: --key expects FRAME:KEY[:FRAMES] (like 30:Return), found \""
                << text << "\"\n";
      return 2;
    }
  }
  for (const std::string& text : o.texts) {
    if (!pushed.addText(text)) {
      std::cerr << "missions-window: --text expects FRAME:TEXT, found \"" << text << "\"\n";
      return 2;
    }
  }
  return playLive(o, width, height, pushed);
}
