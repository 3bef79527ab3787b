/*
 * Turns the text of an input script into a list of timed steps and works out the frame in which a
 * step is due. parseScript goes through the lines, splits each into words, moves a running time
 * cursor, looks the command up in one of two tables and lets readArguments check and convert the
 * rest. The helpers throw LineError on a bad word; parseScript catches it and adds file and line,
 * so the first bad line ends the parse and no partial script comes back. stepFrame is applied
 * later, once the frame rate is known.
 */
#include "platform/script/input_script.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>

#include "platform/core/value.h"

namespace platform::script {

std::string ScriptError::toString() const {
  return file + ":" + std::to_string(line) + ": " + message;
}

namespace {

// Carries no position, since the helpers see only words; parseScript adds the file and line. It
// does not derive from std::exception, so it has to be caught by its own type.
struct LineError {
  std::string message;
};

// Splits a line into words; double quotes keep spaces, \" and \\ escape inside them, and
// '#' outside quotes starts a comment.
std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      std::string word;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        // A backslash before any other character stays in the text, so "a\nb" keeps both the
        // backslash and the n.
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          word += line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          word += line[i++];
        }
      }
      if (!closed) throw LineError{"a quoted text is not closed"};
      out.push_back(std::move(word));
    } else {
      std::string word;
      // A quote has its special meaning only at the start of a word: x"a b" splits at the blank
      // into x"a and b". A # ends the word even without a blank before it, and the outer loop then
      // drops the rest of the line.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
             line[i] != '#')
        word += line[i++];
      out.push_back(std::move(word));
    }
  }
  return out;
}

// Accepts a word only if strtod consumes all of it and the result is finite. 12abc leaves end at
// the a and is refused; inf and 1e999, which overflows to infinity, fail isfinite. The empty word
// needs its own test, because strtod stops at once on its terminating NUL, which looks like a
// complete parse.
double number(const std::string& word, const char* what) {
  char* end = nullptr;
  const double v = std::strtod(word.c_str(), &end);
  if (word.empty() || *end != '\0' || !std::isfinite(v))
    throw LineError{std::string("expected ") + what + ", found \"" + word + "\""};
  return v;
}

// A number stored as a float: refused beyond the float range rather than turned into an
// infinity.
float floatNumber(const std::string& word, const char* what) {
  const double v = number(word, what);
  // This has to come before the cast, because converting a double outside the float range is
  // undefined behaviour; 1e39 is a finite double and gets past number().
  if (std::fabs(v) > FLT_MAX)
    throw LineError{std::string("expected ") + what + " within the float range, found " + word};
  return static_cast<float>(v);
}

double nonNegative(const std::string& word, const char* what) {
  const double v = number(word, what);
  if (v < 0) throw LineError{std::string("expected ") + what + " of zero or more, found " + word};
  return v;
}

// The limit of 2^40 also catches overflow: strtoll returns LLONG_MAX for a number that is too
// large. It leaves ample headroom for the additions in parseScript and stepFrame.
std::int64_t frameCount(const std::string& word) {
  char* end = nullptr;
  const long long v = std::strtoll(word.c_str(), &end, 10);
  if (word.empty() || *end != '\0' || v < 0 || v > (1LL << 40))
    throw LineError{"expected a frame number, found \"" + word + "\""};
  return v;
}

// Checks the shape only; whether an object exists there is found out when the step runs.
std::string path(const std::string& word) {
  if (word.size() < 2 || word.front() != '/')
    throw LineError{"expected an object path like /Parent/Child, found \"" + word + "\""};
  return word;
}

// The latest time a step may be due; frames and seconds within it convert to frame
// numbers without overflow at any frame rate the runner takes.
constexpr double kLatestSeconds = 1e9;

// "Class.member" as two words.
std::pair<std::string, std::string> classMember(const std::string& word, const char* form) {
  // The split is at the first dot, so A.b.c gives A and b.c. Both sides need at least one
  // character: .b and A. are refused.
  const auto dot = word.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == word.size())
    throw LineError{std::string("expected ") + form + ", found \"" + word + "\""};
  return {word.substr(0, dot), word.substr(dot + 1)};
}

