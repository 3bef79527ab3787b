#pragma once
// "Animator": the animation state machine of a model. Level data give its parameters,
// states (clip, length, speed, loop, animation events) and transitions; game code drives
// it through named parameters and reads the current state of its single layer.
//
// Each frame (see AnimationSystem) the current state's time advances by the frame time
// x state speed x animator speed, the animation events it passes fire, and then, unless a
// cross-fade is under way, the first transition whose conditions hold is taken:
// transitions from "Any" are tried before those of the current state, each group in level
// order, and at most one transition is taken per frame. The triggers a transition tests
// are consumed when it is taken. A transition with a duration cross-fades: the current
// state stays current (and keeps playing) while the destination plays alongside; after
// `duration` seconds the destination becomes current.
//
// Normalised time is time / length: 0 at entry, 1 at the end of the first pass; it keeps
// growing after that (2.5 is half-way through the third loop, and a state that does not
// loop holds its last pose while the number grows).

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_system.h"
#include "platform/core/registry.h"

namespace platform {

enum class AnimatorParameterType { Int, Float, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

template <>
struct EnumNames<AnimatorParameterType> {
  static constexpr const char* kName = "AnimatorParameterType";
  static constexpr const char* names[] = {"Int", "Float", "Bool", "Trigger"};
};
template <>
struct EnumNames<AnimatorConditionMode> {
  static constexpr const char* kName = "AnimatorConditionMode";
  static constexpr const char* names[] = {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
};

struct AnimatorParameter {
  static constexpr const char* kRecordName = "AnimatorParameter";
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  // Read by type: an integer rounds it, a bool or trigger is set when it is not 0.
  float defaultValue = 0;
  static void describe(RecordBuilder<AnimatorParameter>& r);
};

// Calls the operation `function` on the components of the animator's object when the
// state's normalised time passes `time` (once per pass; a looping state fires again on
// every loop). The argument passed is the one the operation takes: the string, the integer
// or the float parameter (a bool operation gets intParameter != 0). Operations taking a
// vector or several arguments are not reached by animation events.
struct AnimationEventDef {
  static constexpr const char* kRecordName = "AnimationEvent";
  float time = 0;
  std::string function;
  std::string stringParameter;
  int intParameter = 0;
  float floatParameter = 0;
  static void describe(RecordBuilder<AnimationEventDef>& r);
};

struct AnimatorStateDef {
  static constexpr const char* kRecordName = "AnimatorState";
  std::string name;
  std::string clip;
  float length = 1;  // seconds of the clip; 0 or less plays as a 1-second empty state
  float speed = 1;   // negative plays as 0 (reverse playback is not modelled)
  bool loop = false;
  std::vector<AnimationEventDef> events;
  static void describe(RecordBuilder<AnimatorStateDef>& r);
};

// Int thresholds compare with the threshold rounded to the nearest integer.
struct AnimatorCondition {
  static constexpr const char* kRecordName = "AnimatorCondition";
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
  static void describe(RecordBuilder<AnimatorCondition>& r);
};

// `from` is a state name or "Any". With an exit time the transition can only be taken
// once the normalised time has reached `exitTime`; in a looping state, in the frames that
// pass exitTime, exitTime + 1, exitTime + 2 ... `duration` is in seconds.
struct AnimatorTransitionDef {
  static constexpr const char* kRecordName = "AnimatorTransition";
  std::string from;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;
  float duration = 0;
  // "Any" transitions only: whether one may restart the state that is already current.
  bool canTransitionToSelf = true;
  static void describe(RecordBuilder<AnimatorTransitionDef>& r);
};

// What a state machine plays at the moment, for whoever poses a skeleton from it (the window
// samples each state's `clip` at its normalised time and blends the two by `nextWeight`).
struct AnimatorPlayback {
  const AnimatorStateDef* state = nullptr;  // null when the machine has no states
  double normalised = 0;
  const AnimatorStateDef* next = nullptr;  // the cross-fade's destination, or null
  double nextNormalised = 0;
  float nextWeight = 0;  // how far the cross-fade has come: 0 at its start, 1 at its end
};

class Animator : public AnimatedComponent {
 public:
  static constexpr std::string_view kAnyState = "Any";

