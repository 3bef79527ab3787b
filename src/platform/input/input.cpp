/*
 * Turns the changes a source reports into the input state that one frame reads. Presses, releases,
 * keys and pointer events last one frame; held buttons, axes and the pointer position carry over.
 */
#include "platform/input/input.h"

namespace platform {

void Input::beginFrame(std::uint64_t frame, double time) {
  down_.clear();
  up_.clear();
  keys_.clear();
  pointer_.clear();
  if (!source_) return;
  InputChanges changes;
  source_->poll(frame, time, changes);
  for (auto& b : changes.pressed) {
    // A repeated press of a held button is no new "down". Presses go before releases, so a tap
    // within one frame shows as both down and up.
    if (held_.insert(b).second) down_.insert(b);
  }
  for (auto& b : changes.released) {
    if (held_.erase(b) > 0) up_.insert(b);
  }
  for (auto& k : changes.keys) keys_.insert(std::move(k));
  for (auto& [name, v] : changes.axes) axes_[name] = v;
  pointer_ = std::move(changes.pointer);
  for (const auto& p : pointer_) {
    pointerX_ = p.x;
    pointerY_ = p.y;
  }
}

bool Input::buttonHeld(std::string_view name) const { return held_.find(name) != held_.end(); }
bool Input::buttonDown(std::string_view name) const { return down_.find(name) != down_.end(); }
bool Input::buttonUp(std::string_view name) const { return up_.find(name) != up_.end(); }
bool Input::keyDown(std::string_view key) const { return keys_.find(key) != keys_.end(); }

float Input::axis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

void ScriptedInput::poll(std::uint64_t, double, InputChanges& out) {
  out = std::move(next_);
  // A moved-from object has no guaranteed content; the reset keeps queued changes from reaching a
  // second frame.
  next_ = InputChanges{};
}

}  // namespace platform