// A preference value: an integer that fits 32 bits, or a float (written with a '.' or an
// exponent) within the float range, as the store holds them.
void prefValue(Step& s, const std::string& word) {
  number(word, "a number");
  // The spelling decides the type, not the value: 1 is an integer, 1.0 and 1e0 are floats.
  s.isFloat = word.find_first_of(".eE") != std::string::npos;
  if (s.isFloat) {
    s.number = floatNumber(word, "a float");
    return;
  }
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, and the strtod call in number() may have
  // left ERANGE behind.
  errno = 0;
  const long long v = std::strtoll(word.c_str(), &end, 10);
  if (word.empty() || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX)
    throw LineError{"expected an integer that fits 32 bits, found \"" + word + "\""};
  s.integer = static_cast<int>(v);
}

struct Syntax {
  StepKind kind;
  const char* usage;
};

// hold and press share a step kind, so readArguments needs the command word as well to tell them
// apart. The static table keeps the returned reference and iterators into it valid.
const std::map<std::string, Syntax>& commands() {
  static const std::map<std::string, Syntax> table = {
      {"press", {StepKind::Press, "press BUTTON"}},
      {"release", {StepKind::Release, "release BUTTON"}},
      {"hold", {StepKind::Press, "hold BUTTON SECONDS"}},
      {"tap", {StepKind::Tap, "tap KEY"}},
      {"axis", {StepKind::Axis, "axis NAME VALUE"}},
      {"teleport", {StepKind::Teleport, "teleport /PATH X Y Z"}},
      {"move", {StepKind::Move, "move /PATH DX DY DZ"}},
      {"face", {StepKind::Face, "face /PATH /TARGET"}},
      {"look", {StepKind::Look, "look YAW PITCH"}},
      {"activate", {StepKind::Activate, "activate /PATH"}},
      {"deactivate", {StepKind::Deactivate, "deactivate /PATH"}},
      {"destroy", {StepKind::Destroy, "destroy /PATH"}},
      {"click-gui", {StepKind::ClickGui, "click-gui \"BUTTON TEXT\""}},
      {"click-at", {StepKind::ClickAt, "click-at X Y"}},
      {"pointer", {StepKind::Pointer, "pointer down|up|move X Y"}},
      {"load", {StepKind::Load, "load SCENE"}},
      {"click-ui", {StepKind::ClickUi, "click-ui /PATH"}},
      {"slider", {StepKind::Slider, "slider /PATH VALUE"}},
      {"screen", {StepKind::Screen, "screen"}},
      {"stop", {StepKind::Stop, "stop"}},
      {"accept-consent", {StepKind::AcceptConsent, "accept-consent"}},
      {"call", {StepKind::Call, "call /PATH Class.Operation [ARGUMENT ...]"}},
      {"pref", {StepKind::SetPref, "pref KEY VALUE"}},
      {"set", {StepKind::SetField, "set /PATH Class.field VALUE"}},
      {"trace",
       {StepKind::Trace,
        "trace /PATH position|rotation|local-position|local-rotation|Class.field"}},
      {"untrace", {StepKind::Untrace, "untrace [/PATH WHAT]"}},
      {"screenshot", {StepKind::Screenshot, "screenshot FILE"}},
  };
  return table;
}

// In the order the documentation lists them; the parser's messages name them all from here.
const std::vector<std::pair<std::string, Syntax>>& expectations() {
  static const std::vector<std::pair<std::string, Syntax>> table = {
      {"active", {StepKind::ExpectActive, "expect active /PATH"}},
      {"inactive", {StepKind::ExpectInactive, "expect inactive /PATH"}},
      {"log", {StepKind::ExpectLog, "expect log \"TEXT\""}},
      {"no-log", {StepKind::ExpectNoLog, "expect no-log \"TEXT\""}},
      {"scene", {StepKind::ExpectScene, "expect scene NAME"}},
      {"pref", {StepKind::ExpectPref, "expect pref KEY VALUE"}},
      {"text", {StepKind::ExpectText, "expect text /PATH \"TEXT\""}},
      {"gui", {StepKind::ExpectGui, "expect gui \"TEXT\""}},
      {"no-gui", {StepKind::ExpectNoGui, "expect no-gui \"TEXT\""}},
      {"missing", {StepKind::ExpectMissing, "expect missing /PATH"}},
      {"interactable", {StepKind::ExpectInteractable, "expect interactable /PATH"}},
      {"locked", {StepKind::ExpectLocked, "expect locked /PATH"}},
      {"field", {StepKind::ExpectField, "expect field /PATH Class.field VALUE [TOLERANCE]"}},
      {"position", {StepKind::ExpectPosition, "expect position /PATH X Y Z [TOLERANCE]"}},
      {"rotation", {StepKind::ExpectRotation, "expect rotation /PATH X Y Z [TOLERANCE]"}},
      {"local-position",
       {StepKind::ExpectLocalPosition, "expect local-position /PATH X Y Z [TOLERANCE]"}},
      {"local-rotation",
       {StepKind::ExpectLocalRotation, "expect local-rotation /PATH X Y Z [TOLERANCE]"}},
  };
  return table;
}

