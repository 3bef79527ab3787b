// The game in a browser: the engine set up exactly as for a headless run, over the content
// folder the page preloaded, drawn on a WebGL2 canvas that fills the screen at the device's
// pixel ratio, played by touch, mouse and keyboard, with the preference store kept in the
// browser's storage (docs/web.md).

#include <backends/imgui_impl_opengl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "app/platform_setup.h"
#include "front/gui_layout.h"
#include "front/imgui_session.h"
#include "front/overlays.h"
#include "front/screen_layout.h"
#include "platform/gui/gui_system.h"
#include "platform/level/content_scenes.h"
#include "platform/prefs/preference_store.h"
#include "web/shell.h"

namespace web {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kContent = "/content";
constexpr double kNoticeSeconds = 10;

double seconds() { return emscripten_get_now() / 1000.0; }

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  shell().setHidden(e->hidden != 0);
  return EM_FALSE;
}

void animationFrame() { shell().frame(seconds()); }

}  // namespace

Shell& shell() {
  static Shell one;
  return one;
}

void failOnPage(const std::string& message) {
  std::cerr << "missions: " << message << '\n';
  MAIN_THREAD_EM_ASM({ missionsPage.fail(UTF8ToString($0)); }, message.c_str());
}

// The game's GUI fitted to the canvas as it now is (the safe area the page reports left
// out), and how the canvas's points map to it.
front::WindowView Shell::view() const {
  const auto w = static_cast<float>(cssWidth_), h = static_cast<float>(cssHeight_);
  const front::ScreenLayout layout = front::ScreenLayout::forWindow(w, h, insets_);
  platform::GuiSystem& gui = platform::guiSystem(*engine_);
  front::fitGuiScreen(gui, layout);
  return {layout.width, layout.height,
          front::GuiScale(static_cast<float>(gui.immediate().screenWidth()),
                          static_cast<float>(gui.immediate().screenHeight()), layout.width,
                          layout.height),
          layout.insets};
}

// The canvas fills the page (its style says so); its drawing buffer follows the CSS size at
// the device's pixel ratio, through rotations and resizes.
void Shell::fitCanvas() {
  emscripten_get_element_css_size(kCanvas, &cssWidth_, &cssHeight_);
  cssWidth_ = std::max(cssWidth_, 1.0);
  cssHeight_ = std::max(cssHeight_, 1.0);
  pixelRatio_ = std::max(emscripten_get_device_pixel_ratio(), 0.5);
  const int w = static_cast<int>(std::lround(cssWidth_ * pixelRatio_));
  const int h = static_cast<int>(std::lround(cssHeight_ * pixelRatio_));
  // What a notch or the system's bars take from the edges: CSS's safe-area insets.
  insets_ = {static_cast<float>(MAIN_THREAD_EM_ASM_DOUBLE({ return missionsPage.inset(0); })),
             static_cast<float>(MAIN_THREAD_EM_ASM_DOUBLE({ return missionsPage.inset(1); })),
             static_cast<float>(MAIN_THREAD_EM_ASM_DOUBLE({ return missionsPage.inset(2); })),
             static_cast<float>(MAIN_THREAD_EM_ASM_DOUBLE({ return missionsPage.inset(3); }))};
  if (presenter_) presenter_->setInsets(insets_);
  int current[2] = {0, 0};
  emscripten_get_canvas_element_size(kCanvas, &current[0], &current[1]);
  if (current[0] != w || current[1] != h) emscripten_set_canvas_element_size(kCanvas, w, h);
}

