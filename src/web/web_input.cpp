#include "web/web_input.h"

#include <emscripten/html5.h>

namespace web {

namespace {

constexpr const char* kCanvas = "#canvas";

WebInput& self(void* data) { return *static_cast<WebInput*>(data); }

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* data) {
  WebInput& input = self(data);
  const front::WindowView view = input.currentView();
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const auto x = static_cast<float>(t.targetX), y = static_cast<float>(t.targetY);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) input.fingerDown(t.identifier, x, y, view);
    if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) input.fingerMove(t.identifier, x, y, view);
    if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL)
      input.fingerUp(t.identifier, x, y, view);
  }
  return EM_TRUE;  // no scrolling, no zoom, no mouse events made up from the touches
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* data) {
  WebInput& input = self(data);
  const front::WindowView view = input.currentView();
  const auto x = static_cast<float>(e->targetX), y = static_cast<float>(e->targetY);
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    input.mouseMotion(x, y, static_cast<float>(e->movementX), static_cast<float>(e->movementY),
                      view);
    return EM_TRUE;
  }
  const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
  if (e->button == 0) input.mouseLeft(down, x, y, view);
  if (e->button == 1) input.mouseButton(front::MouseButton::Middle, down);
  if (e->button == 2) input.mouseButton(front::MouseButton::Right, down);
  return EM_TRUE;
}

EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void* data) {
  // One notch is about 100 pixels of scroll, or 3 lines.
  const double notches = e->deltaMode == DOM_DELTA_LINE ? -e->deltaY / 3 : -e->deltaY / 100;
  self(data).wheel(static_cast<float>(notches));
  return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
  self(data).key(e->code, type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat != 0);
  // The browser keeps F5 (reload), F11 (full screen) and F12 (its tools).
  const std::string_view code = e->code;
  return code != "F5" && code != "F11" && code != "F12";
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* data) {
  self(data).focusLost();
  return EM_FALSE;
}

// The browser let go of the pointer (Escape, another window): asked for again at the next
// press while the game still captures it.
EM_BOOL onLockChange(int, const EmscriptenPointerlockChangeEvent* e, void* data) {
  if (!e->isActive) self(data).lockLost();
  return EM_FALSE;
}

}  // namespace

WebInput::WebInput(platform::Engine& engine, std::function<front::WindowView()> view,
                   bool followFocus)
    : PlayerInput(engine), view_(std::move(view)) {
  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, onTouch);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, onTouch);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, onTouch);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, onTouch);
  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, onMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, onMouse);
  emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, onMouse);
  emscripten_set_wheel_callback(kCanvas, this, EM_TRUE, onWheel);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
  if (followFocus)
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onBlur);
  emscripten_set_pointerlockchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE,
                                            onLockChange);
}

WebInput::~WebInput() { emscripten_html5_remove_all_event_listeners(); }

void WebInput::followCapture() {
  const bool capture = wantsCapture();
  if (capture == locked_) return;
  locked_ = capture;
  // The browser grants the lock only inside a user's event; deferred, it is asked for at the
  // next one (the click that started play).
  if (capture)
    emscripten_request_pointerlock("#canvas", EM_TRUE);
  else
    emscripten_exit_pointerlock();
}

}  // namespace web
