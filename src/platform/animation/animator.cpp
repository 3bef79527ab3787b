/*
 * Runs an animation state machine described by level data. The first use resolves names into index
 * tables; after that each advance moves the playing state's clock, fires the events that came due,
 * and then either carries on a running fade or takes the first transition whose exit time and
 * conditions hold. Game code steers it through named parameters, which the transitions test, or
 * jumps with play. An event's operation may call back into the animator, so a counter of state
 * switches tells advance when to stop working on a state that has been replaced.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace platform {

namespace {

// Normalised-time slack: a 1-second state at 60 frames per second reaches 1 in its 60th
// frame even though the summed frame times fall a hair short.
constexpr double kNormalisedSlack = 1e-5;
// A looping state far shorter than a frame cannot fire its events without bound.
constexpr int kMaxEventsPerAdvance = 256;
// Has static storage because currentStateName and nextStateName return a reference to it when
// there is no state to name.
const std::string kNone;

// Int parameters read their default and thresholds rounded; level data beyond 32 bits are
// refused by the check, and anything else saturates rather than overflowing.
int roundedInt(float v) { return saturatedInt(saturatedInt64(std::round(v))); }
// Floats near 2^31 are 128 apart, so 2147483520 is the largest one an int can hold; the next,
// 2147483648, is already too big. The lower bound is exactly -2^31. NaN fails both comparisons.
bool roundsIntoInt(float v) {
  return std::round(v) >= -2147483648.0f && std::round(v) <= 2147483520.0f;
}

// Lists the pairs conditionsHold can evaluate. It reads `b` for If and IfNot and `i` for Equals
// and NotEqual, so Equals on a Float would test an integer copy of the default that setFloat never
// updates. check and ensureBuilt both rely on this table.
bool modeFits(AnimatorParameterType type, AnimatorConditionMode mode) {
  using M = AnimatorConditionMode;
  switch (type) {
    case AnimatorParameterType::Trigger:
      return mode == M::If;
    case AnimatorParameterType::Bool:
      return mode == M::If || mode == M::IfNot;
    case AnimatorParameterType::Float:
      return mode == M::Greater || mode == M::Less;
    case AnimatorParameterType::Int:
      return mode == M::Greater || mode == M::Less || mode == M::Equals || mode == M::NotEqual;
  }
  return false;
}

// Gives the first match, or -1; the duplicate tests in check depend on it being the first.
template <class Def>
int indexByName(const std::vector<Def>& list, std::string_view name) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace

// ---- level data -----------------------------------------------------------------------

void AnimatorParameter::describe(RecordBuilder<AnimatorParameter>& r) {
  r.field("name", &AnimatorParameter::name)
      .field("type", &AnimatorParameter::type)
      .field("defaultValue", &AnimatorParameter::defaultValue);
}

void AnimationEventDef::describe(RecordBuilder<AnimationEventDef>& r) {
  r.field("time", &AnimationEventDef::time)
      .field("function", &AnimationEventDef::function)
      .field("stringParameter", &AnimationEventDef::stringParameter)
      .field("intParameter", &AnimationEventDef::intParameter)
      .field("floatParameter", &AnimationEventDef::floatParameter);
}

void AnimatorStateDef::describe(RecordBuilder<AnimatorStateDef>& r) {
  r.field("name", &AnimatorStateDef::name)
      .field("clip", &AnimatorStateDef::clip)
      .field("length", &AnimatorStateDef::length)
      .field("speed", &AnimatorStateDef::speed)
      .field("loop", &AnimatorStateDef::loop)
      .field("events", &AnimatorStateDef::events);
}

void AnimatorCondition::describe(RecordBuilder<AnimatorCondition>& r) {
  r.field("parameter", &AnimatorCondition::parameter)
      .field("mode", &AnimatorCondition::mode)
      .field("threshold", &AnimatorCondition::threshold);
}

void AnimatorTransitionDef::describe(RecordBuilder<AnimatorTransitionDef>& r) {
  r.field("from", &AnimatorTransitionDef::from)
      .field("to", &AnimatorTransitionDef::to)
      .field("conditions", &AnimatorTransitionDef::conditions)
      .field("hasExitTime", &AnimatorTransitionDef::hasExitTime)
      .field("exitTime", &AnimatorTransitionDef::exitTime)
      .field("duration", &AnimatorTransitionDef::duration)
      .field("canTransitionToSelf", &AnimatorTransitionDef::canTransitionToSelf);
}

void Animator::describe(ClassBuilder<Animator>& c) {
  c.field("parameters", &Animator::parameters)
      .field("states", &Animator::states)
      .field("transitions", &Animator::transitions)
      .field("defaultState", &Animator::defaultState)
      .field("speed", &Animator::speed)
      .state("currentState", &Animator::currentStateName)
      .state("normalisedTime", &Animator::normalisedTime)
      .state("nextState", &Animator::nextStateName)
      .validate(&Animator::check)
      .op("SetTrigger", &Animator::opSetTrigger)
      .op("ResetTrigger", &Animator::opResetTrigger)
      .op("Play", &Animator::opPlay);
}

// Returns the text of the first problem found. Parameters and states come before transitions, so
// names are known to be unique by the time transitions look them up.
std::string Animator::check(const Animator& a) {
  for (std::size_t i = 0; i < a.parameters.size(); ++i) {
    const std::string& n = a.parameters[i].name;
    if (n.empty()) return "Animator: parameter " + std::to_string(i) + " has no name";
    // For Speed, Jump, Speed the entry at 2 is found at 0, which shows it is a repeat.
    if (indexByName(a.parameters, n) != static_cast<int>(i))
      return "Animator: parameter '" + n + "' is declared twice";
    if (a.parameters[i].type == AnimatorParameterType::Int &&
        !roundsIntoInt(a.parameters[i].defaultValue))
      return "Animator: Int parameter '" + n + "' has a default that does not fit 32 bits";
  }
  for (std::size_t i = 0; i < a.states.size(); ++i) {
    const std::string& n = a.states[i].name;
    if (n.empty()) return "Animator: state " + std::to_string(i) + " has no name";
    // Transitions use this name for "from whatever state is playing", so a real state with it
    // could not be addressed as a source.
    if (n == kAnyState) return "Animator: a state cannot be named 'Any'";
    if (indexByName(a.states, n) != static_cast<int>(i))
      return "Animator: state '" + n + "' is declared twice";
  }
  if (!a.states.empty() && a.defaultState.empty())
    return "Animator: defaultState is missing (the machine has " + std::to_string(a.states.size()) +
           " states)";
  if (!a.defaultState.empty() && indexByName(a.states, a.defaultState) < 0)
    return "Animator: defaultState '" + a.defaultState + "' is not one of its states";
  for (std::size_t i = 0; i < a.transitions.size(); ++i) {
    const AnimatorTransitionDef& t = a.transitions[i];
    const std::string which =
        "Animator: transition " + std::to_string(i) + " (" + t.from + " -> " + t.to + ")";
    if (t.from != kAnyState && indexByName(a.states, t.from) < 0)
      return which + " starts from unknown state '" + t.from + "'";
    if (indexByName(a.states, t.to) < 0) return which + " goes to unknown state '" + t.to + "'";
    if (t.conditions.empty() && !t.hasExitTime)
      return which + " has neither conditions nor an exit time, so it would be taken every frame";
    for (const AnimatorCondition& cond : t.conditions) {
      const int p = indexByName(a.parameters, cond.parameter);
      if (p < 0) return which + " tests unknown parameter '" + cond.parameter + "'";
      const AnimatorParameterType type = a.parameters[static_cast<std::size_t>(p)].type;
      if (!modeFits(type, cond.mode))
        return which + " tests " + enumName(type) + " parameter '" + cond.parameter +
               "' with mode " + enumName(cond.mode);
      if (type == AnimatorParameterType::Int && !roundsIntoInt(cond.threshold))
        return which + " tests Int parameter '" + cond.parameter +
               "' against a threshold that does not fit 32 bits";
    }
  }
  return {};
}

// ---- run-time state ------------------------------------------------------------------

void Animator::ensureBuilt() const {
  // Builds once, on whichever call needs the tables first. Parameters and transitions are copied,
  // so later edits to those lists have no effect. `states` is still read directly, through indices
  // fixed here, so its order and its event lists must stay as they were.
  if (built_) return;
  built_ = true;
  for (const AnimatorParameter& p : parameters) {
    paramNames_.push_back(p.name);
    Param v;
    v.type = p.type;
    // All three forms are filled whatever the type: a default of 2.6 gives f 2.6, i 3 and b true.
    v.f = p.defaultValue;
    v.i = roundedInt(p.defaultValue);
    v.b = p.defaultValue != 0;
    params_.push_back(v);
  }
  // Data the checker would refuse (a scene made in code) is skipped, not trusted.
  for (const AnimatorTransitionDef& t : transitions) {
    Trans r;
    r.from = t.from == kAnyState ? -1 : indexByName(states, t.from);
    r.to = indexByName(states, t.to);
    // -1 means both Any and not found in `from`, so the name is tested again to tell them apart.
    if ((r.from < 0 && t.from != kAnyState) || r.to < 0) continue;
    if (t.conditions.empty() && !t.hasExitTime) continue;
    bool sound = true;
    for (const AnimatorCondition& c : t.conditions) {
      const int p = indexByName(parameters, c.parameter);
      // One bad condition drops the whole transition. Dropping just the condition would let the
      // transition be taken more easily than the data asks.
      if (p < 0 || !modeFits(parameters[static_cast<std::size_t>(p)].type, c.mode)) {
        sound = false;
        break;
      }
      r.conds.push_back(Cond{p, c.mode, c.threshold});
    }
    if (!sound) continue;
    r.hasExitTime = t.hasExitTime;
    r.exitTime = t.exitTime;
    r.duration = t.duration;
    r.canTransitionToSelf = t.canTransitionToSelf;
    trans_.push_back(std::move(r));
  }
  // Transitions from Any are tried first; the stable sort keeps level order in each group.
  std::stable_sort(trans_.begin(), trans_.end(),
                   [](const Trans& a, const Trans& b) { return a.from < 0 && b.from >= 0; });
  // Sorts indices and leaves the events themselves in place: times 0.8, 0.2, 0.5 give the order 1,
  // 2, 0. Events with equal times keep their listed order.
  for (const AnimatorStateDef& s : states) {
    std::vector<std::size_t> order(s.events.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&s](std::size_t a, std::size_t b) {
      return s.events[a].time < s.events[b].time;
    });
    eventOrder_.push_back(std::move(order));
  }
  int start = indexByName(states, defaultState);
  if (start < 0 && !states.empty()) start = 0;
  // Must follow the loop above, because enter reads eventOrder_.
  if (start >= 0) enter(current_, start, 0);
}

void Animator::warnOnce(const std::string& key, const std::string& text) const {
  // The insert fails for a key seen before, so a mistake repeated every frame is logged once.
  if (!warned_.insert(key).second) return;
  engine().log().write("Warning: Animator on '" + gameObject().path() + "': " + text);
}

Animator::Param* Animator::param(std::string_view name, AnimatorParameterType wanted,
                                 const char* call, bool readsTrigger) const {
  ensureBuilt();
  for (std::size_t i = 0; i < paramNames_.size(); ++i) {
    if (paramNames_[i] != name) continue;
    Param& p = params_[i];
    // getBool may read whether a trigger is set.
    const bool fits =
        p.type == wanted || (readsTrigger && p.type == AnimatorParameterType::Trigger);
    if (!fits) {
      // The key includes the call, so a wrong-type setFloat and a wrong-type getInteger on one
      // parameter each get their own warning. An unknown name, below, is warned about once
      // whatever the call.
      warnOnce(std::string(name) + "/" + call, std::string(call) + "(\"" + std::string(name) +
                                                   "\"): the parameter is of type " +
                                                   enumName(p.type) + "; nothing changes");
      return nullptr;
    }
    return &p;
  }
  warnOnce(std::string(name), std::string(call) + "(\"" + std::string(name) +
                                  "\"): no such parameter; nothing changes");
  return nullptr;
}

void Animator::setTrigger(std::string_view name) {
  Param* p = param(name, AnimatorParameterType::Trigger, "setTrigger");
  // Setting a trigger that is still waiting to be consumed changes nothing.
  if (!p || p->b) return;
  p->b = true;
  if (const auto& observe = engine().observer().animatorTrigger) observe(gameObject(), name);
}
void Animator::resetTrigger(std::string_view name) {
  if (Param* p = param(name, AnimatorParameterType::Trigger, "resetTrigger")) p->b = false;
}
void Animator::setBool(std::string_view name, bool value) {
  if (Param* p = param(name, AnimatorParameterType::Bool, "setBool")) p->b = value;
}
void Animator::setFloat(std::string_view name, float value) {
  if (Param* p = param(name, AnimatorParameterType::Float, "setFloat")) p->f = value;
}
void Animator::setInteger(std::string_view name, int value) {
  Param* p = param(name, AnimatorParameterType::Int, "setInteger");
  // Writing the value already held is not reported, so the observer hears of changes only.
  if (!p || p->i == value) return;
  p->i = value;
  if (const auto& observe = engine().observer().animatorInteger) observe(gameObject(), name, value);
}
bool Animator::getBool(std::string_view name) const {
  const Param* p = param(name, AnimatorParameterType::Bool, "getBool", true);
  return p && p->b;
}
float Animator::getFloat(std::string_view name) const {
  const Param* p = param(name, AnimatorParameterType::Float, "getFloat");
  return p ? p->f : 0.0f;
}
int Animator::getInteger(std::string_view name) const {
  const Param* p = param(name, AnimatorParameterType::Int, "getInteger");
  return p ? p->i : 0;
}
bool Animator::hasParameter(std::string_view name) const {
  // Searches the names directly instead of through param, so asking about a missing parameter logs
  // no warning.
  ensureBuilt();
  return std::find(paramNames_.begin(), paramNames_.end(), name) != paramNames_.end();
}

const std::string& Animator::currentStateName() const {
  ensureBuilt();
  // During a fade this is still the state being left; advance replaces it when the fade completes.
  return current_.state >= 0 ? states[static_cast<std::size_t>(current_.state)].name : kNone;
}

float Animator::normalisedTime() const {
  ensureBuilt();
  // Passes are not wrapped off: 5 s into a looping state 2 s long reads 2.5.
  return current_.state >= 0 ? static_cast<float>(normalised(current_)) : 0.0f;
}

bool Animator::isInState(std::string_view name) const { return currentStateName() == name; }

bool Animator::isInTransition() const {
  ensureBuilt();
  return fading_;
}

const std::string& Animator::nextStateName() const {
  ensureBuilt();
  return fading_ ? states[static_cast<std::size_t>(next_.state)].name : kNone;
}

AnimatorPlayback Animator::playback() const {
  ensureBuilt();
  AnimatorPlayback p;
  if (current_.state < 0) return p;
  p.state = &states[static_cast<std::size_t>(current_.state)];
  p.normalised = normalised(current_);
  if (fading_) {
    p.next = &states[static_cast<std::size_t>(next_.state)];
    p.nextNormalised = normalised(next_);
    // A fade 0.1 s into its 0.4 s gives the next state a weight of 0.25.
    p.nextWeight = fadeDuration_ > 0 ? clamp01(fadeElapsed_ / fadeDuration_) : 1.0f;
  }
  return p;
}

double Animator::lengthOf(int state) const {
  const float l = states[static_cast<std::size_t>(state)].length;
  // A missing or negative length counts as one second, which keeps the division in normalised
  // defined.
  return l > 0 ? l : 1.0;
}

double Animator::normalised(const Playback& p) const { return p.time / lengthOf(p.state); }

void Animator::enter(Playback& p, int state, double normalisedStart) const {
  p.state = state;
  p.time = normalisedStart * lengthOf(state);
  // passBase counts whole passes and nextEvent indexes the sorted events of the current one.
  // Entering a looping state at 2.25 gives passBase 2 and 0.25 within the pass: events before 0.25
  // are skipped, and one at exactly 0.25 still fires.
  p.passBase = std::floor(normalisedStart);
  p.nextEvent = 0;
  // Events already behind the starting point in this pass stay silent.
  const auto& order = eventOrder_[static_cast<std::size_t>(state)];
  const auto& events = states[static_cast<std::size_t>(state)].events;
  const double within = normalisedStart - p.passBase;
  while (p.nextEvent < order.size() && events[order[p.nextEvent]].time < within) ++p.nextEvent;
}

void Animator::play(std::string_view state, float normalisedTime) {
  ensureBuilt();
  const int s = indexByName(states, state);
  if (s < 0) {
    warnOnce("play/" + std::string(state),
             "play(\"" + std::string(state) + "\"): no such state; nothing changes");
    return;
  }
  enter(current_, s, std::max(0.0f, normalisedTime));
  // Drops a running fade. Counting a switch, even when the same state is restarted, makes an
  // advance that is in the middle of firing events stop.
  fading_ = false;
  ++switches_;
}

void Animator::step(Playback& p, float dt) const {
  // Negative speeds count as 0, so time never runs backwards; the event cursor only moves forward
  // and relies on that. State speed 0.5 with animator speed 2 plays at normal rate.
  const float rate =
      std::max(0.0f, states[static_cast<std::size_t>(p.state)].speed) * std::max(0.0f, speed);
  p.time += static_cast<double>(dt) * rate;
}

// ---- the frame ------------------------------------------------------------------------

void Animator::advance(float dt) {
  ensureBuilt();
  if (current_.state < 0 || !(dt > 0)) return;
  // Taken before any event fires, so fireEvents can tell whether an operation called play and
  // replaced the state.
  const std::uint64_t switches = switches_;
  const double before = normalised(current_);
  step(current_, dt);
  if (!fireEvents(current_, switches)) return;
  // No transition is looked at while fading or in the frame the fade ends, so a trigger set
  // meanwhile stays set until a later frame. The state being left keeps advancing and firing its
  // events.
  if (fading_) {
    step(next_, dt);
    if (!fireEvents(next_, switches)) return;
    fadeElapsed_ += dt;
    // The small allowance covers rounding in the summed frame times: a 0.25 s fade at 60 frames
    // per second ends in its 15th frame.
    if (fadeElapsed_ + 1e-6f >= fadeDuration_) {
      // Copies the event cursor along with the time, so events fired during the fade do not fire
      // again.
      current_ = next_;
      fading_ = false;
      ++switches_;
    }
    return;
  }
  const double now = normalised(current_);
  for (const Trans& t : trans_) {
    if (t.from >= 0 && t.from != current_.state) continue;
    // Without this, an Any transition on a Bool that stays true would restart its own target over
    // and over.
    if (t.from < 0 && t.to == current_.state && !t.canTransitionToSelf) continue;
    if (t.hasExitTime && !exitTimeReached(t, before, now)) continue;
    if (!conditionsHold(t)) continue;
    take(t);
    return;
  }
}

bool Animator::fireEvents(Playback& p, std::uint64_t switches) {
  const auto& order = eventOrder_[static_cast<std::size_t>(p.state)];
  if (order.empty()) return true;
  const AnimatorStateDef& def = states[static_cast<std::size_t>(p.state)];
  const bool loop = def.loop;
  const double now = normalised(p);
  // With events at 0.2 and 0.8 in a looping state, a long frame from 0.7 to 1.3 fires 0.8, starts
  // pass 1, fires 0.2 at 1.2, and stops at 1.8. When the cap is hit the cursor stays where it is,
  // so the remaining events follow in later advances.
  for (int fired = 0; fired < kMaxEventsPerAdvance; ++fired) {
    if (p.nextEvent >= order.size()) {
      if (!loop) break;
      p.passBase += 1;
      p.nextEvent = 0;
    }
    // A copy: the operation may change this animator's level data.
    const AnimationEventDef ev = def.events[order[p.nextEvent]];
    if (p.passBase + ev.time > now + kNormalisedSlack) break;
    // Moved on before the call: an operation that calls play resets this cursor for the new state,
    // and a later increment would skip that state's first event.
    ++p.nextEvent;
    invokeEvent(ev, def.name);
    if (switches_ != switches || !isActiveAndEnabled()) return false;
  }
  return true;
}

void Animator::invokeEvent(const AnimationEventDef& ev, const std::string& state) {
  GameObject& object = gameObject();
  const ObjectRef self = object.ref();
  int receivers = 0;
  // The object and its component list are looked up again on every turn, since an operation may
  // destroy the object or change its components. Every active component with a matching operation
  // receives the event.
  for (std::size_t i = 0;; ++i) {
    GameObject* o = engine().get(self);
    if (!o || i >= o->components().size()) break;
    Component& c = *o->components()[i];
    const ClassInfo* info = c.classInfo();
    if (!info || !c.isActiveAndEnabled()) continue;
    const OpInfo* op = info->op(ev.function);
    // An event carries a string, an integer and a float: no vector, and one argument.
    if (!op || !op->takesAtMostOneArgument() || op->arg() == ArgKind::Vec3) continue;
    Value arg;
    switch (op->arg()) {
      case ArgKind::None:
        break;
      case ArgKind::String:
        arg = Value(ev.stringParameter);
        break;
      case ArgKind::Int:
        arg = Value(ev.intParameter);
        break;
      case ArgKind::Float:
        arg = Value(ev.floatParameter);
        break;
      case ArgKind::Bool:
      case ArgKind::Vec3:
        arg = Value(ev.intParameter != 0);
        break;
    }
    // The argument is built for the operation's own kind, so the call cannot be refused.
    op->invoke(c, arg);
    ++receivers;
  }
  if (receivers == 0)
    warnOnce("event/" + state + "/" + ev.function,
             "animation event '" + ev.function + "' of state '" + state + "' has no receiver");
}

bool Animator::conditionsHold(const Trans& t) const {
  // All conditions must hold, and an empty list holds, which lets a transition run on its exit
  // time alone. Triggers are only read here; take clears them, so a trigger is kept when another
  // condition fails.
  for (const Cond& c : t.conds) {
    const Param& p = params_[static_cast<std::size_t>(c.param)];
    // Int tests use the rounded threshold: Greater than 2.6 becomes i > 3, so 4 is the first value
    // to pass.
    const int it = roundedInt(c.threshold);
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = p.b;
        break;
      case AnimatorConditionMode::IfNot:
        ok = !p.b;
        break;
      case AnimatorConditionMode::Greater:
        ok = p.type == AnimatorParameterType::Int ? p.i > it : p.f > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = p.type == AnimatorParameterType::Int ? p.i < it : p.f < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        ok = p.i == it;
        break;
      case AnimatorConditionMode::NotEqual:
        ok = p.i != it;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::exitTimeReached(const Trans& t, double before, double now) const {
  const double exit = t.exitTime;
  // Without looping, the exit time stays reached on later frames, so the conditions may come true
  // long after it.
  if (!states[static_cast<std::size_t>(current_.state)].loop) return now + kNormalisedSlack >= exit;
  // The first of exit, exit + 1, exit + 2 ... still ahead of the previous frame.
  // A mark the previous frame already reached (within the slack) does not count twice.
  double mark = exit;
  const double reached = before + kNormalisedSlack;
  // With exit 0.75, a step from 1.7 to 1.8 moves the mark by floor(0.95) + 1 = 1 to 1.75, which is
  // reached. The next step starts at 1.8, so the mark becomes 2.75. A transition whose conditions
  // fail at its mark therefore waits a whole pass.
  if (mark <= reached) mark += std::floor(reached - exit) + 1;
  return mark <= now + kNormalisedSlack;
}

void Animator::take(const Trans& t) {
  // Clears only the triggers this transition tested; others that are set keep waiting for a
  // transition of their own.
  for (const Cond& c : t.conds) {
    Param& p = params_[static_cast<std::size_t>(c.param)];
    if (p.type == AnimatorParameterType::Trigger) p.b = false;
  }
  if (t.duration <= 0) {
    enter(current_, t.to, 0);
    ++switches_;
    return;
  }
  // current_ is left alone, and next_ gets its first time step in the following advance, so the
  // fade starts with a weight of 0.
  enter(next_, t.to, 0);
  fading_ = true;
  fadeElapsed_ = 0;
  fadeDuration_ = t.duration;
}

}  // namespace platform
