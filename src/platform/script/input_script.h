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
  Activate,
  Deactivate,
  Destroy,
  ClickGui,
  ClickAt,
  ClickUi,
  Slider,
  Screen,
  Stop,
  AcceptConsent,  // closes the consent dialog by accepting the terms
  Call,           // runs a registered operation of an object's component
  SetPref,        // writes a preference (a test presets the store)
  ExpectActive,
  ExpectInactive,
  ExpectLog,
  ExpectScene,
  ExpectPref,
  ExpectText,
  ExpectGui,           // an immediate-mode element of the last repaint shows the text
  ExpectMissing,       // no object at the path (destroyed, or never there)
  ExpectInteractable,  // a UI button or slider can be used
  ExpectLocked,        // a UI button or slider cannot be used
};

struct Step {
  StepKind kind = StepKind::Press;
  int line = 0;
  std::string source;  // the line as written, for the timeline and failures
  double seconds = 0;  // when: seconds plus frames after the run starts
  std::int64_t frames = 0;
  bool atEnd = false;              // "at end": once the run is over (quit or the last frame)
  std::vector<std::string> words;  // names, paths and texts, in order
  Vec3 vector;                     // teleport / move
  float number = 0;                // axis, slider, click x; pref values stay text
  float number2 = 0;               // click y
  double duration = 0;             // hold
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

}  // namespace platform::script
