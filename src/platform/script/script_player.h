#pragma once
// Plays an input script into a headless run: before each frame it carries out the steps
// due, feeding buttons, keys, axes and pointer clicks through a scripted input source and
// checking expectations against the engine. A failed expectation stops the run with the
// script line, what was expected and what was found.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/script/input_script.h"

namespace platform::script {

// What the script needs from the screen: the GUI and UI systems provide these.
struct ScreenHooks {
  // Clicks the immediate-mode GUI button drawn with this text in the last repaint.
  std::function<bool(const std::string& text, std::string* error)> clickGui;
  std::function<bool(const std::string& path, std::string* error)> clickUi;
  std::function<bool(const std::string& path, float value, std::string* error)> setSlider;
  // The text a UI text control at this path shows, or nullopt.
  std::function<std::optional<std::string>(const std::string& path)> uiText;
  // What the screen shows, one line per element.
  std::function<std::string()> describeScreen;
  // Accepts the terms in the open consent dialog; false with the reason when none is open.
  std::function<bool(std::string* error)> acceptConsent;
  // The texts of the last repaint's immediate-mode elements, in drawing order.
  std::function<std::vector<std::string>()> guiTexts;
  // Whether the UI button or slider at the path can be used; nullopt when there is none.
  std::function<std::optional<bool>(const std::string& path)> uiInteractable;
  // Turns the player's view at once to a yaw and pitch in degrees; false with the reason when
  // the scene has no player view.
  std::function<bool(float yaw, float pitch, std::string* error)> look;
  // Writes the picture on screen (the frame last drawn) to a PNG file; false with the reason
  // when it cannot. A run without a screen has none, and its screenshot steps do nothing.
  std::function<bool(const std::string& file, std::string* error)> screenshot;
};

class ScriptPlayer {
 public:
  // Installs a scripted input source in the engine.
  ScriptPlayer(Engine& engine, Script script, double fps, ScreenHooks hooks = {});

  enum class Outcome { Continue, Stop, Failed };
  using Say = std::function<void(const std::string&)>;
  // Carries out every step due before the next frame, given how many frames have run.
  // Traced values that the frame just run changed are said first.
  Outcome beforeFrame(std::int64_t framesRun, const Say& say);

  // "file:line: expect ...: expected X, found Y"
  const std::string& failure() const { return failure_; }
  // The run is over: carries out the "at end" steps.
  Outcome finish(const Say& say);
  // Expectations the run ended before reaching (not counting "at end" ones).
  std::size_t expectationsLeft() const;
  // The frame before which the last timed step runs.
  std::int64_t lastStepFrame() const;
  bool hasEndSteps() const;

 private:
  // A value followed on the timeline: the object's path, what ("position", "AI.speedAmt")
  // and the text last printed.
  struct Trace {
    std::string path;
    std::string what;
    std::string last;
  };

  bool run(const Step& s, const Say& say, std::string* found);
  bool call(const Step& s, std::string* found);
  bool setField(const Step& s, std::string* found);
  bool expectField(const Step& s, std::string* found);
  bool expectTransform(const Step& s, std::string* found);
  bool startTrace(const Step& s, const Say& say, std::string* found);
  bool stopTrace(const Step& s, std::string* found);
  // One line for each traced value that changed since it was last printed.
  void reportTraces(const Say& say);
  std::string traceText(const Trace& t) const;
  GameObject* object(const std::string& path, std::string* found) const;
  // The component of the registered class on the object and its described field (or, when
  // `stateToo`, state entry); false with what was found instead.
  bool member(const Step& s, bool stateToo, Component** component, const FieldInfo** field,
              std::string* found) const;

  Engine& engine_;
  Script script_;
  double fps_;
  ScreenHooks hooks_;
  std::shared_ptr<ScriptedInput> input_;
  std::vector<std::size_t> order_;  // steps by frame, then line order
  std::size_t next_ = 0;
  std::string failure_;
  std::vector<Trace> traces_;
  // The first line containing each text an `expect no-log` looks for, watched as lines are
  // written: the engine keeps only its latest lines, and one that scrolled out of them must
  // still fail the check. Shared with the log's listener, which may outlive the player.
  struct NoLogWatch {
    std::vector<std::string> texts;
    std::vector<std::optional<std::string>> firstLine;
  };
  std::shared_ptr<NoLogWatch> noLog_;
};

}  // namespace platform::script
