#pragma once
// The session recorded as an input script that `missions run` replays: an input source put
// round the window's own, which writes down every change the game's input took in each frame
// (buttons, keys, axes, pointer events), and the play mode's steps between frames (restarts
// and scene switches as `load`, edits as `set`, `activate`, `teleport`, operations as
// `call`). With the window on the fixed frame clock the replay runs the same frames on the
// same input, so its timeline is the window's.
//
// What no script step can do (an edit of a rotation, a tag, an ad closed by its button) is
// written as a comment, and from its frame on the replay is not exact; the recorder says so.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/input.h"

namespace front {

class InputRecorder : public platform::InputSource {
 public:
  explicit InputRecorder(std::shared_ptr<platform::InputSource> inner);

  void poll(std::uint64_t frame, double time, platform::InputChanges& out) override;

  // A step of the play mode's own, taken after `framesRun` frames (before the next).
  void step(std::uint64_t framesRun, const std::string& command);
  // Something no step replays happened after `framesRun` frames.
  void inexact(std::uint64_t framesRun, const std::string& what);

  // Nullopt while the recording replays exactly; else the frame from which it does not.
  std::optional<std::uint64_t> inexactFrom() const { return inexactFrom_; }
  // The script of the first `framesRun` frames: `header` (comment lines), the steps, the
  // commands of `ending` after the last frame (checks of where the run ended), and a stop
  // there, so that the replay runs exactly as many.
  std::string script(std::uint64_t framesRun, const std::string& header,
                     const std::vector<std::string>& ending = {}) const;

 private:
  std::shared_ptr<platform::InputSource> inner_;
  std::vector<std::string> lines_;
  std::optional<std::uint64_t> inexactFrom_;
};

// A word of a script line: as it is, or in double quotes when it has spaces, quotes, a '#'
// or nothing in it.
std::string scriptWord(const std::string& word);
// A float as a script writes it: the fewest digits that read back as the same float.
std::string scriptFloat(float v);

}  // namespace front