std::string joined(const std::vector<std::string>& names, const char* separator) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : separator) + n;
  return out;
}

void arity(const std::vector<std::string>& args, std::size_t n, const char* usage) {
  if (args.size() != n) throw LineError{std::string("expected: ") + usage};
}

// Reads a[from] to a[from + 2]; the caller must have checked that these words exist.
Vec3 vec(const std::vector<std::string>& a, std::size_t from) {
  return {floatNumber(a[from], "a number"), floatNumber(a[from + 1], "a number"),
          floatNumber(a[from + 2], "a number")};
}

void atLeast(const std::vector<std::string>& args, std::size_t n, const char* usage) {
  if (args.size() < n) throw LineError{std::string("expected: ") + usage};
}

// Fills the step from the command's arguments.
void readArguments(Step& s, const std::string& name, const Syntax& syn,
                   const std::vector<std::string>& a) {
  // Each case checks the word count before it indexes the arguments. It fills just the fields its
  // kind uses; the rest keep the defaults of Step.
  s.kind = syn.kind;
  switch (syn.kind) {
    case StepKind::Press:
      arity(a, name == "hold" ? 2 : 1, syn.usage);
      s.words = {a[0]};
      if (name == "hold") s.duration = nonNegative(a[1], "a duration");
      break;
    case StepKind::Release:
    case StepKind::Tap:
    case StepKind::ClickGui:
    case StepKind::ExpectGui:
    case StepKind::ExpectNoGui:
    case StepKind::ExpectLog:
    case StepKind::ExpectNoLog:
    case StepKind::ExpectScene:
    case StepKind::Load:
    case StepKind::Screenshot:
      arity(a, 1, syn.usage);
      s.words = {a[0]};
      break;
    case StepKind::Axis:
      arity(a, 2, syn.usage);
      s.words = {a[0]};
      s.number = floatNumber(a[1], "an axis value");
      break;
    case StepKind::Teleport:
    case StepKind::Move:
      arity(a, 4, syn.usage);
      s.words = {path(a[0])};
      s.vector = vec(a, 1);
      break;
    case StepKind::Face:
      arity(a, 2, syn.usage);
      s.words = {path(a[0]), path(a[1])};
      break;
    case StepKind::Activate:
    case StepKind::Deactivate:
    case StepKind::Destroy:
    case StepKind::ClickUi:
    case StepKind::ExpectActive:
    case StepKind::ExpectInactive:
    case StepKind::ExpectMissing:
    case StepKind::ExpectInteractable:
    case StepKind::ExpectLocked:
      arity(a, 1, syn.usage);
      s.words = {path(a[0])};
      break;
    case StepKind::Call:
    case StepKind::SetField:
    case StepKind::ExpectField: {
      // The arguments' or the value's words are read once the run knows their types.
      atLeast(a, syn.kind == StepKind::Call ? 2 : 3, syn.usage);
      const auto [cls, member] =
          classMember(a[1], syn.kind == StepKind::Call ? "Class.Operation" : "Class.field");
      // set /Door Lock.open 1 becomes /Door, Lock, open, 1. The player relies on this layout:
      // path, class and member at 0 to 2, value or argument words from 3 on.
      s.words = {path(a[0]), cls, member};
      s.words.insert(s.words.end(), a.begin() + 2, a.end());
      break;
    }
    case StepKind::Trace: {
      arity(a, 2, syn.usage);
      s.words = {path(a[0]), a[1]};
      bool transform = false;
      for (const char* t : kTransformTraces) transform = transform || a[1] == t;
      // Called for its check alone: the word stays whole in words[1] and the player splits it
      // again at the first dot.
      if (!transform)
        classMember(a[1],
                    "position, rotation, local-position, local-rotation or "
                    "Class.field");
      break;
    }
    case StepKind::Untrace:
      // Without arguments words stays empty, which the player takes as stopping every trace.
      if (!a.empty()) {
        arity(a, 2, syn.usage);
        s.words = {path(a[0]), a[1]};
      }
      break;
    case StepKind::ExpectPosition:
    case StepKind::ExpectRotation:
    case StepKind::ExpectLocalPosition:
    case StepKind::ExpectLocalRotation:
      if (a.size() != 4 && a.size() != 5) throw LineError{std::string("expected: ") + syn.usage};
      s.words = {path(a[0])};
      s.vector = vec(a, 1);
      if (a.size() == 5) {
        // The sign is checked because a negative tolerance in a Step means that none was given and
        // the default applies.
        nonNegative(a[4], "a tolerance");
        s.tolerance = floatNumber(a[4], "a tolerance");
      }
      break;
    case StepKind::SetPref:
      arity(a, 2, syn.usage);
      prefValue(s, a[1]);
      s.words = {a[0], a[1]};
      break;
    case StepKind::Look:
      arity(a, 2, syn.usage);
      s.number = floatNumber(a[0], "a yaw in degrees");
      s.number2 = floatNumber(a[1], "a pitch in degrees");
      break;
    case StepKind::ClickAt:
      arity(a, 2, syn.usage);
      s.number = floatNumber(a[0], "an x pixel");
      s.number2 = floatNumber(a[1], "a y pixel");
      break;
    case StepKind::Pointer:
      arity(a, 3, syn.usage);
      // Any other word would run as a step that does nothing and still succeeds, so it is refused
      // here.
      if (a[0] != "down" && a[0] != "up" && a[0] != "move")
        throw LineError{"expected down, up or move, found \"" + a[0] + "\""};
      s.words = {a[0]};
      s.number = floatNumber(a[1], "an x pixel");
      s.number2 = floatNumber(a[2], "a y pixel");
      break;
    case StepKind::Slider:
      arity(a, 2, syn.usage);
      s.words = {path(a[0])};
      s.number = floatNumber(a[1], "a slider value");
      break;
    case StepKind::Screen:
    case StepKind::Stop:
    case StepKind::AcceptConsent:
      arity(a, 0, syn.usage);
      break;
    case StepKind::ExpectPref:
      arity(a, 2, syn.usage);
      prefValue(s, a[1]);
      s.words = {a[0], a[1]};
      break;
    case StepKind::ExpectText:
      arity(a, 2, syn.usage);
      s.words = {path(a[0]), a[1]};
      break;
  }
}

}  // namespace

