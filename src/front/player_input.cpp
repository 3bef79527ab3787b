/*
 * Turns key, mouse and finger events into button holds, taps, pointer events and axes on one
 * ScriptedInput, which the constructor installs as the engine's source. Holds, taps and pointer
 * events go out as the event arrives, while turning and wheel motion add up until beforeFrame
 * sends them as axes; so beforeFrame must run ahead of each frame and afterFrame behind it. A
 * press of the left button or a finger is sorted once, in beginPress, and the kind stored then
 * steers its moves and its end, whatever has come on screen since.
 */
#include "front/player_input.h"

#include <algorithm>
#include <cmath>

#include "front/camera_choice.h"
#include "front/overlay_layout.h"
#include "kit/input_names.h"
#include "platform/core/engine.h"
#include "platform/gui/gui_system.h"
#include "platform/input/input.h"
#include "platform/services/ads.h"
#include "platform/services/consent_dialog.h"

namespace front {

namespace {

// Keys that hold the player's named buttons while they are down.
struct ButtonKey {
  std::string_view code;
  const char* button;
};
constexpr ButtonKey kButtonKeys[] = {
    {"KeyE", kit::kUseButton},          {"Space", kit::kJumpButton},
    {"KeyC", kit::kCrouchButton},       {"ControlLeft", kit::kCrouchButton},
    {"KeyZ", kit::kProneButton},        {"ShiftLeft", kit::kSprintButton},
    {"KeyQ", kit::kLeanLeftButton},     {"KeyT", kit::kLeanRightButton},
    {"KeyV", kit::kCameraButton},       {"KeyG", kit::kGrenadeButton},
    {"KeyF", kit::kMeleeButton},        {"KeyR", kit::kReloadButton},
    {"Digit1", kit::kNextWeaponButton}, {"KeyB", kit::kOrderButton},
};

// Keys the game reads as taps (and the GUI's key passes).
struct TapKey {
  std::string_view code;
  const char* name;
};
constexpr TapKey kTapKeys[] = {{"KeyP", "P"},       {"Escape", "Escape"},      {"Tab", "Tab"},
                               {"Enter", "Return"}, {"NumpadEnter", "Return"}, {"Space", "Space"}};

// Only these keys are remembered in heldKeys_. beforeFrame asks for them by the same names, so a
// key it reads must be listed here too.
constexpr std::string_view kMovementKeys[] = {"KeyW",    "KeyA",      "KeyS",      "KeyD",
                                              "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight"};

constexpr float kMouseDegreesPerPixel = 0.15f;
constexpr float kKeyTurnDegreesPerSecond = 110.0f;
constexpr float kWheelStep = 0.1f;

// Holders of buttons, apart from the keys (numbered by their place in the tables).
constexpr int kKeyHolder = 100;      // + the key's row in kButtonKeys
constexpr int kMouseHolder = 1000;   // + the mouse button
// Fingers are numbered modulo 1000, so these run from 2000 to 2999. The ranges must stay apart
// because keys, mouse and fingers share one set of holders per button.
constexpr int kFingerHolder = 2000;  // + the finger's number
constexpr int kLeftButton = 1, kMiddleButton = 2, kRightButton = 3;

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
    const bool first = it->second.empty();
    // Only a new holder in an empty set sends a press: C and then Left Ctrl make one "Crouch"
    // press, and a second hold by the same holder changes nothing.
    if (it->second.insert(holder).second && first) out.press(std::string(button));
    return;
  }
  // A release by someone who does not hold the button is ignored, so callers may release without
  // checking first.
  if (it == holders_.end() || it->second.erase(holder) == 0) return;
  if (it->second.empty()) out.release(std::string(button));
}

void ButtonHolds::releaseAll(platform::ScriptedInput& out) {
  for (auto& [button, holders] : holders_) {
    if (!holders.empty()) out.release(button);
    holders.clear();
  }
}

bool ButtonHolds::held(std::string_view button) const {
  auto it = holders_.find(button);
  // An emptied set stays in the map, so finding the button is not enough to call it held.
  return it != holders_.end() && !it->second.empty();
}

// ---- state of the game ----

