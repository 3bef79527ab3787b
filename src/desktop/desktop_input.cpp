/*
 * Turns SDL events into the game's named buttons, key taps, pointer and axes, all through one
 * scripted source that the constructor hands to the engine. handle() passes on holds and taps at
 * once but only adds up motion; beforeFrame() sends the sums as axis values, and afterFrame()
 * settles the cursor after Escape. A mouse or finger press that begins outside mouse capture gets
 * its receiver then and keeps it, so its moves and its end go to the same place.
 */
#include "desktop/desktop_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "desktop/camera_choice.h"
#include "desktop/overlay_layout.h"
#include "kit/input_names.h"
#include "platform/core/engine.h"
#include "platform/gui/gui_system.h"
#include "platform/input/input.h"
#include "platform/services/ads.h"
#include "platform/services/consent_dialog.h"

namespace desktop {

namespace {

// Keys that hold the player's named buttons while they are down.
struct ButtonKey {
  // A scancode is a place on the keyboard, so these keys stay put under other layouts. It also
  // serves as the holder's number in ButtonHolds.
  SDL_Scancode key;
  const char* button;
};
constexpr ButtonKey kButtonKeys[] = {
    {SDL_SCANCODE_E, kit::kUseButton},        {SDL_SCANCODE_SPACE, kit::kJumpButton},
    {SDL_SCANCODE_C, kit::kCrouchButton},     {SDL_SCANCODE_LCTRL, kit::kCrouchButton},
    {SDL_SCANCODE_Z, kit::kProneButton},      {SDL_SCANCODE_LSHIFT, kit::kSprintButton},
    {SDL_SCANCODE_Q, kit::kLeanLeftButton},   {SDL_SCANCODE_T, kit::kLeanRightButton},
    {SDL_SCANCODE_V, kit::kCameraButton},     {SDL_SCANCODE_G, kit::kGrenadeButton},
    {SDL_SCANCODE_F, kit::kMeleeButton},      {SDL_SCANCODE_R, kit::kReloadButton},
    {SDL_SCANCODE_1, kit::kNextWeaponButton}, {SDL_SCANCODE_B, kit::kOrderButton},
};

// Keys the game reads as taps (and the GUI's key passes).
struct TapKey {
  // A keycode follows the user's layout, unlike the scancodes above.
  SDL_Keycode key;
  const char* name;
};
// Space is in both tables: one press taps the key and holds Jump as well.
constexpr TapKey kTapKeys[] = {
    {SDLK_p, "P"},           {SDLK_ESCAPE, "Escape"},   {SDLK_TAB, "Tab"},
    {SDLK_RETURN, "Return"}, {SDLK_KP_ENTER, "Return"}, {SDLK_SPACE, "Space"}};

// The left button is not in this table, because what it does depends on whether the mouse is
// captured.
struct MouseButton {
  Uint8 button;
  const char* name;
};
constexpr MouseButton kMouseButtons[] = {{SDL_BUTTON_RIGHT, kit::kAimButton},
                                         {SDL_BUTTON_MIDDLE, kit::kCameraButton}};

// Left and Right are tracked here with the rest, but beforeFrame() turns the view with them
// instead of moving.
constexpr SDL_Scancode kMovementKeys[] = {SDL_SCANCODE_W,    SDL_SCANCODE_A,    SDL_SCANCODE_S,
                                          SDL_SCANCODE_D,    SDL_SCANCODE_UP,   SDL_SCANCODE_DOWN,
                                          SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT};

// A 100 pixel motion turns the view 15 degrees by mouse and 25 by touch.
constexpr float kMouseDegreesPerPixel = 0.15f;
constexpr float kTouchDegreesPerPixel = 0.25f;
constexpr float kKeyTurnDegreesPerSecond = 110.0f;
constexpr float kWheelStep = 0.1f;

// Holders of buttons, apart from the keys' scancodes (below 512).
constexpr int kMouseHolder = 1000;   // + the mouse button
// The finger's number is taken modulo 1000, which keeps these holders within 2000 to 2999, clear
// of the mouse's.
constexpr int kFingerHolder = 2000;  // + the finger's number

float clampAxis(float v) { return std::clamp(v, -1.0f, 1.0f); }

}  // namespace

const std::vector<ControlHelp>& controlsHelp() {
  static const std::vector<ControlHelp> help = {
      {"W A S D, Up / Down", "move (\"Horizontal\", \"Vertical\")"},
      {"mouse (captured), Left / Right", "look (\"Look X\", \"Look Y\")"},
      {"click the view", "capture the mouse for play"},
      {"left button", "\"Fire\""},
      {"right button", "\"Aim\""},
      {"middle button, V", "\"Camera\" (first / third person)"},
      {"wheel", "\"Mouse Scroll Wheel\""},
      {"E", "\"Use\""},
      {"Space", "\"Jump\" (and the key Space)"},
      {"C, Left Ctrl", "\"Crouch\""},
      {"Z", "\"Prone\""},
      {"Left Shift", "\"Sprint\""},
      {"Q / T", "\"LeanLeft\" / \"LeanRight\""},
      {"R", "\"Reload\""},
      {"G", "\"Grenade\""},
      {"F", "\"Melee\""},
      {"1", "\"NextWeapon\""},
      {"B", "\"Order\""},
      {"Escape, Tab, P, Return", "the game's keys (pause, wipe, menus)"},
      {"F1 / F3 / F4", "this help / frame costs / debug shapes"},
  };
  return help;
}

// ---- holds ----

void ButtonHolds::set(std::string_view button, int holder, bool held,
                      platform::ScriptedInput& out) {
  auto it = holders_.find(button);
  if (held) {
    if (it == holders_.end()) it = holders_.emplace(std::string(button), std::set<int>{}).first;
    // Only the first holder sends a press and only the last one a release. With C down, Left Ctrl
    // joins silently; letting C go sends nothing, and Crouch ends when Left Ctrl goes up too.
    const bool first = it->second.empty();
    if (it->second.insert(holder).second && first) out.press(std::string(button));
    return;
  }
  // A release from someone who does not hold the button is ignored, so callers may send one
  // without checking first.
  if (it == holders_.end() || it->second.erase(holder) == 0) return;
  if (it->second.empty()) out.release(std::string(button));
}

// The holders are forgotten as well, so when the real key comes up later, set() finds nothing to
// erase and sends no second release.
void ButtonHolds::releaseAll(platform::ScriptedInput& out) {
  for (auto& [button, holders] : holders_) {
    if (!holders.empty()) out.release(button);
    holders.clear();
  }
}

bool ButtonHolds::held(std::string_view button) const {
  auto it = holders_.find(button);
  return it != holders_.end() && !it->second.empty();
}

// ---- state of the game ----

DesktopInput::DesktopInput(platform::Engine& engine)
    : engine_(engine), source_(std::make_shared<platform::ScriptedInput>()) {
  engine_.input().setSource(source_);
}

DesktopInput::~DesktopInput() = default;

bool DesktopInput::overlayUp() const {
  if (auto* ads = platform::findAds(engine_); ads && ads->onScreen()) return true;
  auto* consent = platform::findConsentDialog(engine_);
  return consent && consent->dialog().has_value();
}

// A time scale of 0, as in a pause, ends play: clicks then go to the GUI as pointer presses, and
// the mouse no longer turns the view.
bool DesktopInput::playing() const {
  return engine_.timeScale() > 0 && findPlayer(engine_) && !overlayUp();
}

// The game's cursor lock may stay set during a pause or under an overlay, where the mouse has to
// point again, so the lock alone does not decide.
bool DesktopInput::wantsCapture() const { return engine_.input().cursorLocked() && playing(); }

std::optional<Vec2> DesktopInput::stickKnob() const {
  if (!stickHolder_) return std::nullopt;
  return stickKnob_;
}

std::string_view DesktopInput::pressedOverlay() const {
  if (mouse_ && mouse_->kind == Press::Kind::Overlay) return mouse_->target;
  for (const auto& [id, p] : fingers_)
    if (p.kind == Press::Kind::Overlay && !p.target.empty()) return p.target;
  return {};
}

// Asking clears the mark, so a key press is reported once; two presses before the question count
// as one.
bool DesktopInput::toggled(WindowKey key) { return toggled_.erase(key) > 0; }

// Presses are dropped without endPress(), so an overlay button under a held finger does not act.
// The movement axes return to 0 in the next beforeFrame(), which works from the emptied state.
void DesktopInput::releaseEverything() {
  holds_.releaseAll(*source_);
  movementKeys_.clear();
  mouse_.reset();
  fingers_.clear();
  stickHolder_.reset();
  stick_ = {};
}

// ---- presses ----

std::string DesktopInput::overlayButtonAt(float x, float y, const WindowView& view) const {
  // While an ad is up, a point beside its close button answers with nothing and does not fall
  // through to the consent dialog.
  if (auto* ads = platform::findAds(engine_); ads && ads->onScreen())
    return AdLayout::forWindow(view.width, view.height).close.contains(x, y) ? "close" : "";
  if (auto* consent = platform::findConsentDialog(engine_); consent && consent->dialog()) {
    const ConsentLayout l = ConsentLayout::forWindow(view.width, view.height);
    if (l.accept.contains(x, y)) return "accept";
    if (l.terms.contains(x, y)) return "terms";
    if (l.privacy.contains(x, y)) return "privacy";
  }
  return "";
}

DesktopInput::Press DesktopInput::beginPress(float x, float y, int holder, bool finger,
                                             const WindowView& view) {
  Press p;
  p.holder = holder;
  p.last = {x, y};
  // The ad on screen, then the consent dialog: all their own.
  if (overlayUp()) {
    // A press beside the overlay's buttons is still the overlay's, with an empty target, so it
    // cannot reach the game behind.
    p.kind = Press::Kind::Overlay;
    p.target = overlayButtonAt(x, y, view);
    return p;
  }
  // The game's own controls come first, then the on-screen ones, then the view.
  const Vec2 g = view.gui.toGui(x, y);
  // The GUI is tested in its own coordinates, against what it drew last; the touch layout below is
  // in window pixels and takes x and y as they came.
  const auto* gui = engine_.system<platform::GuiSystem>();
  const bool onGui = gui && overGuiControl(gui->lastRepaint(), visibleUi(*gui), g.x, g.y);
  if (!onGui && playing()) {
    const TouchLayout touch = TouchLayout::forWindow(view.width, view.height);
    // The stick has one holder at a time. A second finger landing on it goes on to the button test
    // and then to looking round.
    if (!stickHolder_ && touch.onStick(x, y)) {
      p.kind = Press::Kind::Stick;
      stickHolder_ = holder;
      stick_ = touch.stickValue(x, y);
      stickKnob_ = {x, y};
      return p;
    }
    if (std::string_view button = touch.buttonAt(x, y); !button.empty()) {
      p.kind = Press::Kind::Button;
      p.target = std::string(button);
      holds_.set(button, holder, true, *source_);
      return p;
    }
    // The view of a level: a touch looks round, a click takes the mouse for play.
    if (finger) {
      p.kind = Press::Kind::Look;
    } else {
      // This click does not fire. With the lock set, the next left press during play takes the
      // capture branch in handle() and holds Fire.
      engine_.input().setCursorLocked(true);
      engine_.input().setCursorVisible(false);
    }
    return p;
  }
  // Reached on a GUI control, and anywhere at all when no level is being played, so a menu also
  // hears of clicks beside its controls.
  p.kind = Press::Kind::Gui;
  source_->pointerDown(g.x, g.y);
  return p;
}

void DesktopInput::movePress(Press& p, float x, float y, const WindowView& view) {
  switch (p.kind) {
    case Press::Kind::Stick: {
      const TouchLayout touch = TouchLayout::forWindow(view.width, view.height);
      stick_ = touch.stickValue(x, y);
      // Drawn from the stick's value, not from the finger. Window y grows downward while the
      // stick's y grows forward, hence the minus: a value of (0, 1) puts the knob one radius above
      // the centre.
      stickKnob_ = {touch.stickCentre.x + stick_.x * touch.stickRadius,
                    touch.stickCentre.y - stick_.y * touch.stickRadius};
      break;
    }
    case Press::Kind::Look:
      lookX_ += (x - p.last.x) * kTouchDegreesPerPixel;
      // Dragging up lowers the window's y, so subtracting makes it look up: 40 pixels up add 10
      // degrees.
      lookY_ -= (y - p.last.y) * kTouchDegreesPerPixel;
      break;
    case Press::Kind::Gui: {
      const Vec2 g = view.gui.toGui(x, y);
      source_->pointerMove(g.x, g.y);
      break;
    }
    default:
      break;
  }
  // Looking adds only the way since the previous move, so this must follow the switch.
  p.last = {x, y};
}

void DesktopInput::endPress(const Press& p, float x, float y, const WindowView& view) {
  switch (p.kind) {
    case Press::Kind::Stick:
      if (stickHolder_ == p.holder) {
        stickHolder_.reset();
        stick_ = {};
      }
      break;
    case Press::Kind::Button:
      holds_.set(p.target, p.holder, false, *source_);
      break;
    case Press::Kind::Gui: {
      const Vec2 g = view.gui.toGui(x, y);
      source_->pointerUp(g.x, g.y);
      break;
    }
    case Press::Kind::Overlay: {
      // A button acts when the press that began on it also ends on it.
      if (p.target.empty() || overlayButtonAt(x, y, view) != p.target) break;
      if (p.target == "close") {
        if (auto* ads = platform::findAds(engine_)) ads->closeOnScreen();
      } else if (auto* consent = platform::findConsentDialog(engine_)) {
        if (p.target == "accept") consent->accept();
        if (p.target == "terms") consent->openTerms();
        if (p.target == "privacy") consent->openPrivacy();
      }
      break;
    }
    default:
      break;
  }
}

// ---- events ----

void DesktopInput::key(const SDL_Event& event, bool down) {
  const SDL_Scancode code = event.key.keysym.scancode;
  // Auto-repeat would tap a held key again and again, and mark the window's toggles anew each
  // time.
  if (down && event.key.repeat) return;
  if (down) {
    // The window's own keys are taken before the overlay test, so they work under an ad or dialog
    // and do not reach the game.
    switch (event.key.keysym.sym) {
      case SDLK_F1:
        toggled_.insert(WindowKey::Help);
        return;
      case SDLK_F3:
        toggled_.insert(WindowKey::Stats);
        return;
      case SDLK_F4:
        toggled_.insert(WindowKey::DebugShapes);
        return;
      default:
        break;
    }
    // What is in front of the game takes no keys; releases still come through below.
    if (overlayUp()) return;
    for (const TapKey& t : kTapKeys) {
      if (event.key.keysym.sym != t.key) continue;
      source_->tapKey(t.name);
      // Only noted here: the game gets a frame to answer the key before afterFrame() decides about
      // the cursor.
      if (t.key == SDLK_ESCAPE) escapeTapped_ = true;
    }
  }
  for (const ButtonKey& b : kButtonKeys)
    if (b.key == code) holds_.set(b.button, static_cast<int>(code), down, *source_);
  for (SDL_Scancode m : kMovementKeys) {
    if (m != code) continue;
    if (down)
      movementKeys_.insert(static_cast<int>(code));
    else
      movementKeys_.erase(static_cast<int>(code));
  }
}

void DesktopInput::handle(const SDL_Event& event, const WindowView& view) {
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      // Keys let go while the window was away would stay held.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseEverything();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      key(event, event.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION: {
      // Touches arrive as fingers; SDL's copies of them as mouse events are left out.
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      mouseX_ = static_cast<float>(event.motion.x);
      mouseY_ = static_cast<float>(event.motion.y);
      // Captured motion is relative and turns the view even if the click that took the mouse is
      // still down; otherwise it moves the press in progress, if there is one.
      if (wantsCapture()) {
        lookX_ += static_cast<float>(event.motion.xrel) * kMouseDegreesPerPixel;
        lookY_ -= static_cast<float>(event.motion.yrel) * kMouseDegreesPerPixel;
      } else if (mouse_) {
        movePress(*mouse_, mouseX_, mouseY_, view);
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      mouseX_ = static_cast<float>(event.button.x);
      mouseY_ = static_cast<float>(event.button.y);
      // SDL counts buttons from 1, so the left one is holder 1001 and the right one 1003.
      const int holder = kMouseHolder + event.button.button;
      // Outside play a press arrives as not held, which set() ignores if nothing was held.
      // Releases go through in any state, so Aim does not stick when a pause begins while it is
      // down.
      for (const MouseButton& b : kMouseButtons)
        if (b.button == event.button.button)
          holds_.set(b.name, holder, down && playing(), *source_);
      if (event.button.button != SDL_BUTTON_LEFT) break;
      if (down && wantsCapture()) {
        holds_.set(kit::kFireButton, holder, true, *source_);
      } else if (down) {
        mouse_ = beginPress(mouseX_, mouseY_, holder, false, view);
      } else {
        // Capture may have started or ended since the button went down, so both ways of holding it
        // are ended here; the one not in use does nothing.
        holds_.set(kit::kFireButton, holder, false, *source_);
        if (mouse_) endPress(*mouse_, mouseX_, mouseY_, view);
        mouse_.reset();
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      // A wheel step of 1 adds 0.1. Steps made under an overlay are dropped, not saved for later.
      if (event.wheel.which != SDL_TOUCH_MOUSEID && !overlayUp())
        wheel_ += event.wheel.preciseY * kWheelStep;
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives touch positions as fractions of the window: 0.5 across a view 1280 wide is x =
      // 640.
      const float x = event.tfinger.x * view.width, y = event.tfinger.y * view.height;
      const long long id = static_cast<long long>(event.tfinger.fingerId);
      // A move or lift of an unknown finger, such as one forgotten by releaseEverything(), is
      // ignored.
      auto it = fingers_.find(id);
      if (event.type == SDL_FINGERDOWN) {
        if (it == fingers_.end())
          fingers_.emplace(id, beginPress(x, y, kFingerHolder + nextFinger_++ % 1000, true, view));
      } else if (it != fingers_.end()) {
        if (event.type == SDL_FINGERMOTION) {
          movePress(it->second, x, y, view);
        } else {
          endPress(it->second, x, y, view);
          fingers_.erase(it);
        }
      }
      break;
    }
    default:
      break;
  }
}

// ---- the frame's axes ----

void DesktopInput::beforeFrame(float seconds) {
  const auto held = [&](SDL_Scancode a) { return movementKeys_.count(static_cast<int>(a)) > 0; };
  const bool open = !overlayUp();
  // Opposite keys cancel out, and W with Up still counts as 1.
  const float keysV = static_cast<float>(held(SDL_SCANCODE_W) || held(SDL_SCANCODE_UP)) -
                      static_cast<float>(held(SDL_SCANCODE_S) || held(SDL_SCANCODE_DOWN));
  const float keysH =
      static_cast<float>(held(SDL_SCANCODE_D)) - static_cast<float>(held(SDL_SCANCODE_A));
  // Keys and stick add up before the limit: W with the stick half forward makes 1.5, sent as 1. An
  // overlay sends 0 even while keys are down.
  const float h = open ? clampAxis(keysH + stick_.x) : 0;
  const float v = open ? clampAxis(keysV + stick_.y) : 0;
  // Sent only on a change, and the sent value is noted in the same call.
  if (h != sentH_) source_->setAxis(kit::kMoveXAxis, sentH_ = h);
  if (v != sentV_) source_->setAxis(kit::kMoveYAxis, sentV_ = v);

  const float turn =
      static_cast<float>(held(SDL_SCANCODE_RIGHT)) - static_cast<float>(held(SDL_SCANCODE_LEFT));
  // At 0.02 seconds a frame, a held Right key adds 2.2 degrees.
  const float lookX = open ? lookX_ + turn * kKeyTurnDegreesPerSecond * seconds : 0;
  const float lookY = open ? lookY_ : 0;
  // Cleared under an overlay too, so motion made there does not swing the view once it closes.
  lookX_ = lookY_ = 0;
  // This frame's turn, and back to 0 after a frame without one.
  if (lookX != 0 || lookY != 0 || lookSent_) {
    source_->setAxis(kit::kLookXAxis, lookX);
    source_->setAxis(kit::kLookYAxis, lookY);
    lookSent_ = lookX != 0 || lookY != 0;
  }
  // As with looking, one 0 is sent after the last movement, and then nothing until the wheel turns
  // again.
  if (wheel_ != 0 || wheelSent_) {
    source_->setAxis(kit::kScrollAxis, wheel_);
    wheelSent_ = wheel_ != 0;
  }
  wheel_ = 0;
}

// Has to run after the game's frame. If play still goes on, the game did not pause on Escape, so
// the cursor is freed here; otherwise the cursor is left as the game set it. The note is cleared
// either way, so an old Escape cannot free the mouse later.
void DesktopInput::afterFrame() {
  if (escapeTapped_ && playing()) {
    engine_.input().setCursorLocked(false);
    engine_.input().setCursorVisible(true);
  }
  escapeTapped_ = false;
}

}  // namespace desktop