bool Shell::start() {
  auto& registry = platform::ClassRegistry::instance();
  app::registerAllClasses(registry);
  platform::level::LevelError levelError;
  auto folder = platform::level::ContentFolder::open(kContent, &levelError);
  if (!folder) {
    failOnPage("the game's content is damaged: " + levelError.toString());
    return false;
  }
  const std::string scene = folder->buildList().empty() ? "" : folder->buildList().front();
  const std::filesystem::path textures = folder->root() / "textures";

  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.antialias = EM_TRUE;
  // The browser test's screenshots read the last frame drawn.
  attributes.preserveDrawingBuffer = MAIN_THREAD_EM_ASM_INT({ return missionsPage.testing; }) != 0;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context(kCanvas, &attributes);
  if (gl <= 0 || emscripten_webgl_make_context_current(gl) != EMSCRIPTEN_RESULT_SUCCESS) {
    failOnPage("this browser has no WebGL2");
    return false;
  }

  platform::EngineConfig config;
  config.prefs = app::openPreferenceFile(kPreferenceFile, std::cerr);
  if (!config.prefs) config.prefs = platform::PreferenceStore::inMemory();
  engine_ = std::make_unique<platform::Engine>(std::move(config));
  engine_->log().addListener([](const platform::LogLine& line) {
    std::cout << "[" << line.frame << " " << line.time << "s] " << line.text << '\n';
  });
  engine_->setSceneSource(
      std::make_shared<platform::level::ContentScenes>(std::move(*folder), engine_->registry()));
  // The game lays its GUI out on the screen headless runs use; the canvas stretches it. Pages
  // the link check passes open in a new tab.
  app::installPlatform(*engine_, {1280, 720}, "", {}, [](const std::string& url) {
    MAIN_THREAD_EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
  });

  static front::ImGuiSession imgui;
  fitCanvas();
  fonts_.emplace();
  try {
    presenter_.emplace(textures, *fonts_, false,
                       [](const std::string& line) { std::cerr << "missions: " << line << '\n'; });
  } catch (const std::exception& e) {
    failOnPage(std::string("the graphics cannot start: ") + e.what());
    return false;
  }
  engine_->observer().phaseBegan = [this](platform::FramePhase p) {
    stats_.engineMark(p, seconds());
  };
  // The browser test steps the frames itself, and its screenshots move the page's focus.
  const bool testing = MAIN_THREAD_EM_ASM_INT({ return missionsPage.testing; }) != 0;
  input_ = std::make_unique<WebInput>(
      *engine_, [this] { return view(); }, !testing);
  storage_ = std::make_unique<WebStorage>(engine_->prefs());
  if (!testing) emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
  // Web Audio through emscripten's OpenAL; a browser without it plays on silent.
  std::string noSound;
  sound_ = front::SoundOutput::open(*engine_, &noSound);
  if (!sound_) std::cerr << "missions: " << noSound << "; playing without sound\n";

  std::string error;
  if (!engine_->loadSceneNow(scene, &error)) {
    failOnPage("the game's content is damaged: " + error);
    return false;
  }
  return true;
}

void Shell::setHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  if (!hidden) {
    lastStart_ = -1;  // the time away is not game time
    return;
  }
  // Fingers and keys let go meanwhile would stay held; a level being played pauses, as a
  // phone game does when the player switches away.
  input_->focusLost();
  if (input_->playing() && engine_->timeScale() > 0) {
    input_->key("Escape", true);
    input_->key("Escape", false);
    frame(seconds(), front::FramePacer::kPeriod);
  }
}

void Shell::frame(double now, std::optional<double> fixedSeconds, bool draw) {
  if (hidden_ && !fixedSeconds) return;
  const double measured = fixedSeconds     ? *fixedSeconds
                          : lastStart_ < 0 ? front::FramePacer::kPeriod
                                           : now - lastStart_;
  lastStart_ = now;
  fitCanvas();
  const front::WindowView v = view();

  platform::GuiSystem& gui = platform::guiSystem(*engine_);
  if (input_->toggled(front::WindowKey::DebugShapes))
    gui.debugDraw().setEnabled(!gui.debugDraw().enabled());
  if (input_->toggled(front::WindowKey::Stats)) showStats_ = !showStats_;
  if (input_->toggled(front::WindowKey::Help)) showHelp_ = !showHelp_;

  input_->beforeFrame(static_cast<float>(measured));
  engine_->runFrame(fixedSeconds ? *fixedSeconds : pacer_.gameSeconds(measured));
  input_->afterFrame();
  input_->followCapture();
  storage_->afterFrame();
  if (auto problem = storage_->takeProblem()) {
    notice_ = "Your progress cannot be kept in this browser: " + *problem + ". The game plays on.";
    noticeUntil_ = now + kNoticeSeconds;
  }
  if (!draw) return;

  double mark = seconds();
  presenter_->chooseView(*engine_, static_cast<float>(measured));
  presenter_->drawScene(*engine_, static_cast<int>(std::lround(cssWidth_ * pixelRatio_)),
                        static_cast<int>(std::lround(cssHeight_ * pixelRatio_)), now);
  stats_.add(front::Stage::DrawScene, seconds() - mark);
  mark = seconds();

  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(v.width, v.height);
  io.DisplayFramebufferScale =
      ImVec2(static_cast<float>(pixelRatio_), static_cast<float>(pixelRatio_));
  io.DeltaTime = static_cast<float>(std::max(measured, 1e-4));
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  front::ScreenExtras extras;
  extras.help = showHelp_;
  extras.stats = showStats_ ? &stats_ : nullptr;
  extras.swapWaits = true;  // the browser paces frames to the display
  extras.captured = input_->wantsCapture();
  presenter_->drawScreen(*engine_, *input_, v.width, v.height, now, extras);
  if (now < noticeUntil_)
    front::drawNotice({ImGui::GetForegroundDrawList(), &*fonts_, v.width, v.height,
                       input_->mouseX(), input_->mouseY(), now, v.insets},
                      notice_);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  stats_.add(front::Stage::DrawGui, seconds() - mark);
  stats_.endFrame(measured);
}

}  // namespace web

int main() {
  if (!web::shell().start()) return 1;
  MAIN_THREAD_EM_ASM({ missionsPage.started(); });
  // The browser test steps the frames itself.
  if (!MAIN_THREAD_EM_ASM_INT({ return missionsPage.testing; }))
    emscripten_set_main_loop(web::animationFrame, 0, false);
  return 0;
}