  // ---- level data ----
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorStateDef> states;
  std::vector<AnimatorTransitionDef> transitions;
  std::string defaultState;
  float speed = 1;

  static void describe(ClassBuilder<Animator>& c);
  // What is wrong with the level data, or "" (the loader refuses the scene with it).
  static std::string check(const Animator& a);

  // ---- parameters ----
  // An unknown name, or one of another type, writes a warning to the log (once per name)
  // and changes nothing; getters then return 0 / false. An integer write that changes the
  // value, and a trigger set while it was not already waiting, reach the engine observer
  // (the headless timeline).
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  void setBool(std::string_view name, bool value);
  void setFloat(std::string_view name, float value);
  void setInteger(std::string_view name, int value);
  bool getBool(std::string_view name) const;  // also reads whether a trigger is set
  float getFloat(std::string_view name) const;
  int getInteger(std::string_view name) const;
  bool hasParameter(std::string_view name) const;

  // ---- states (the single layer, layer 0) ----
  // "" when the machine has no states.
  const std::string& currentStateName() const;
  float normalisedTime() const;
  bool isInState(std::string_view name) const;
  bool isInTransition() const;
  // The destination of the cross-fade under way, or "".
  const std::string& nextStateName() const;
  // Jumps to a state at once (ending any cross-fade); events before `normalisedTime` in
  // the current pass do not fire. An unknown state writes a warning and changes nothing.
  void play(std::string_view state, float normalisedTime = 0);
  // Reads the machine only: the timeline and the game see nothing of it.
  AnimatorPlayback playback() const;

  void advance(float dt) override;

 private:
  struct Param {
    AnimatorParameterType type = AnimatorParameterType::Float;
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct Cond {
    int param = -1;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
  };
  struct Trans {
    int from = -1;  // -1: Any
    int to = -1;
    std::vector<Cond> conds;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    bool canTransitionToSelf = true;
  };
  struct Playback {
    int state = -1;
    double time = 0;      // seconds into the state (speed applied)
    double passBase = 0;  // the pass whose events are being fired: 0, 1, 2 ...
    std::size_t nextEvent = 0;
  };

  void opSetTrigger(std::string name) { setTrigger(name); }
  void opResetTrigger(std::string name) { resetTrigger(name); }
  void opPlay(std::string name) { play(name); }

  void ensureBuilt() const;
  Param* param(std::string_view name, AnimatorParameterType wanted, const char* call,
               bool readsTrigger = false) const;
  double lengthOf(int state) const;
  double normalised(const Playback& p) const;
  void enter(Playback& p, int state, double normalisedStart) const;
  void step(Playback& p, float dt) const;
  // False when an event switched the state, disabled the animator or its object.
  bool fireEvents(Playback& p, std::uint64_t switches);
  void invokeEvent(const AnimationEventDef& ev, const std::string& state);
  bool conditionsHold(const Trans& t) const;
  bool exitTimeReached(const Trans& t, double before, double now) const;
  void take(const Trans& t);
  void warnOnce(const std::string& key, const std::string& text) const;

  // Run-time state, made from the level data on first use.
  mutable bool built_ = false;
  mutable std::vector<std::string> paramNames_;
  mutable std::vector<Param> params_;
  mutable std::vector<Trans> trans_;
  mutable std::vector<std::vector<std::size_t>> eventOrder_;  // per state, by time
  mutable Playback current_;
  mutable Playback next_;
  mutable bool fading_ = false;
  mutable float fadeElapsed_ = 0;
  mutable float fadeDuration_ = 0;
  mutable std::uint64_t switches_ = 0;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace platform