PlayerInput::PlayerInput(platform::Engine& engine)
    : engine_(engine), source_(std::make_shared<platform::ScriptedInput>()) {
  engine_.input().setSource(source_);
}

PlayerInput::~PlayerInput() = default;

void PlayerInput::takeInput() { engine_.input().setSource(source_); }

bool PlayerInput::overlayUp() const {
  if (auto* ads = platform::findAds(engine_); ads && ads->onScreen()) return true;
  auto* consent = platform::findConsentDialog(engine_);
  return consent && consent->dialog().has_value();
}

bool PlayerInput::playing() const {
  // A time scale of 0 counts as paused: new presses then go to the GUI instead of the stick and
  // the touch buttons, and wantsCapture turns false.
  return engine_.timeScale() > 0 && findPlayer(engine_) && !overlayUp();
}

bool PlayerInput::wantsCapture() const { return engine_.input().cursorLocked() && playing(); }

std::optional<Vec2> PlayerInput::stickKnob() const {
  // stickKnob_ keeps its last place after the release, so the holder decides whether there is a
  // knob to draw.
  if (!stickHolder_) return std::nullopt;
  return stickKnob_;
}

std::string_view PlayerInput::pressedOverlay() const {
  // An overlay press of the mouse answers even when it is on no button, and the fingers are then
  // not asked. The view returned points into the stored press and is good only while that press
  // lasts.
  if (mouse_ && mouse_->kind == Press::Kind::Overlay) return mouse_->target;
  for (const auto& [id, p] : fingers_)
    if (p.kind == Press::Kind::Overlay && !p.target.empty()) return p.target;
  return {};
}

// Asking also clears the key, and two presses between calls count as one.
bool PlayerInput::toggled(WindowKey key) { return toggled_.erase(key) > 0; }

void PlayerInput::releaseEverything() {
  holds_.releaseAll(*source_);
  heldKeys_.clear();
  mouse_.reset();
  fingers_.clear();
  stickHolder_.reset();
  // This has to go back to zero along with the holder, because beforeFrame adds stick_ without
  // asking whether anyone holds the stick.
  stick_ = {};
}

// ---- presses ----

std::string PlayerInput::overlayButtonAt(float x, float y, const WindowView& view) const {
  if (auto* ads = platform::findAds(engine_); ads && ads->onScreen())
    return AdLayout::forWindow(view.width, view.height).close.contains(x, y) ? "close" : "";
  // Reached only without an ad on screen: while one is up, a point off its close button gives ""
  // even where a consent button would lie.
  if (auto* consent = platform::findConsentDialog(engine_); consent && consent->dialog()) {
    const ConsentLayout l = ConsentLayout::forWindow(view.width, view.height);
    if (l.accept.contains(x, y)) return "accept";
    if (l.terms.contains(x, y)) return "terms";
    if (l.privacy.contains(x, y)) return "privacy";
  }
  return "";
}

PlayerInput::Press PlayerInput::beginPress(float x, float y, int holder, bool finger,
                                           const WindowView& view) {
  Press p;
  p.holder = holder;
  p.last = {x, y};
  // The ad on screen, then the consent dialog: all their own.
  if (overlayUp()) {
    // A press that misses the overlay's buttons is kept with an empty target, so it is still
    // swallowed and nothing behind the overlay reacts.
    p.kind = Press::Kind::Overlay;
    p.target = overlayButtonAt(x, y, view);
    return p;
  }
  // The game's own controls come first, then the on-screen ones, then the view.
  const Vec2 g = view.gui.toGui(x, y);
  const auto* gui = engine_.system<platform::GuiSystem>();
  // Controls are tested in GUI pixels against the last repaint, while the touch layout below works
  // in window coordinates.
  const bool onGui = gui && overGuiControl(gui->lastRepaint(), visibleUi(*gui), g.x, g.y);
  if (!onGui && playing()) {
    const TouchLayout touch = TouchLayout::forWindow(view.width, view.height, view.insets);
    // The stick has one holder at a time; a second press on it goes on to the buttons and then the
    // view.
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
      // The kind stays None, so moving or releasing this click does nothing more. Once the cursor
      // is locked, the next click holds "Fire" in mouseLeft instead.
      engine_.input().setCursorLocked(true);
      engine_.input().setCursorVisible(false);
    }
    return p;
  }
  p.kind = Press::Kind::Gui;
  source_->pointerDown(g.x, g.y);
  return p;
}

