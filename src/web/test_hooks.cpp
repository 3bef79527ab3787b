// What the browser test (tests/web/browser_test.mjs) reaches in the page opened with
// "?test": frames one at a time on a fixed 1/60 s, the screen's state (scene, what the
// consent dialog and the game's buttons cover on the canvas, a preference), and the bot of
// `missions autoplay` playing by touch: before each frame it looks and decides as in a
// headless run, and the finger events that carry its inputs out are handed to the test,
// which sends them to the page as touch events. The bot's own hands never reach the engine.

#include <emscripten.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bot/autoplay.h"
#include "front/gui_layout.h"
#include "front/overlay_layout.h"
#include "front/touch_gestures.h"
#include "kit/input_names.h"
#include "platform/gui/gui_system.h"
#include "platform/prefs/preference_store.h"
#include "platform/services/ads.h"
#include "platform/services/consent_dialog.h"
#include "web/shell.h"

namespace {

struct TestState {
  std::uint64_t frames = 0;
  std::unique_ptr<bot::Autoplay> bot;
  std::vector<std::string> botLines;
  front::TouchGestures gestures;
  std::string reply;  // the last answer handed to JavaScript
};

TestState& test() {
  static TestState state;
  return state;
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      out += ' ';
      continue;
    }
    out += c;
  }
  return out + '"';
}

std::string rectJson(const platform::Rect& r) {
  std::ostringstream out;
  out << "{\"x\":" << r.x << ",\"y\":" << r.y << ",\"width\":" << r.width
      << ",\"height\":" << r.height << "}";
  return out.str();
}

const char* answer(std::string text) {
  test().reply = std::move(text);
  return test().reply.c_str();
}

}  // namespace

