/*
 * Turns command-line texts into a list of events tied to frame numbers, then feeds the ones due
 * into SDL's queue. The add methods parse and check one text each and append only when all of it
 * is valid, so a false return leaves the list as it was. push() goes through the whole list for
 * the frame it is given and removes nothing, so it must be called once per frame, before the queue
 * is polled.
 */
#include "desktop/pushed_events.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace desktop {

namespace {

// "FRAME:rest": the frame (1 or more) and what follows the colon.
std::optional<std::pair<std::int64_t, std::string>> framed(const std::string& text) {
  // Splitting at the first colon lets the rest hold colons of its own, as typed text or a key's
  // frame count may.
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  long long frame = 0;
  char tail = 0;
  // The extra %c catches trailing characters: "30" converts one item, while "30x" converts two and
  // is refused.
  if (std::sscanf(text.substr(0, colon).c_str(), "%lld%c", &frame, &tail) != 1 || frame < 1)
    return std::nullopt;
  return std::make_pair(static_cast<std::int64_t>(frame), text.substr(colon + 1));
}

}  // namespace

bool PushedEvents::addClick(const std::string& text) {
  const auto f = framed(text);
  Event e;
  char tail = 0;
  if (!f || std::sscanf(f->second.c_str(), "%d,%d%c", &e.x, &e.y, &tail) != 2) return false;
  e.frame = f->first;
  events_.push_back(e);
  return true;
}

bool PushedEvents::addKey(const std::string& text) {
  const auto f = framed(text);
  if (!f) return false;
  std::string name = f->second;
  long long frames = 1;
  // The last colon parts the key from its hold time: "Return:5" gives Return held for 5 frames.
  if (const std::size_t colon = name.rfind(':'); colon != std::string::npos) {
    char tail = 0;
    if (std::sscanf(name.substr(colon + 1).c_str(), "%lld%c", &frames, &tail) != 1 || frames < 1)
      return false;
    name = name.substr(0, colon);
  }
  const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
  if (code == SDL_SCANCODE_UNKNOWN) return false;
  Event down;
  down.kind = Event::Kind::KeyDown;
  down.frame = f->first;
  down.scancode = code;
  Event up = down;
  up.kind = Event::Kind::KeyUp;
  // Held from frame 30 for 5 frames, a key goes down before frame 30 and up before frame 35.
  up.frame = f->first + frames;
  events_.push_back(down);
  events_.push_back(up);
  return true;
}

bool PushedEvents::addText(const std::string& text) {
  const auto f = framed(text);
  if (!f) return false;
  Event e;
  e.kind = Event::Kind::Text;
  e.frame = f->first;
  e.text = f->second;
  events_.push_back(e);
  return true;
}

void PushedEvents::push(SDL_Window* window, std::int64_t frame) const {
  // Events due in the same frame go out in the order they were added.
  for (const Event& ev : events_) {
    if (ev.frame != frame) continue;
    if (ev.kind == Event::Kind::Click) {
      SDL_WarpMouseInWindow(window, ev.x, ev.y);
      for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(window);
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = ev.x;
        e.button.y = ev.y;
        SDL_PushEvent(&e);
      }
    } else if (ev.kind == Event::Kind::Text) {
      // SDL carries typed text in pieces of at most 31 bytes.
      for (std::size_t at = 0; at < ev.text.size(); at += 31) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = SDL_GetWindowID(window);
        const std::string piece = ev.text.substr(at, 31);
        // A piece of 31 bytes plus its closing zero fills SDL's 32-byte text field exactly; 70
        // bytes go out as 31, 31 and 8.
        std::memcpy(e.text.text, piece.c_str(), piece.size() + 1);
        SDL_PushEvent(&e);
      }
    } else {
      SDL_Event e{};
      e.type = ev.kind == Event::Kind::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.windowID = SDL_GetWindowID(window);
      e.key.state = ev.kind == Event::Kind::KeyDown ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.scancode = static_cast<SDL_Scancode>(ev.scancode);
      // The key code is looked up from the scancode, so it follows the keyboard layout SDL has at
      // that moment.
      e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
      SDL_PushEvent(&e);
    }
  }
}

}  // namespace desktop
