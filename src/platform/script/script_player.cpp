/*
 * Plays a parsed script against a running engine. The constructor installs a scripted input source
 * and sorts the steps by due frame; the run loop then calls beforeFrame with the number of frames
 * run so far, which reports changed traces and runs the steps that have come due. finish does the
 * same for the steps at the end of the run. next_ is the position in the sorted order and only
 * moves forward. Helpers return false and describe in found what they met instead, and beforeFrame
 * builds the failure message from that.
 */
#include "platform/script/script_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/core/game_object.h"
#include "platform/script/value_text.h"

namespace platform::script {

ScriptPlayer::ScriptPlayer(Engine& engine, Script script, double fps, ScreenHooks hooks)
    : engine_(engine),
      script_(std::move(script)),
      fps_(fps),
      hooks_(std::move(hooks)),
      input_(std::make_shared<ScriptedInput>()) {
  engine_.input().setSource(input_);
  order_.resize(script_.steps.size());
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
  // The sort is stable, so steps due in the same frame keep their script order and a zero-length
  // hold still presses before it releases. Steps at the end have frame INT64_MAX and gather at the
  // tail, which finish relies on. Only indices are sorted; the steps stay in line order.
  std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
    return stepFrame(script_.steps[a], fps_) < stepFrame(script_.steps[b], fps_);
  });
  // The watch exists only if the script has an expect no-log step, which is why run() can
  // dereference noLog_ for that kind without a test.
  for (const Step& s : script_.steps) {
    if (s.kind != StepKind::ExpectNoLog) continue;
    if (!noLog_) noLog_ = std::make_shared<NoLogWatch>();
    noLog_->texts.push_back(s.words[0]);
    noLog_->firstLine.emplace_back();
  }
  if (noLog_) {
    // The listener holds its own share of the watch and no pointer to the player, so it stays
    // valid if the player goes first. Only the first match for each text is kept, which bounds
    // what a long run stores.
    engine_.log().addListener([watch = noLog_](const LogLine& line) {
      for (std::size_t i = 0; i < watch->texts.size(); ++i)
        if (!watch->firstLine[i] && line.text.find(watch->texts[i]) != std::string::npos)
          watch->firstLine[i] = line.text;
    });
  }
}

// Steps at the end are left out, as their INT64_MAX would hide the real last frame. Without timed
// steps the result is 0.
std::int64_t ScriptPlayer::lastStepFrame() const {
  std::int64_t last = 0;
  for (const Step& s : script_.steps)
    if (!s.atEnd) last = std::max(last, stepFrame(s, fps_));
  return last;
}

bool ScriptPlayer::hasEndSteps() const {
  for (const Step& s : script_.steps)
    if (s.atEnd) return true;
  return false;
}

// Relies on StepKind listing the expectations from ExpectActive on; a command added after that
// point would be counted too. Ask before calling finish, which moves next_ past the timed steps
// and so brings the count to 0.
std::size_t ScriptPlayer::expectationsLeft() const {
  std::size_t n = 0;
  for (std::size_t i = next_; i < order_.size(); ++i)
    n += script_.steps[order_[i]].kind >= StepKind::ExpectActive && !script_.steps[order_[i]].atEnd;
  return n;
}

GameObject* ScriptPlayer::object(const std::string& path, std::string* found) const {
  GameObject* o = engine_.findPath(path);
  if (!o) *found = "no object at " + path;
  return o;
}