extern "C" {

// One frame of 1/60 s, drawn or not.
EMSCRIPTEN_KEEPALIVE void missions_test_frame(int draw) {
  TestState& t = test();
  ++t.frames;
  web::shell().frame(static_cast<double>(t.frames) / 60.0, 1.0 / 60.0, draw != 0);
}

// The screen as JSON: the scene, whether the game runs, the consent dialog's Accept button
// and the retained controls on screen, in canvas CSS pixels.
EMSCRIPTEN_KEEPALIVE const char* missions_test_state() {
  web::Shell& shell = web::shell();
  platform::Engine& engine = shell.engine();
  const front::WindowView view = shell.view();
  std::ostringstream out;
  out << "{\"scene\":" << quoted(engine.sceneName()) << ",\"timeScale\":" << engine.timeScale()
      << ",\"frames\":" << test().frames;
  auto* consent = platform::findConsentDialog(engine);
  auto* ads = platform::findAds(engine);
  out << ",\"consent\":" << (consent && consent->dialog() ? "true" : "false");
  out << ",\"storageBusy\":" << (web::WebStorage::busy() ? "true" : "false");
  out << ",\"ad\":" << (ads && ads->onScreen() ? "true" : "false");
  out << ",\"accept\":"
      << rectJson(front::ConsentLayout::forWindow(view.width, view.height).accept);
  out << ",\"controls\":[";
  bool first = true;
  for (const platform::UiElement& e : front::visibleUi(platform::guiSystem(engine))) {
    if (e.objectPath.empty()) continue;
    out << (first ? "" : ",") << "{\"path\":" << quoted(e.objectPath)
        << ",\"text\":" << quoted(e.text) << ",\"interactable\":" << (e.interactable ? 1 : 0)
        << ",\"rect\":" << rectJson(view.gui.toWindow(e.rect)) << "}";
    first = false;
  }
  out << "]}";
  return answer(out.str());
}

// An integer preference, or `otherwise` when the store has none.
EMSCRIPTEN_KEEPALIVE int missions_test_pref(const char* key, int otherwise) {
  return web::shell().engine().prefs().getInt(key, otherwise);
}

// Sets an integer preference, committed at the end of the next frame (the storage test).
EMSCRIPTEN_KEEPALIVE void missions_test_set_pref(const char* key, int value) {
  web::shell().engine().prefs().setInt(key, value);
}

// The bot takes over from here (the test has accepted the terms and pressed Play).
EMSCRIPTEN_KEEPALIVE void missions_test_bot_start() {
  TestState& t = test();
  platform::Engine& engine = web::shell().engine();
  bot::AutoplayOptions options;
  t.bot = std::make_unique<bot::Autoplay>(
      engine, options, [&t](const std::string& line) { t.botLines.push_back(line); });
  web::shell().input().takeInput();
  t.bot->sceneLoaded(engine.sceneName());
  engine.observer().sceneLoaded = [&t](const std::string& scene, int) {
    if (t.bot) t.bot->sceneLoaded(scene);
  };
}

// The bot looks and decides for the next frame: the finger events that carry it out, what
// no finger can do, and its level records so far, as JSON.
EMSCRIPTEN_KEEPALIVE const char* missions_test_bot_plan() {
  TestState& t = test();
  if (!t.bot) return answer("{\"error\":\"the bot has not started\"}");
  web::Shell& shell = web::shell();
  // An ad or the terms dialog in front takes every touch: the bot waits for it to go, as a
  // player does (headless, its hands reach the game's GUI past them).
  const bool waits = shell.input().overlayUp();
  const bool playing = waits || t.bot->beforeFrame();
  platform::InputChanges wanted;
  if (!waits) t.bot->hands().poll(t.frames, 0, wanted);
  std::vector<std::string> undone;
  const std::vector<front::FingerEvent> events =
      t.gestures.plan(shell.engine(), wanted, shell.view(), &undone);
  std::ostringstream out;
  // What the last frame read, beside what the bot now asks for, to see a touch go astray.
  const platform::Input& read = shell.engine().input();
  out << "{\"read\":[" << read.axis(kit::kMoveXAxis) << "," << read.axis(kit::kMoveYAxis) << ","
      << read.axis(kit::kLookXAxis) << "," << read.axis(kit::kLookYAxis) << "],\"asked\":{";
  bool firstAxis = true;
  for (const auto& [name, value] : wanted.axes) {
    out << (firstAxis ? "" : ",") << quoted(name) << ":" << value;
    firstAxis = false;
  }
  out << "},\"scene\":" << quoted(shell.engine().sceneName())
      << ",\"overlay\":" << (waits ? "true" : "false")
      << ",\"playing\":" << (playing ? "true" : "false") << ",\"events\":[";
  for (std::size_t i = 0; i < events.size(); ++i) {
    const front::FingerEvent& e = events[i];
    const char* kind = e.kind == front::FingerEvent::Kind::Down   ? "down"
                       : e.kind == front::FingerEvent::Kind::Move ? "move"
                                                                  : "up";
    out << (i ? "," : "") << "{\"kind\":\"" << kind << "\",\"finger\":" << e.finger
        << ",\"x\":" << e.x << ",\"y\":" << e.y << "}";
  }
  out << "],\"undone\":[";
  for (std::size_t i = 0; i < undone.size(); ++i) out << (i ? "," : "") << quoted(undone[i]);
  out << "],\"levels\":[";
  const auto& levels = t.bot->levels();
  for (std::size_t i = 0; i < levels.size(); ++i)
    out << (i ? "," : "") << "{\"scene\":" << quoted(levels[i].scene)
        << ",\"result\":" << quoted(bot::resultName(levels[i].result))
        << ",\"reason\":" << quoted(levels[i].reason) << "}";
  out << "],\"said\":[";
  for (std::size_t i = 0; i < t.botLines.size(); ++i)
    out << (i ? "," : "") << quoted(t.botLines[i]);
  t.botLines.clear();
  out << "]}";
  return answer(out.str());
}

}  // extern "C"
