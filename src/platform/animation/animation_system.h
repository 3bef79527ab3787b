#pragma once
// The animation phase of the frame: state machines ("Animator") and legacy clip players
// ("Animation") advance by the frame's game time, after timed routines and before late
// update. A time scale of 0 freezes them: no time passes, no transition is taken and no
// animation event fires.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine_system.h"
#include "platform/core/handle.h"

namespace platform {

class ClassRegistry;

// A component that the animation phase advances. It enlists itself with the engine's
// AnimationSystem when first enabled; the phase skips it while it is inactive or disabled.
class AnimatedComponent : public Component {
 public:
  void onEnable() override;
  // Advances by `dt` seconds of game time (> 0).
  virtual void advance(float dt) = 0;

 private:
  bool enlisted_ = false;
};

class AnimationSystem : public EngineSystem {
 public:
  explicit AnimationSystem(Engine& engine) : engine_(engine) {}

  void animate(float dt) override;
  void endOfFrame() override;

  void enlist(AnimatedComponent& component);
  // Components enlisted and not yet destroyed.
  std::size_t animatedCount() const;

 private:
  Engine& engine_;
  std::vector<ComponentRef> animated_;  // first-enable order
  bool compact_ = false;
};

// Installs the animation phase once per engine; later calls return the same system.
AnimationSystem& installAnimation(Engine& engine);

// Registers "Animator" and "Animation" with their level-data records.
void registerAnimationClasses(ClassRegistry& registry);

}  // namespace platform