void PlayerInput::movePress(Press& p, float x, float y, const WindowView& view) {
  switch (p.kind) {
    case Press::Kind::Stick: {
      const TouchLayout touch = TouchLayout::forWindow(view.width, view.height, view.insets);
      stick_ = touch.stickValue(x, y);
      // The knob is drawn from the stick's value rather than at the pointer. Its y is subtracted
      // because window y grows downward: a value of (0, 1) puts it one radius above the centre.
      stickKnob_ = {touch.stickCentre.x + stick_.x * touch.stickRadius,
                    touch.stickCentre.y - stick_.y * touch.stickRadius};
      break;
    }
    case Press::Kind::Look:
      // Measured from the last point and added up until beforeFrame: a drag of 40 pixels to the
      // right turns by 10 degrees, and an upward drag raises Look Y.
      lookX_ += (x - p.last.x) * kTouchDegreesPerPixel;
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
  p.last = {x, y};
}

void PlayerInput::endPress(const Press& p, float x, float y, const WindowView& view) {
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
    // The button is looked up again at the release, so if the overlay changed during the press the
    // names no longer match and nothing acts.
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
      if (overlayListener_) overlayListener_(p.target);
      break;
    }
    default:
      break;
  }
}

// ---- events ----

void PlayerInput::key(std::string_view code, bool down, bool repeat) {
  if (down && repeat) return;
  // The filter also sees releases, and one it takes does not reach the holds below.
  if (filter_ && filter_->key(code, down)) return;
  if (down) {
    // The window keys are handled ahead of the overlay check, so they work with an ad or the
    // consent dialog in front too.
    if (code == "F1") return void(toggled_.insert(WindowKey::Help));
    if (code == "F3") return void(toggled_.insert(WindowKey::Stats));
    if (code == "F4") return void(toggled_.insert(WindowKey::DebugShapes));
    // What is in front of the game takes no keys; releases still come through below.
    if (overlayUp()) return;
    // A tapped key goes on to the button table below: Space is both a tap and a hold of "Jump".
    for (const TapKey& t : kTapKeys) {
      if (code != t.code) continue;
      source_->tapKey(t.name);
      // Only noted here; the game needs a frame to answer before afterFrame can decide.
      if (t.code == "Escape") escapeTapped_ = true;
    }
  }
  // The row serves as the holder's number, so C (102) and Left Ctrl (103) hold "Crouch"
  // separately.
  for (std::size_t i = 0; i < std::size(kButtonKeys); ++i)
    if (kButtonKeys[i].code == code)
      holds_.set(kButtonKeys[i].button, kKeyHolder + static_cast<int>(i), down, *source_);
  for (std::string_view m : kMovementKeys) {
    if (m != code) continue;
    if (down)
      heldKeys_.emplace(m);
    else
      heldKeys_.erase(std::string(m));
  }
}

void PlayerInput::focusLost() { releaseEverything(); }

void PlayerInput::mouseMotion(float x, float y, float dx, float dy, const WindowView& view) {
  mouseX_ = x;
  mouseY_ = y;
  if (filter_) filter_->mouseMotion(x, y);
  // While captured, only the relative motion counts: 100 pixels turn by 15 degrees. Otherwise the
  // motion belongs to the press the left button began, if there is one.
  if (wantsCapture()) {
    lookX_ += dx * kMouseDegreesPerPixel;
    lookY_ -= dy * kMouseDegreesPerPixel;
  } else if (mouse_) {
    movePress(*mouse_, mouseX_, mouseY_, view);
  }
}

void PlayerInput::mouseButton(MouseButton button, bool down) {
  const bool right = button == MouseButton::Right;
  // A press outside play is passed on as a release, which is harmless when nothing is held. The
  // real release gets through whether or not the game is still playing.
  holds_.set(right ? kit::kAimButton : kit::kCameraButton,
             kMouseHolder + (right ? kRightButton : kMiddleButton), down && playing(), *source_);
}

void PlayerInput::wheel(float notches) {
  if (filter_ && filter_->wheel()) return;
  if (!overlayUp()) wheel_ += notches * kWheelStep;
}

