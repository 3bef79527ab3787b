#pragma once
// Input scripts for headless runs: one step per line, at a run time or frame, pressing
// buttons, moving objects, clicking the GUI and asserting what the game shows. The format
// is documented in docs/script-format.md.
//
//   at 1.5 press Use
//   hold Use 0.5                  (no "at": the time of the line before)
//   wait 2
//   expect text /HUD/Count "3/5"
//   accept-consent                (accepts the terms in the open consent dialog)
//   trace /Guard AI.speedAmt      (a timeline line in every frame the value changes)
//   expect field /Guard AI.curWayPoint /Route/Point2
//   screenshot hud.png            (the frame on screen, in a window; nothing headless)
//
// Times are seconds of unscaled run time (frames / fps), so a frozen game still reads its
// script on time.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace platform::script {

enum class StepKind {
  Press,
  Release,
  Tap,
  Axis,
  Teleport,
  Move,
  Face,
  Look,  // sets the player's view: yaw and pitch in degrees
  Activate,
  Deactivate,
  Destroy,
  ClickGui,
  ClickAt,
  Pointer,  // one pointer event: down, up or move at a pixel
  Load,     // loads a scene at once, before the next frame (a restart, a scene switch)
  ClickUi,
  Slider,
  Screen,
  Stop,
  AcceptConsent,  // closes the consent dialog by accepting the terms
  Call,           // runs a registered operation of an object's component
  SetPref,        // writes a preference (a test presets the store)
  SetField,       // sets a described field of an object's component
  Trace,          // puts a value on the timeline whenever it changes
  Untrace,        // stops one trace, or every trace
  Screenshot,     // writes the picture on screen to a PNG file (a window's run only)
  // Expectations from here on.
  ExpectActive,
  ExpectInactive,
  ExpectLog,
  ExpectNoLog,  // no log line so far contains the text
  ExpectScene,
  ExpectPref,
  ExpectText,
  ExpectGui,           // an immediate-mode element of the last repaint shows the text
  ExpectMissing,       // no object at the path (destroyed, or never there)
  ExpectInteractable,  // a UI button or slider can be used
  ExpectLocked,        // a UI button or slider cannot be used
  ExpectNoGui,         // no immediate-mode element of the last repaint shows the text
  ExpectField,         // a described field or state entry holds a value
  ExpectPosition,      // world position, within a tolerance
  ExpectRotation,      // world rotation as Euler degrees, within a tolerance in degrees
  ExpectLocalPosition,
  ExpectLocalRotation,
};

// What `trace` follows besides fields: the object's transform.
inline constexpr const char* kTransformTraces[] = {"position", "rotation", "local-position",
                                                   "local-rotation"};

struct Step {
  StepKind kind = StepKind::Press;
  int line = 0;
  std::string source;  // the line as written, for the timeline and failures
  double seconds = 0;  // when: seconds plus frames after the run starts
  std::int64_t frames = 0;
  bool atEnd = false;  // "at end": once the run is over (quit or the last frame)
  // Names, paths and texts, in order. "Class.member" is split in two; the words of values
  // whose type only the run knows (call, set, expect field) stay as written.
  std::vector<std::string> words;
  Vec3 vector;           // teleport, move, expect position / rotation
  float number = 0;      // axis, slider, click x, look yaw, a float preference
  float number2 = 0;     // click y, look pitch
  int integer = 0;       // an integer preference
  bool isFloat = false;  // the preference value is a float
  float tolerance = -1;  // expect position / rotation; negative: the default
  double duration = 0;   // hold
};

struct Script {
  std::string file;
  std::vector<Step> steps;  // in line order; hold expands to press + release
};

struct ScriptError {
  std::string file;
  int line = 0;
  std::string message;
  std::string toString() const;
};

std::optional<Script> parseScript(const std::string& text, const std::string& file,
                                  ScriptError* error);

// The frame before which a step runs: ceil(seconds × fps) + frames; INT64_MAX for "at end".
std::int64_t stepFrame(const Step& step, double fps);

// The expectations the parser knows, in the order docs/script-format.md lists them.
std::vector<std::string> expectationNames();

}  // namespace platform::script