namespace {

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// Rotations match within this without a tolerance: enough for Euler angles printed by a
// trace and read back, far below any turn a designer means.
constexpr double kDefaultDegrees = 0.01;

// Angle in degrees between two rotations, in double: a float acos loses everything below
// about 0.05 degrees, which is more than a script's default tolerance.
double degreesBetween(const Quat& a, const Quat& b) {
  // The rotation taking a to b, conj(a) * b; its angle is 2 atan2(|xyz|, |w|).
  const double ax = -a.x, ay = -a.y, az = -a.z, aw = a.w;
  const double x = aw * b.x + ax * b.w + ay * b.z - az * b.y;
  const double y = aw * b.y - ax * b.z + ay * b.w + az * b.x;
  const double z = aw * b.z + ax * b.y - ay * b.x + az * b.w;
  const double w = aw * b.w - ax * b.x - ay * b.y - az * b.z;
  // From the identity to a quarter turn about y, y and w are both about 0.7071: atan2 gives 45
  // degrees, doubled 90. A quaternion and its negative are the same rotation, hence fabs(w);
  // without it the negated one would give 270.
  return 2 * std::atan2(std::sqrt(x * x + y * y + z * z), std::fabs(w)) * 180 /
         3.14159265358979323846;
}

bool isTransform(const std::string& what) {
  for (const char* t : kTransformTraces)
    if (what == t) return true;
  return false;
}

}  // namespace

// Resolves class, field, object and component in that order; component and field may be used only
// after a true result. stateToo also admits read-only state, which can be read but not set. The
// form return *found = ..., false; stores the message and then yields false through the comma
// operator.
bool ScriptPlayer::member(const Step& s, bool stateToo, Component** component,
                          const FieldInfo** field, std::string* found) const {
  const ClassInfo* cls = engine_.registry().find(s.words[1]);
  if (!cls) return *found = "no class " + s.words[1], false;
  *field = stateToo ? cls->readable(s.words[2]) : cls->field(s.words[2]);
  if (!*field) {
    if (!stateToo && cls->readable(s.words[2]))
      return *found = s.words[1] + "." + s.words[2] + " is read-only state", false;
    return *found =
               s.words[1] + " has no " + (stateToo ? "field or state " : "field ") + s.words[2],
           false;
  }
  GameObject* o = object(s.words[0], found);
  if (!o) return false;
  *component = o->getComponent(s.words[1]);
  if (!*component) return *found = o->path() + " has no " + s.words[1], false;
  return true;
}

bool ScriptPlayer::call(const Step& s, std::string* found) {
  GameObject* o = object(s.words[0], found);
  if (!o) return false;
  Component* c = o->getComponent(s.words[1]);
  if (!c) return *found = o->path() + " has no " + s.words[1], false;
  // The operation is looked up in the component's own class info, which may be null. Its signature
  // is what gives the argument words their types, so they could not be converted when the script
  // was parsed.
  const OpInfo* op = c->classInfo() ? c->classInfo()->op(s.words[2]) : nullptr;
  if (!op) return *found = s.words[1] + " has no operation " + s.words[2], false;
  const std::vector<std::string> words(s.words.begin() + 3, s.words.end());
  ValueList args;
  std::string why;
  if (!readArguments(*op, words, engine_, args, &why))
    return *found = s.words[1] + "." + s.words[2] + " takes " + opSignature(*op) + ": " + why,
           false;
  std::string error;
  if (!engine_.registry().invokeWithArguments(*c, s.words[2], args, &error))
    return *found = error, false;
  return true;
}

bool ScriptPlayer::setField(const Step& s, std::string* found) {
  Component* c = nullptr;
  const FieldInfo* f = nullptr;
  // false keeps read-only state out: trying to set it ends here with a message of its own.
  if (!member(s, false, &c, &f, found)) return false;
  Value v;
  std::string why;
  if (!readValue(*f->type, {s.words.begin() + 3, s.words.end()}, engine_, v, &why))
    return *found = s.words[1] + "." + s.words[2] + ": " + why, false;
  // The class's own checks on its level data hold for a value set by a script too.
  if (std::string wrong = c->classInfo()->assign(*c, *f, v); !wrong.empty())
    return *found = wrong, false;
  return true;
}