// Rounds up to a whole frame: 0.01 s at 50 fps is half a frame and gives frame 1. The 1e-9 absorbs
// floating-point noise: 1.1 * 50 comes out just above 55 and would otherwise become 56. Frames are
// added after the rounding, so at 1.5 followed by wait frames 3 gives 75 + 3 = 78.
std::int64_t stepFrame(const Step& step, double fps) {
  if (step.atEnd) return INT64_MAX;
  // The parser keeps times within kLatestSeconds and frames within 2^40; steps made in code
  // saturate instead of overflowing, and never read as "at end".
  const std::int64_t fromSeconds = saturatedInt64(std::ceil(step.seconds * fps - 1e-9));
  // INT64_MAX is reserved for steps at the end, so a timed step gets at most one less.
  const std::int64_t latest = INT64_MAX - 1;
  // The tests subtract from the limits, as adding first could already overflow. The final min
  // handles a fromSeconds of INT64_MAX with no frames to add, which both tests let through.
  if (step.frames > 0 && fromSeconds > latest - step.frames) return latest;
  if (step.frames < 0 && fromSeconds < INT64_MIN - step.frames) return INT64_MIN;
  return std::min(fromSeconds + step.frames, latest);
}

std::vector<std::string> expectationNames() {
  std::vector<std::string> names;
  for (const auto& [name, syntax] : expectations()) names.push_back(name);
  return names;
}

