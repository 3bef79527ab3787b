#include "platform/animation/animation_system.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/animation/clip_player.h"
#include "platform/core/engine.h"

namespace platform {

namespace {
// One warning per engine when animated components exist but nothing advances them.
struct MissingSystemNotice {
  bool written = false;
};
}  // namespace

void AnimatedComponent::onEnable() {
  if (enlisted_) return;
  if (AnimationSystem* system = engine().system<AnimationSystem>()) {
    enlisted_ = true;
    system->enlist(*this);
    return;
  }
  auto& notice = engine().classValues<MissingSystemNotice>();
  if (!notice.written) {
    notice.written = true;
    engine().log().write("Warning: '" + gameObject().path() +
                         "' has an animation component but no animation system is installed; "
                         "animations do not advance");
  }
}

void AnimationSystem::enlist(AnimatedComponent& component) { animated_.push_back(component.ref()); }

std::size_t AnimationSystem::animatedCount() const {
  return static_cast<std::size_t>(std::count_if(animated_.begin(), animated_.end(),
                                                [this](ComponentRef r) { return engine_.get(r); }));
}

void AnimationSystem::animate(float dt) {
  if (!(dt > 0)) return;
  // By index and with the length fixed up front: an animation event may create objects
  // whose components enlist while this loop runs; they advance from the next frame.
  const std::size_t n = animated_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = engine_.get(animated_[i]);
    if (!c) {
      compact_ = true;
      continue;
    }
    if (!c->isActiveAndEnabled()) continue;
    static_cast<AnimatedComponent*>(c)->advance(dt);
  }
}

void AnimationSystem::endOfFrame() {
  if (!compact_) return;
  compact_ = false;
  std::erase_if(animated_, [this](ComponentRef r) { return engine_.get(r) == nullptr; });
}

AnimationSystem& installAnimation(Engine& engine) {
  if (AnimationSystem* existing = engine.system<AnimationSystem>()) return *existing;
  return engine.addSystem(std::make_unique<AnimationSystem>(engine));
}

void registerAnimationClasses(ClassRegistry& registry) {
  registry.add<Animator>("Animator");
  registry.add<Animation>("Animation");
}

}  // namespace platform
