#include "bot/hands.h"

#include <algorithm>

#include "kit/input_names.h"

namespace bot {

void Hands::hold(const std::string& button, bool down) {
  if (down == holding(button)) return;
  if (down) {
    held_.insert(button);
    next_.pressed.push_back(button);
    ++inputs_;
  } else {
    held_.erase(button);
    next_.released.push_back(button);
  }
}

void Hands::letGoOfEverything() {
  for (const std::string& b : std::vector<std::string>(held_.begin(), held_.end())) hold(b, false);
  move(0, 0);
}

void Hands::tap(const std::string& key) {
  next_.keys.push_back(key);
  ++inputs_;
}

void Hands::click(float x, float y) {
  next_.pointer.push_back({platform::PointerEvent::Kind::Down, x, y});
  next_.pointer.push_back({platform::PointerEvent::Kind::Up, x, y});
  ++inputs_;
}

void Hands::move(float x, float y) {
  moveX_ = std::clamp(x, -1.0f, 1.0f);
  moveY_ = std::clamp(y, -1.0f, 1.0f);
}

void Hands::look(float x, float y) {
  lookX_ = x;
  lookY_ = y;
}

void Hands::poll(std::uint64_t, double, platform::InputChanges& out) {
  out = std::move(next_);
  next_ = platform::InputChanges{};
  // Axes keep their value in the input layer until changed: send only what changed, and a
  // look turn is set back to 0 the frame after it was made.
  if (moveX_ != sentMoveX_) out.axes[kit::kMoveXAxis] = sentMoveX_ = moveX_;
  if (moveY_ != sentMoveY_) out.axes[kit::kMoveYAxis] = sentMoveY_ = moveY_;
  if (lookX_ != 0 || lookY_ != 0 || lookSent_) {
    out.axes[kit::kLookXAxis] = lookX_;
    out.axes[kit::kLookYAxis] = lookY_;
    lookSent_ = lookX_ != 0 || lookY_ != 0;
  }
  lookX_ = lookY_ = 0;
}

}  // namespace bot
