/*
 * Translates SDL events into calls on the PlayerInput base class. Keys pass through keyCode first
 * and are dropped when it has no name for them. Mouse positions go on as SDL gives them, while
 * finger positions are scaled up to the size of the view. Mouse events that SDL makes out of
 * touches are skipped, so a touch is not counted twice.
 */
#include "desktop/desktop_input.h"

#include <SDL.h>

namespace desktop {

std::string_view keyCode(int scancode) {
  struct Name {
    SDL_Scancode code;
    std::string_view name;
  };
  // Static, and made of string literals, so the view returned stays valid after the call.
  static constexpr Name kNames[] = {
      {SDL_SCANCODE_W, "KeyW"},
      {SDL_SCANCODE_A, "KeyA"},
      {SDL_SCANCODE_S, "KeyS"},
      {SDL_SCANCODE_D, "KeyD"},
      {SDL_SCANCODE_E, "KeyE"},
      {SDL_SCANCODE_C, "KeyC"},
      {SDL_SCANCODE_Z, "KeyZ"},
      {SDL_SCANCODE_Q, "KeyQ"},
      {SDL_SCANCODE_T, "KeyT"},
      {SDL_SCANCODE_V, "KeyV"},
      {SDL_SCANCODE_G, "KeyG"},
      {SDL_SCANCODE_F, "KeyF"},
      {SDL_SCANCODE_R, "KeyR"},
      {SDL_SCANCODE_B, "KeyB"},
      {SDL_SCANCODE_P, "KeyP"},
      {SDL_SCANCODE_1, "Digit1"},
      {SDL_SCANCODE_SPACE, "Space"},
      {SDL_SCANCODE_LCTRL, "ControlLeft"},
      {SDL_SCANCODE_RCTRL, "ControlRight"},
      {SDL_SCANCODE_Y, "KeyY"},
      {SDL_SCANCODE_LSHIFT, "ShiftLeft"},
      {SDL_SCANCODE_ESCAPE, "Escape"},
      {SDL_SCANCODE_TAB, "Tab"},
      {SDL_SCANCODE_RETURN, "Enter"},
      {SDL_SCANCODE_KP_ENTER, "NumpadEnter"},
      {SDL_SCANCODE_UP, "ArrowUp"},
      {SDL_SCANCODE_DOWN, "ArrowDown"},
      {SDL_SCANCODE_LEFT, "ArrowLeft"},
      {SDL_SCANCODE_RIGHT, "ArrowRight"},
      {SDL_SCANCODE_F1, "F1"},
      {SDL_SCANCODE_F2, "F2"},
      {SDL_SCANCODE_F3, "F3"},
      {SDL_SCANCODE_F4, "F4"},
      {SDL_SCANCODE_F5, "F5"},
  };
  for (const Name& n : kNames)
    if (n.code == scancode) return n.name;
  // The empty name is what tells handle to ignore the key.
  return {};
}

void DesktopInput::handle(const SDL_Event& event, const front::WindowView& view) {
  switch (event.type) {
    case SDL_QUIT:
      requestQuit();
      break;
    case SDL_WINDOWEVENT:
      // SDL usually follows the closing of the last window with SDL_QUIT, so requestQuit can be
      // called twice for one closing.
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) requestQuit();
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focusLost();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // The scancode stands for the key's place, not its letter: on a French keyboard the key
      // marked Z still gives KeyW. A key held down arrives as further SDL_KEYDOWN events with
      // repeat set, and the flag is passed on so that they can be told from a fresh press.
      if (std::string_view code = keyCode(event.key.keysym.scancode); !code.empty())
        key(code, event.type == SDL_KEYDOWN, event.key.repeat != 0);
      break;
    case SDL_MOUSEMOTION:
      // Touches arrive as fingers; SDL's copies of them as mouse events are left out.
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      // Both the position and the relative motion are passed, since the relative part still tells
      // of movement when the pointer itself is held in place.
      mouseMotion(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y),
                  static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel),
                  view);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      if (event.button.button == SDL_BUTTON_RIGHT) mouseButton(front::MouseButton::Right, down);
      if (event.button.button == SDL_BUTTON_MIDDLE) mouseButton(front::MouseButton::Middle, down);
      // The left button takes its position along, while the right and middle ones report just down
      // or up.
      if (event.button.button == SDL_BUTTON_LEFT)
        mouseLeft(down, static_cast<float>(event.button.x), static_cast<float>(event.button.y),
                  view);
      break;
    }
    case SDL_MOUSEWHEEL:
      // preciseY keeps the fractions of a step that touchpads and smooth wheels send.
      if (event.wheel.which != SDL_TOUCH_MOUSEID) wheel(event.wheel.preciseY);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window: 0.25 across a view 1280 wide
      // becomes 320.
      const float x = event.tfinger.x * view.width, y = event.tfinger.y * view.height;
      // The id stays the same from down to up, which keeps several fingers apart.
      const auto id = static_cast<long long>(event.tfinger.fingerId);
      if (event.type == SDL_FINGERDOWN) fingerDown(id, x, y, view);
      if (event.type == SDL_FINGERMOTION) fingerMove(id, x, y, view);
      if (event.type == SDL_FINGERUP) fingerUp(id, x, y, view);
      break;
    }
    default:
      break;
  }
}

}  // namespace desktop