bool ScriptPlayer::expectField(const Step& s, std::string* found) {
  Component* c = nullptr;
  const FieldInfo* f = nullptr;
  if (!member(s, true, &c, &f, found)) return false;
  const TypeInfo& type = *f->type;
  std::vector<std::string> words(s.words.begin() + 3, s.words.end());
  const Value actual = f->get(static_cast<const Component*>(c));
  const bool numeric = type.kind == TypeKind::Int || type.kind == TypeKind::UInt ||
                       type.kind == TypeKind::Float || type.kind == TypeKind::Vec3 ||
                       type.kind == TypeKind::Color;
  float tolerance = -1;
  // One word more than the type takes is a tolerance. For a type of three words, 1 2 3 0.5 leaves
  // 1 2 3 as the expected value and 0.5 as the tolerance. Without it tolerance stays at -1.
  if (numeric && words.size() == valueWords(type) + 1) {
    if (!readFloat(words.back(), tolerance) || tolerance < 0)
      return *found = "a tolerance of zero or more, not " + words.back(), false;
    words.pop_back();
  }
  const std::string name = s.words[1] + "." + s.words[2];
  if (type.kind == TypeKind::Array || type.kind == TypeKind::Record ||
      type.kind == TypeKind::Event) {
    // Compared as printed: one word holding the printed form.
    if (words.size() != 1) return *found = name + " is compared as one printed word", false;
    if (valueText(type, actual) == words[0]) return true;
    return *found = valueText(type, actual), false;
  }
  Value expected;
  std::string why;
  if (!readValue(type, words, engine_, expected, &why)) return *found = name + ": " + why, false;
  if (valuesMatch(type, actual, expected, tolerance)) return true;
  *found = valueText(type, actual);
  return false;
}

bool ScriptPlayer::expectTransform(const Step& s, std::string* found) {
  GameObject* o = object(s.words[0], found);
  if (!o) return false;
  const bool local =
      s.kind == StepKind::ExpectLocalPosition || s.kind == StepKind::ExpectLocalRotation;
  if (s.kind == StepKind::ExpectPosition || s.kind == StepKind::ExpectLocalPosition) {
    const Vec3 p = local ? o->localPosition() : o->position();
    // A negative tolerance means that the script gave none; the default then depends on the length
    // of the expected vector. An explicit 0 demands an exact match.
    const double tolerance = s.tolerance < 0 ? defaultTolerance(length(s.vector)) : s.tolerance;
    if (distance(p, s.vector) <= tolerance) return true;
    *found = vectorText(p);
    return false;
  }
  const Quat q = local ? o->localRotation() : o->rotation();
  // Compared as rotations: Euler angles that differ by whole turns, or that reach the same
  // orientation another way, are the same.
  const double off = degreesBetween(q, Quat::euler(s.vector));
  if (off <= (s.tolerance < 0 ? kDefaultDegrees : s.tolerance)) return true;
  char away[32];
  std::snprintf(away, sizeof away, " (%.3g degrees away)", off);
  *found = vectorText(q.eulerAngles()) + away;
  return false;
}

// Something missing gives a text in brackets rather than an error, so an object that disappears or
// comes back shows on the timeline as an ordinary change. The dot is there for a name that is not
// a transform, because the parser refused words without one.
std::string ScriptPlayer::traceText(const Trace& t) const {
  const GameObject* o = engine_.findPath(t.path);
  if (!o) return "(no object)";
  if (t.what == "position") return vectorText(o->position());
  if (t.what == "local-position") return vectorText(o->localPosition());
  if (t.what == "rotation") return vectorText(o->eulerAngles());
  if (t.what == "local-rotation") return vectorText(o->localRotation().eulerAngles());
  const auto dot = t.what.find('.');
  const std::string cls = t.what.substr(0, dot);
  const Component* c = o->getComponent(cls);
  if (!c || !c->classInfo()) return "(no " + cls + ")";
  const FieldInfo* f = c->classInfo()->readable(t.what.substr(dot + 1));
  return f ? valueText(*f->type, f->get(c)) : "(no " + t.what + ")";
}

// The class and member must be known now, as a misspelt name would never give a value. The object
// need not exist yet: the trace then starts with "(no object)".
bool ScriptPlayer::startTrace(const Step& s, const Say& say, std::string* found) {
  const std::string& what = s.words[1];
  if (!isTransform(what)) {
    const auto dot = what.find('.');
    const ClassInfo* cls = engine_.registry().find(what.substr(0, dot));
    if (!cls) return *found = "no class " + what.substr(0, dot), false;
    if (!cls->readable(what.substr(dot + 1)))
      return *found = cls->name + " has no field or state " + what.substr(dot + 1), false;
  }
  // Tracing the same thing twice succeeds without a second entry, so each change is reported once
  // and one untrace is enough.
  for (const Trace& t : traces_)
    if (t.path == s.words[0] && t.what == what) return true;
  Trace t{s.words[0], what, {}};
  // The starting value is announced here and remembered, so reportTraces speaks only when it
  // changes.
  t.last = traceText(t);
  say("trace " + t.path + " " + t.what + " " + t.last);
  traces_.push_back(std::move(t));
  return true;
}

