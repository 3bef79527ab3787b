#include "desktop/desktop_input.h"

#include <SDL.h>

#include "platform/core/engine.h"
#include "platform/gui/gui_system.h"
#include "platform/input/input.h"

namespace desktop {

namespace {
constexpr float kDragDegreesPerPixel = 0.3f;
constexpr float kArrowDegreesPerSecond = 110.0f;
// One notch of the wheel, as the axis reports it.
constexpr float kWheelStep = 0.1f;
}  // namespace

DesktopInput::DesktopInput(platform::Engine& engine)
    : engine_(engine), source_(std::make_shared<platform::ScriptedInput>()) {
  engine_.input().setSource(source_);
}

void DesktopInput::setUse(bool key, bool mouse) {
  const bool before = useKey_ || useMouse_;
  useKey_ = key;
  useMouse_ = mouse;
  const bool after = useKey_ || useMouse_;
  if (after && !before) source_->press("Use");
  if (!after && before) source_->release("Use");
}

void DesktopInput::handle(const SDL_Event& event, const GuiScale& scale) {
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      break;
    case SDL_KEYDOWN: {
      if (event.key.repeat) break;
      switch (event.key.keysym.sym) {
        case SDLK_e:
          setUse(true, useMouse_);
          break;
        case SDLK_p:
          source_->tapKey("P");
          break;
        case SDLK_ESCAPE:
          source_->tapKey("Escape");
          break;
        case SDLK_TAB:
          source_->tapKey("Tab");
          break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          source_->tapKey("Return");
          break;
        case SDLK_SPACE:
          source_->tapKey("Space");
          break;
        case SDLK_F3:
          debugToggled_ = true;
          break;
        default:
          break;
      }
      break;
    }
    case SDL_KEYUP:
      if (event.key.keysym.sym == SDLK_e) setUse(false, useMouse_);
      break;
    case SDL_MOUSEMOTION: {
      mouseX_ = static_cast<float>(event.motion.x);
      mouseY_ = static_cast<float>(event.motion.y);
      if (dragging_) dragYaw_ += static_cast<float>(event.motion.xrel) * kDragDegreesPerPixel;
      if (leftHeld_) {
        const Vec2 p = scale.toGui(mouseX_, mouseY_);
        source_->pointerMove(p.x, p.y);
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      mouseX_ = static_cast<float>(event.button.x);
      mouseY_ = static_cast<float>(event.button.y);
      const Vec2 p = scale.toGui(mouseX_, mouseY_);
      if (event.button.button == SDL_BUTTON_RIGHT) {
        setUse(useKey_, down);
        dragging_ = down || leftHeld_;
        break;
      }
      if (event.button.button != SDL_BUTTON_LEFT) break;
      leftHeld_ = down;
      if (down) {
        source_->pointerDown(p.x, p.y);
        // The GUI of the frame on screen decides: a press on a control is the GUI's alone.
        const auto* gui = engine_.system<platform::GuiSystem>();
        const bool onGui = gui && overGuiControl(gui->lastRepaint(), gui->lastUi(), p.x, p.y);
        if (!onGui) {
          source_->press("Fire");
          fireHeld_ = true;
          dragging_ = true;
        }
      } else {
        source_->pointerUp(p.x, p.y);
        if (fireHeld_) source_->release("Fire");
        fireHeld_ = false;
        dragging_ = useMouse_;
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      wheel_ += event.wheel.preciseY * kWheelStep;
      break;
    default:
      break;
  }
}

WalkIntent DesktopInput::beforeFrame(float seconds) {
  // The wheel axis is this frame's turn of the wheel: back to 0 after a frame without one.
  if (wheel_ != 0) {
    source_->setAxis("Mouse Scroll Wheel", wheel_);
    wheelSet_ = true;
  } else if (wheelSet_) {
    source_->setAxis("Mouse Scroll Wheel", 0);
    wheelSet_ = false;
  }
  wheel_ = 0;

  WalkIntent intent;
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  const auto held = [&](SDL_Scancode a) { return keys[a] != 0; };
  intent.forward = static_cast<float>(held(SDL_SCANCODE_W) || held(SDL_SCANCODE_UP)) -
                   static_cast<float>(held(SDL_SCANCODE_S) || held(SDL_SCANCODE_DOWN));
  intent.right =
      static_cast<float>(held(SDL_SCANCODE_D)) - static_cast<float>(held(SDL_SCANCODE_A));
  const float arrows =
      static_cast<float>(held(SDL_SCANCODE_RIGHT)) - static_cast<float>(held(SDL_SCANCODE_LEFT));
  intent.yawDegrees = dragYaw_ + arrows * kArrowDegreesPerSecond * seconds;
  dragYaw_ = 0;
  return intent;
}

}  // namespace desktop
