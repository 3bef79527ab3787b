/*
 * Turns each frame's input changes and the play mode's own steps into text lines, kept in the
 * order they were added, and joins them into a script on request. poll lets the inner source fill
 * `out` first and then writes down what it holds without altering it. Lines are dated by the
 * number of frames already run, so input for frame 5 and a step taken after 4 frames both read "at
 * frame 4".
 */
#include "front/play_mode/input_recorder.h"

#include <cstdio>
#include <cstdlib>

#include "platform/script/value_text.h"

namespace front {

std::string scriptWord(const std::string& word) {
  bool plain = !word.empty();
  for (const char c : word)
    plain = plain && c != ' ' && c != '"' && c != '\\' && c != '#' && c != '\t';
  if (plain) return word;
  std::string out = "\"";
  for (const char c : word) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string scriptFloat(float v) {
  std::string text = platform::script::floatText(v);
  // The script reads a number as a double and then rounds it to a float; the shortest text
  // for a float could in principle round the other way on that path.
  if (static_cast<float>(std::strtod(text.c_str(), nullptr)) != v) {
    // Nine significant digits are enough to tell any two floats apart.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    text = buf;
  }
  return text;
}

InputRecorder::InputRecorder(std::shared_ptr<platform::InputSource> inner)
    : inner_(std::move(inner)) {}

void InputRecorder::poll(std::uint64_t frame, double time, platform::InputChanges& out) {
  if (inner_) inner_->poll(frame, time, out);
  // The changes a frame takes were made before it began: after frame - 1 frames.
  const std::string at = "at frame " + std::to_string(frame > 0 ? frame - 1 : 0) + " ";
  // Within one frame the lines are grouped by kind, presses before releases, and not by the order
  // across kinds.
  for (const std::string& b : out.pressed) lines_.push_back(at + "press " + scriptWord(b));
  for (const std::string& b : out.released) lines_.push_back(at + "release " + scriptWord(b));
  for (const std::string& k : out.keys) lines_.push_back(at + "tap " + scriptWord(k));
  for (const auto& [axis, value] : out.axes)
    lines_.push_back(at + "axis " + scriptWord(axis) + " " + scriptFloat(value));
  for (const platform::PointerEvent& p : out.pointer) {
    const char* kind = p.kind == platform::PointerEvent::Kind::Down ? "down"
                       : p.kind == platform::PointerEvent::Kind::Up ? "up"
                                                                    : "move";
    lines_.push_back(at + "pointer " + kind + " " + scriptFloat(p.x) + " " + scriptFloat(p.y));
  }
}

void InputRecorder::step(std::uint64_t framesRun, const std::string& command) {
  lines_.push_back("at frame " + std::to_string(framesRun) + " " + command);
}

void InputRecorder::inexact(std::uint64_t framesRun, const std::string& what) {
  lines_.push_back("# at frame " + std::to_string(framesRun) + ", not replayed: " + what);
  // Only the first such frame is kept, as all that follows it is inexact already.
  if (!inexactFrom_) inexactFrom_ = framesRun;
}

std::string InputRecorder::script(std::uint64_t framesRun, const std::string& header,
                                  const std::vector<std::string>& ending) const {
  // A header that is not empty must end in a newline, or the first step would run on into its last
  // line. The recorded lines go in whole; framesRun dates only the ending and the stop.
  std::string out = header;
  for (const std::string& l : lines_) out += l + '\n';
  const std::string at = "at frame " + std::to_string(framesRun) + " ";
  for (const std::string& command : ending) out += at + command + '\n';
  return out + at + "stop\n";
}

}  // namespace front
