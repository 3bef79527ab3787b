#pragma once
// Takes fuses by looking at them: each frame a 5-unit ray from the view object; while it
// rests on an object tagged "Objective" the hand icon shows, and while "Use" is held the
// fuse is taken at once (destroyed, its sound played at the view) and `onDie` feeds the
// fuse counter. Nothing guards against a take per frame while "Use" stays held.

#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"

namespace game {

inline constexpr float kFuseReach = 5.0f;

class FuseRaycast final : public platform::Component {
 public:
  platform::EditorEvent onDie;  // raised once for each fuse taken
  std::string fuseSound;
  platform::ObjectRef handIconObject;

  bool looking() const { return looking_; }

  static void describe(platform::ClassBuilder<FuseRaycast>& b);
  void update() override;

 private:
  bool looking_ = false;
};

}  // namespace game
