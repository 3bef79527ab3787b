/*
 * Gives each test a fresh engine holding one object and steps it in fixed frames, so animation can
 * be checked at exact moments. A test attaches components to the rig's object, fills them with
 * definitions made by the small builder functions, then advances time. Event calls received by the
 * probe are kept as text, which lets a whole sequence be compared in one assertion. The engine
 * belongs to its rig, but the class registry is shared by all rigs of the process.
 */
#pragma once
// A small engine with the animation phase installed, and a probe component whose
// operations animation events call.

#include <string>
#include <vector>

#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/animation/clip_player.h"
#include "platform/core/engine.h"

namespace anim_test {

// Sixty frames make one second, so a test can read its frame counts as sixtieths of a second.
constexpr double kFrame = 1.0 / 60.0;

// Every operation appends "<name>(<argument>)" to `calls`.
class EventProbe : public platform::Component {
 public:
  std::vector<std::string> calls;

  // Events find an operation by the string given here, not by the C++ method's name.
  static void describe(platform::ClassBuilder<EventProbe>& c) {
    c.op("OnFadeComplete", &EventProbe::onFadeComplete)
        .op("Hit", &EventProbe::hit)
        .op("Say", &EventProbe::say)
        .op("Scale", &EventProbe::scale);
  }
  void onFadeComplete() { calls.push_back("OnFadeComplete()"); }
  void hit(int n) { calls.push_back("Hit(" + std::to_string(n) + ")"); }
  void say(std::string s) { calls.push_back("Say(" + s + ")"); }
  // std::to_string prints six decimals, so 0.5 is recorded as "Scale(0.500000)".
  void scale(float f) { calls.push_back("Scale(" + std::to_string(f) + ")"); }
};

// Runs once for every rig, so registering the same classes again must be harmless.
inline void registerClasses() {
  platform::registerAnimationClasses(platform::ClassRegistry::instance());
  platform::ClassRegistry::instance().add<EventProbe>("AnimEventProbe");
}

struct Rig {
  platform::Engine engine;
  platform::GameObject* object = nullptr;
  Rig() {
    registerClasses();
    platform::installAnimation(engine);
    object = &engine.createObject("Model");
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
  }
};

inline platform::AnimatorStateDef state(std::string name, float length = 1, bool loop = false,
                                        std::vector<platform::AnimationEventDef> events = {}) {
  platform::AnimatorStateDef s;
  s.name = std::move(name);
  // Read from s.name, because the argument has already been moved from.
  s.clip = s.name;
  s.length = length;
  s.loop = loop;
  s.events = std::move(events);
  return s;
}

inline platform::AnimatorParameter parameter(std::string name, platform::AnimatorParameterType type,
                                             float defaultValue = 0) {
  // The default is a float whatever the type: a Bool that starts true is given 1.
  return {std::move(name), type, defaultValue};
}

inline platform::AnimatorCondition when(std::string parameter, platform::AnimatorConditionMode mode,
                                        float threshold = 0) {
  return {std::move(parameter), mode, threshold};
}

inline platform::AnimatorTransitionDef transition(std::string from, std::string to,
                                                  std::vector<platform::AnimatorCondition> conds,
                                                  bool hasExitTime = false, float exitTime = 1,
                                                  float duration = 0) {
  platform::AnimatorTransitionDef t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions = std::move(conds);
  t.hasExitTime = hasExitTime;
  t.exitTime = exitTime;
  t.duration = duration;
  return t;
}

// The time is a fraction of the state's length, not seconds: 0.5 in a 0.5-second state comes at
// 0.25 s. Callers set the argument fields themselves.
inline platform::AnimationEventDef event(float time, std::string function) {
  platform::AnimationEventDef e;
  e.time = time;
  e.function = std::move(function);
  return e;
}

}  // namespace anim_test