std::optional<Script> parseScript(const std::string& text, const std::string& file,
                                  ScriptError* error) {
  Script script;
  script.file = file;
  // The cursor carries over from line to line. Seconds and frames are kept apart because the frame
  // rate is not known here: at frame 10 followed by wait 2 leaves 2 seconds plus 10 frames.
  double cursorSeconds = 0;
  std::int64_t cursorFrames = 0;
  bool cursorAtEnd = false;
  int lineNo = 0;
  std::size_t pos = 0;
  // The last line sets pos to size() + 1, which ends the loop. An empty text still counts as one
  // empty line and gives a script without steps.
  while (pos <= text.size()) {
    const std::size_t nl = text.find('\n', pos);
    const std::string line =
        text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    try {
      // A NUL would fool the number checks: 12, NUL, abc would read as a plain 12, because end
      // would point at a NUL.
      if (line.find('\0') != std::string::npos) throw LineError{"the line holds a NUL byte"};
      std::vector<std::string> w = splitWords(line);
      if (w.empty()) continue;
      std::size_t at = 0;
      if (w[0] == "at") {
        // An at with a time leaves the end-of-run state again. at end keeps the old counters,
        // which do not matter, as stepFrame looks at atEnd first.
        cursorAtEnd = false;
        if (w.size() >= 2 && w[1] == "end") {
          cursorAtEnd = true;
          at = 2;
        } else if (w.size() >= 3 && w[1] == "frame") {
          cursorSeconds = 0;
          cursorFrames = frameCount(w[2]);
          at = 3;
        } else if (w.size() >= 2) {
          cursorSeconds = nonNegative(w[1], "a time in seconds");
          if (cursorSeconds > kLatestSeconds) throw LineError{"a time beyond 1e9 seconds"};
          cursorFrames = 0;
          at = 2;
        } else {
          throw LineError{"expected: at SECONDS COMMAND, at frame N COMMAND or at end COMMAND"};
        }
        if (at >= w.size()) throw LineError{"expected a command after the time"};
      }
      const std::string name = w[at];
      std::vector<std::string> args(w.begin() + static_cast<std::ptrdiff_t>(at) + 1, w.end());
      if (name == "wait") {
        if (cursorAtEnd) throw LineError{"nothing can wait after the end of the run"};
        if (args.size() == 2 && args[0] == "frames") {
          // Both operands are at most 2^40 here, so the sum cannot overflow before the check
          // below.
          cursorFrames += frameCount(args[1]);
        } else if (args.size() == 1) {
          cursorSeconds += nonNegative(args[0], "a duration in seconds");
          if (cursorSeconds > kLatestSeconds) throw LineError{"a time beyond 1e9 seconds"};
        } else {
          throw LineError{"expected: wait SECONDS or wait frames N"};
        }
        if (cursorFrames > (1LL << 40)) throw LineError{"a frame beyond 2^40"};
        continue;
      }
      Step s;
      s.line = lineNo;
      s.source = line;
      while (!s.source.empty() && (s.source.back() == '\r' || s.source.back() == ' '))
        s.source.pop_back();
      s.seconds = cursorSeconds;
      s.frames = cursorFrames;
      s.atEnd = cursorAtEnd;
      if (name == "expect") {
        const auto& table = expectations();
        if (args.empty())
          throw LineError{"expected: expect " + joined(expectationNames(), "|") + " ..."};
        auto it = std::find_if(table.begin(), table.end(),
                               [&](const auto& entry) { return entry.first == args[0]; });
        if (it == table.end())
          throw LineError{"unknown expectation \"" + args[0] + "\"; expected one of " +
                          joined(expectationNames(), ", ")};
        readArguments(s, args[0], it->second, {args.begin() + 1, args.end()});
      } else {
        auto it = commands().find(name);
        if (it == commands().end()) throw LineError{"unknown command \"" + name + "\""};
        readArguments(s, name, it->second, args);
      }
      const bool hold = name == "hold";
      const double holdFor = s.duration;
      // The step goes in before the hold checks; if one of them throws, the whole script is
      // dropped, so a press without its release does not get out.
      script.steps.push_back(s);
      if (hold && cursorAtEnd) throw LineError{"nothing can be held after the end of the run"};
      if (hold && s.seconds + holdFor > kLatestSeconds)
        throw LineError{"a hold that ends beyond 1e9 seconds"};
      if (hold) {
        // The release copies the press, including line and source, and directly follows it in
        // steps. hold Use 0.5 at second 2 gives a press at 2 and a release at 2.5. The cursor does
        // not move, so the next line still runs at 2, and steps need not be in time order; the
        // player sorts them.
        Step up = s;
        up.kind = StepKind::Release;
        up.seconds += holdFor;
        script.steps.push_back(std::move(up));
      }
    } catch (const LineError& e) {
      if (error) *error = ScriptError{file, lineNo, e.message};
      return std::nullopt;
    }
  }
  return script;
}

}  // namespace platform::script