void PlayerInput::mouseLeft(bool down, float x, float y, const WindowView& view) {
  mouseX_ = x;
  mouseY_ = y;
  if (filter_ && filter_->mouseLeft(down, x, y)) return;
  const int holder = kMouseHolder + kLeftButton;
  if (down && wantsCapture()) {
    holds_.set(kit::kFireButton, holder, true, *source_);
  } else if (down) {
    mouse_ = beginPress(x, y, holder, false, view);
  } else {
    // Both endings are tried because capture may have changed since the button went down: a "Fire"
    // held from captured play must end even if the game has paused meanwhile.
    holds_.set(kit::kFireButton, holder, false, *source_);
    if (mouse_) endPress(*mouse_, x, y, view);
    mouse_.reset();
  }
}

void PlayerInput::fingerDown(long long id, float x, float y, const WindowView& view) {
  // An id already down keeps its first press. The holder comes from a running count, not from the
  // shell's id, which could fall outside the fingers' range.
  if (!fingers_.count(id))
    fingers_.emplace(id, beginPress(x, y, kFingerHolder + nextFinger_++ % 1000, true, view));
}

void PlayerInput::fingerMove(long long id, float x, float y, const WindowView& view) {
  if (auto it = fingers_.find(id); it != fingers_.end()) movePress(it->second, x, y, view);
}

void PlayerInput::fingerUp(long long id, float x, float y, const WindowView& view) {
  auto it = fingers_.find(id);
  if (it == fingers_.end()) return;
  endPress(it->second, x, y, view);
  fingers_.erase(it);
}

// ---- the frame's axes ----

void PlayerInput::beforeFrame(float seconds) {
  const auto held = [&](std::string_view code) { return static_cast<float>(keyHeld(code)); };
  const bool open = !overlayUp();
  // W and Up together still make 1, and opposite keys cancel out.
  const float keysV =
      std::max(held("KeyW"), held("ArrowUp")) - std::max(held("KeyS"), held("ArrowDown"));
  const float keysH = held("KeyD") - held("KeyA");
  // Keys and stick add up within the limits: W with the stick at 0.5 gives 1. An overlay sends 0
  // but leaves the held state alone, so movement resumes when it closes.
  const float h = open ? clampAxis(keysH + stick_.x) : 0;
  const float v = open ? clampAxis(keysV + stick_.y) : 0;
  // Sent only on a change, which counts on the source keeping an axis at its last value.
  if (h != sentH_) source_->setAxis(kit::kMoveXAxis, sentH_ = h);
  if (v != sentV_) source_->setAxis(kit::kMoveYAxis, sentV_ = v);

  const float turn = held("ArrowRight") - held("ArrowLeft");
  // Pointer motion is already in degrees, while a held key turns at a rate: Right held through a
  // frame of 0.02 s adds 2.2 degrees.
  const float lookX = open ? lookX_ + turn * kKeyTurnDegreesPerSecond * seconds : 0;
  const float lookY = open ? lookY_ : 0;
  // Cleared under an overlay as well, so that motion made there does not swing the view once it
  // closes.
  lookX_ = lookY_ = 0;
  // This frame's turn, and back to 0 after a frame without one.
  if (lookX != 0 || lookY != 0 || lookSent_) {
    source_->setAxis(kit::kLookXAxis, lookX);
    source_->setAxis(kit::kLookYAxis, lookY);
    lookSent_ = lookX != 0 || lookY != 0;
  }
  // As with the turn, one more 0 follows the last frame that had wheel motion.
  if (wheel_ != 0 || wheelSent_) {
    source_->setAxis(kit::kScrollAxis, wheel_);
    wheelSent_ = wheel_ != 0;
  }
  wheel_ = 0;
}

void PlayerInput::afterFrame() {
  // A game that answered by stopping time is no longer playing() here, so its cursor is left
  // alone. The note is dropped either way, so an old Escape cannot free the cursor later.
  if (escapeTapped_ && playing()) {
    engine_.input().setCursorLocked(false);
    engine_.input().setCursorVisible(true);
  }
  escapeTapped_ = false;
}

}  // namespace front