bool ScriptPlayer::stopTrace(const Step& s, std::string* found) {
  // A bare untrace has no words and clears the list; that succeeds even when nothing is traced.
  if (s.words.empty()) {
    traces_.clear();
    return true;
  }
  const auto it = std::find_if(traces_.begin(), traces_.end(), [&](const Trace& t) {
    return t.path == s.words[0] && t.what == s.words[1];
  });
  if (it == traces_.end()) return *found = "no trace of " + s.words[0] + " " + s.words[1], false;
  traces_.erase(it);
  return true;
}

// Compares printed texts, so a change too small to alter the printed form is not reported.
void ScriptPlayer::reportTraces(const Say& say) {
  for (Trace& t : traces_) {
    std::string now = traceText(t);
    if (now == t.last) continue;
    t.last = std::move(now);
    say("trace " + t.path + " " + t.what + " " + t.last);
  }
}

// Returns false when a step cannot be carried out or an expectation does not hold. found is worded
// to follow "found" in the failure message. A hook that is not set fails the step that needs it,
// except for screen and screenshot, which then succeed without doing anything.
bool ScriptPlayer::run(const Step& s, const Say& say, std::string* found) {
  const auto& w = s.words;
  switch (s.kind) {
    case StepKind::Press:
      input_->press(w[0]);
      return true;
    case StepKind::Release:
      input_->release(w[0]);
      return true;
    case StepKind::Tap:
      input_->tapKey(w[0]);
      return true;
    case StepKind::Axis:
      input_->setAxis(w[0], s.number);
      return true;
    case StepKind::ClickAt:
      input_->click(s.number, s.number2);
      return true;
    case StepKind::Load:
      return engine_.loadSceneNow(w[0], found);
    case StepKind::Pointer:
      if (w[0] == "down") input_->pointerDown(s.number, s.number2);
      if (w[0] == "up") input_->pointerUp(s.number, s.number2);
      if (w[0] == "move") input_->pointerMove(s.number, s.number2);
      return true;
    case StepKind::Look:
      if (!hooks_.look) return *found = "this run has no player view", false;
      return hooks_.look(s.number, s.number2, found);
    case StepKind::Teleport:
    case StepKind::Move:
    case StepKind::Face:
    case StepKind::Activate:
    case StepKind::Deactivate:
    case StepKind::Destroy: {
      GameObject* o = object(w[0], found);
      if (!o) return false;
      if (s.kind == StepKind::Teleport) o->setPosition(s.vector);
      if (s.kind == StepKind::Move) o->translate(s.vector);
      if (s.kind == StepKind::Activate) o->setActive(true);
      if (s.kind == StepKind::Deactivate) o->setActive(false);
      if (s.kind == StepKind::Destroy) engine_.destroy(*o);
      if (s.kind == StepKind::Face) {
        GameObject* target = object(w[1], found);
        if (!target) return false;
        o->lookAt(target->position());
      }
      return true;
    }
    case StepKind::ClickGui:
      if (!hooks_.clickGui) return *found = "this run has no GUI", false;
      return hooks_.clickGui(w[0], found);
    case StepKind::ClickUi:
      if (!hooks_.clickUi) return *found = "this run has no UI", false;
      return hooks_.clickUi(w[0], found);
    case StepKind::Slider:
      if (!hooks_.setSlider) return *found = "this run has no UI", false;
      return hooks_.setSlider(w[0], s.number, found);
    case StepKind::Screen: {
      if (!hooks_.describeScreen) return true;
      std::istringstream lines(hooks_.describeScreen());
      for (std::string l; std::getline(lines, l);) say("screen " + l);
      return true;
    }
    case StepKind::Stop:
      // Nothing happens here; beforeFrame turns this kind into Outcome::Stop.
      return true;
    case StepKind::Screenshot:
      // A headless run has no picture: the same script plays there and in a window.
      return !hooks_.screenshot || hooks_.screenshot(w[0], found);
    case StepKind::AcceptConsent:
      if (!hooks_.acceptConsent) return *found = "this run has no consent dialog", false;
      return hooks_.acceptConsent(found);
    case StepKind::Call:
      return call(s, found);
    case StepKind::SetPref:
      if (s.isFloat)
        engine_.prefs().setFloat(w[0], s.number);
      else
        engine_.prefs().setInt(w[0], s.integer);
      return true;
    case StepKind::SetField:
      return setField(s, found);
    case StepKind::Trace:
      return startTrace(s, say, found);
    case StepKind::Untrace:
      return stopTrace(s, found);
    case StepKind::ExpectField:
      return expectField(s, found);
    case StepKind::ExpectPosition:
    case StepKind::ExpectRotation:
    case StepKind::ExpectLocalPosition:
    case StepKind::ExpectLocalRotation:
      return expectTransform(s, found);
    case StepKind::ExpectNoGui: {
      if (!hooks_.guiTexts) return *found = "this run has no GUI", false;
      for (const auto& t : hooks_.guiTexts())
        if (t.find(w[0]) != std::string::npos) return *found = "GUI text " + inQuotes(t), false;
      return true;
    }
    case StepKind::ExpectNoLog: {
      // Lines from before the script started are among those the engine kept; every later
      // one was watched.
      for (const auto& l : engine_.log().lines())
        if (l.text.find(w[0]) != std::string::npos)
          return *found = "log line " + inQuotes(l.text), false;
      // If the same text is expected absent twice, it has two entries with the same result, so it
      // does not matter which one matches.
      for (std::size_t i = 0; i < noLog_->texts.size(); ++i)
        if (noLog_->texts[i] == w[0] && noLog_->firstLine[i])
          return *found = "log line " + inQuotes(*noLog_->firstLine[i]), false;
      return true;
    }
    // Here a whole text must be equal, while no-gui looks for a part. With "Score: 10" on screen,
    // expect gui "Score" fails, and so does expect no-gui "Score".
    case StepKind::ExpectGui: {
      if (!hooks_.guiTexts) return *found = "this run has no GUI", false;
      const auto texts = hooks_.guiTexts();
      for (const auto& t : texts)
        if (t == w[0]) return true;
      std::string shown;
      for (const auto& t : texts)
        if (!t.empty()) shown += (shown.empty() ? "" : ", ") + inQuotes(t);
      *found = shown.empty() ? "no GUI text" : "GUI texts " + shown;
      return false;
    }
    case StepKind::ExpectMissing:
      // An object already waiting to be destroyed counts as missing, even though its path still
      // finds it.
      if (GameObject* o = engine_.findPath(w[0]); o && !o->destroyPending()) {
        *found = o->activeInHierarchy() ? "an active object" : "an inactive object";
        return false;
      }
      return true;
    case StepKind::ExpectInteractable:
    case StepKind::ExpectLocked: {
      if (!hooks_.uiInteractable) return *found = "this run has no UI", false;
      const auto usable = hooks_.uiInteractable(w[0]);
      if (!usable) return *found = "no UI button or slider at " + w[0], false;
      // usable has three states: no such element was handled above, and true or false must agree
      // with the kind of step. A false for ExpectLocked therefore passes.
      if (*usable == (s.kind == StepKind::ExpectInteractable)) return true;
      *found = *usable ? "interactable" : "locked";
      return false;
    }
    case StepKind::ExpectActive:
    case StepKind::ExpectInactive: {
      GameObject* o = object(w[0], found);
      if (!o) return false;
      const bool want = s.kind == StepKind::ExpectActive;
      if (o->activeInHierarchy() == want) return true;
      *found = o->activeInHierarchy() ? "active" : "inactive";
      return false;
    }
    case StepKind::ExpectLog: {
      const auto& lines = engine_.log().lines();
      for (const auto& l : lines)
        if (l.text.find(w[0]) != std::string::npos) return true;
      *found = lines.empty() ? "no log lines" : "last log line " + inQuotes(lines.back().text);
      return false;
    }
    case StepKind::ExpectScene:
      if (engine_.sceneName() == w[0]) return true;
      *found = "scene " + inQuotes(engine_.sceneName());
      return false;
    case StepKind::ExpectPref: {
      const std::string& key = w[0];
      if (!engine_.prefs().hasKey(key)) return *found = "no value under " + inQuotes(key), false;
      if (s.isFloat) {
        const double want = s.number;
        // NaN serves as a default that marks a key not holding a float. It fails the comparison
        // below, as NaN compares false with everything, and then selects the "an integer" message.
        const float got = engine_.prefs().getFloat(key, NAN);
        // The tolerance is relative for large values and absolute for small ones: 0.001 for 1000,
        // but 1e-6 for 0.5.
        if (std::fabs(static_cast<double>(got) - want) <= 1e-6 * std::max(1.0, std::fabs(want)))
          return true;
        *found = std::isnan(got) ? "an integer " + std::to_string(engine_.prefs().getInt(key, 0))
                                 : "the float " + std::to_string(got);
        return false;
      }
      // A key holding a float reads as whichever default is given; an integer does not.
      const int got = engine_.prefs().getInt(key, 0);
      // Two different defaults reveal the type: a stored integer 5 reads as 5 both times, a float
      // as 0 and then 1.
      if (got != engine_.prefs().getInt(key, 1))
        return *found = "a float " + std::to_string(engine_.prefs().getFloat(key, 0)), false;
      if (got == s.integer) return true;
      *found = "the integer " + std::to_string(got);
      return false;
    }
    case StepKind::ExpectText: {
      if (!hooks_.uiText) return *found = "this run has no UI", false;
      auto text = hooks_.uiText(w[0]);
      if (!text) return *found = "no UI text at " + w[0], false;
      if (*text == w[1]) return true;
      *found = inQuotes(*text);
      return false;
    }
  }
  return true;
}

// Timed steps that the run never reached are skipped without failing; expectationsLeft tells how
// many expectations were among them. INT64_MAX then makes the steps at the end due, which no
// ordinary frame count does.
ScriptPlayer::Outcome ScriptPlayer::finish(const Say& say) {
  while (next_ < order_.size() && !script_.steps[order_[next_]].atEnd) ++next_;
  return beforeFrame(INT64_MAX, say);
}

ScriptPlayer::Outcome ScriptPlayer::beforeFrame(std::int64_t framesRun, const Say& say) {
  // What the frame just run changed comes first, stamped with that frame.
  reportTraces(say);
  while (next_ < order_.size()) {
    const Step& s = script_.steps[order_[next_]];
    // A step due in frame 75 runs once 75 frames have been run, before the next one. Steps that
    // came due earlier are caught up here, and the first one not yet due ends the loop, which is
    // enough because order_ is sorted.
    if (stepFrame(s, fps_) > framesRun || (s.atEnd && framesRun != INT64_MAX)) break;
    // Moves on before running, so a step that fails or stops the run is not repeated by a later
    // call.
    ++next_;
    // The source keeps its leading blanks from the parser, so they are skipped here. A hold is
    // announced twice, as its press and release share one source line.
    say("script " + s.source.substr(s.source.find_first_not_of(" \t")));
    std::string found;
    if (!run(s, say, &found)) {
      // Gives, for example, run.txt:3: expect scene Hub: found scene "Menu".
      failure_ = script_.file + ":" + std::to_string(s.line) + ": " +
                 s.source.substr(s.source.find_first_not_of(" \t")) + ": " +
                 (found.empty() ? "failed" : "found " + found);
      return Outcome::Failed;
    }
    // Later steps due in the same frame stay unrun; finish can still run those at the end.
    if (s.kind == StepKind::Stop) return Outcome::Stop;
  }
  return Outcome::Continue;
}

}  // namespace platform::script
