#pragma once
// A designer's play mode in the window (`--edit`): the level played as usual, with panels
// (F2) to see and change it while it runs, and the level's file kept in step.
//
//   - the hierarchy and an inspector: a click on the view or the tree selects an object (a
//     ray through the physics engine); its keys and its components' fields are edited live
//     with the checks level data passes, state is shown, operations are called;
//   - gizmos: the selected object moved along the world axes or turned about them, on a grid,
//     with what its components draw while selected (trigger volumes, ranges, routes);
//   - the edits saved into the level file, keeping the rest of it byte for byte (Ctrl+S),
//     undone and made again (Ctrl+Z, Ctrl+Y or Ctrl+Shift+Z);
//   - hot reload: a level file changed on disk by another program is loaded again within a
//     second, the player and the view put back where they were; a file that does not load
//     keeps the scene on screen and shows why; F5 restarts the level; a scene list switches;
//   - the timeline `missions run` would print, live and filterable, and the input so far
//     written as a script that `missions run` replays to the same timeline.
// Hot reload, F5 and the scene list work with the panels hidden too. The game runs on the
// fixed frame clock here (1/60 s of game time a frame), as headless runs do, so that what is
// recorded replays exactly.
//
// This is the play mode's core, without any shell's headers and without drawing: the shell
// passes its keys and mouse (through PlayerInput's filter) and calls the frame hooks; the
// panels (play_mode_panels.h) draw it with Dear ImGui.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "front/camera_choice.h"
#include "front/play_mode/file_watch.h"
#include "front/play_mode/gizmo.h"
#include "front/play_mode/input_recorder.h"
#include "front/play_mode/level_edits.h"
#include "front/play_mode/timeline_log.h"
#include "front/player_input.h"
#include "platform/debug_draw/debug_draw.h"

namespace app {
class Timeline;
}
namespace platform {
class Engine;
namespace level {
class ContentScenes;
}
}  // namespace platform

namespace front {

struct PlayModeOptions {
  std::string content;  // the content folder, as the replay's command line names it
  // Where the timeline's lines are also written ("" for nowhere), and where the recorded
  // input goes when the run ends ("" for nowhere).
  std::filesystem::path timelineFile;
  std::filesystem::path recordFile;
  // Where the Record button writes; "" for `content/scripts/recorded_SCENE.txt`.
  std::filesystem::path recordButtonFile;
  // Turns the player's view to a yaw and pitch, as a script's `look` does.
  std::function<bool(float yaw, float pitch, std::string* error)> look;
  // The panels are shown from the start.
  bool panels = false;
  // Lines for a designer watching the console (what was saved, reloaded, refused).
  std::function<void(const std::string&)> say;
};

class PlayMode final : public InputFilter {
 public:
  // Puts its filter in front of `input`, its recorder round the engine's input source, the
  // timeline on the engine and its eye on every build of `scenes`. Make it before the first
  // scene loads, so that the timeline and the recording start with the run.
  PlayMode(platform::Engine& engine, platform::level::ContentScenes& scenes, PlayerInput& input,
           PlayModeOptions options);
  ~PlayMode() override;
  PlayMode(const PlayMode&) = delete;
  PlayMode& operator=(const PlayMode&) = delete;

  // ---- the frame (the shell calls these) ----
  // Before each frame, with the shell's clock: a changed level file, F5, a scene chosen.
  void beforeFrame(double seconds);
  // After each frame, with the view it was drawn from (window coordinates): what the
  // selected object's components draw, and the gizmo's place.
  void afterFrame(const Camera& camera, float width, float height);
  // The game's frame time: the fixed clock's.
  static constexpr double kFrameSeconds = 1.0 / 60;
  // The end of the run: the recording is written when asked for.
  void finish();

  // ---- InputFilter ----
  bool key(std::string_view code, bool down) override;
  bool mouseLeft(bool down, float x, float y) override;
  void mouseMotion(float x, float y) override;
  bool wheel() override;

  // ---- what the panels show and do ----
  bool panelsShown() const { return panels_; }
  void showPanels(bool shown);
  platform::Engine& engine() { return engine_; }
  const platform::level::ContentScenes& scenes() const { return scenes_; }

  platform::ObjectRef selected() const { return selected_; }
  void select(platform::ObjectRef object);
  // The edits of the scene on screen; null when the scene was not read from a level file.
  LevelEdits* edits();
  // Whether the scene has edits not saved yet.
  bool unsaved(const std::string& scene) const;

  // Edits: each reports its outcome as the message below; false when refused.
  bool setField(platform::Component& c, const platform::FieldInfo& f, const std::string& json);
  bool setEnabled(platform::Component& c, bool enabled);
  bool setObject(platform::GameObject& o, ObjectKey key, const std::string& json);
  // Runs an operation with its arguments (script words, as `call` takes them).
  bool call(platform::Component& c, const platform::OpInfo& op,
            const std::vector<std::string>& words);
  void undo();
  void redo();
  void save();

  void restart() { pendingLoad_ = engineScene(); }
  void switchTo(const std::string& scene) { pendingLoad_ = scene; }
  // An outside change waits while the scene has unsaved edits: take it, or keep the edits.
  bool changeWaiting() const { return waiting_.has_value(); }
  void takeWaitingChange();
  void keepEdits();

  // The last outcome: what was done or refused, and whether it was an error.
  const std::string& message() const { return message_; }
  bool messageIsError() const { return messageIsError_; }
  // Why the level on disk does not load, while it does not ("" when it does).
  const std::string& diskError() const { return diskError_; }

  TimelineLog& timeline() { return timelineLog_; }
  const InputRecorder& recorder() const { return *recorder_; }
  // Writes the input recorded so far as a script; "" or why not.
  std::string writeRecording(const std::filesystem::path& file);
  std::filesystem::path recordButtonFile() const;

  GizmoMode gizmoMode = GizmoMode::Move;
  float grid = 0.5f;        // metres; 0 for no snap
  float angleStep = 15.0f;  // degrees; 0 for no snap
  bool snap = true;
  // The panels' rectangles on screen, as the panels last drew them: presses there are theirs.
  struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
  };
  std::vector<Rect> panelRects;
  // Set while a panel's text field has the keyboard.
  bool typing = false;
  // The world point the gizmo stands on and its view, for drawing its handles.
  std::optional<Vec3> gizmoOrigin() const;
  const GizmoView& view() const { return view_; }
  std::optional<int> hotHandle() const;

 private:
  void built(const std::string& scene, const std::string& file, const std::string& text,
             const std::vector<platform::GameObject*>& objects);
  // Loads the scene (a restart, a switch, a reload) and records it.
  bool load(const std::string& scene);
  void reload(const std::string& text);
  void record(const EditRecord& r, bool undone);
  void tell(const std::string& text, bool error = false);
  const std::string& engineScene() const;
  bool overPanel(float x, float y) const;
  // The scene's edits as the text the scene is read from.
  void keepText(LevelEdits& e);

  platform::Engine& engine_;
  platform::level::ContentScenes& scenes_;  // the engine's scene source
  PlayerInput& input_;
  PlayModeOptions options_;
  std::shared_ptr<InputRecorder> recorder_;
  TimelineLog timelineLog_;
  std::unique_ptr<std::ofstream> timelineFile_;
  std::unique_ptr<app::Timeline> timeline_;
  std::map<std::string, std::unique_ptr<LevelEdits>> documents_;
  std::unique_ptr<FileWatch> watch_;
  std::string watchedScene_;
  std::optional<std::string> waiting_;  // an outside change held back by unsaved edits
  std::optional<std::string> pendingLoad_;
  platform::ObjectRef selected_;
  platform::DebugDraw selectionDrawing_;
  GizmoView view_;
  std::optional<GizmoDrag> drag_;
  bool pressOnView_ = false;  // the left press the play mode took
  Vec2 pointer_;
  bool panels_ = false;
  bool ctrl_ = false, shift_ = false;
  std::string message_;
  bool messageIsError_ = false;
  std::string diskError_;
  std::uint64_t storeKeysAtStart_ = 0;
  std::string firstScene_;

 public:
  // The shapes the selected object's components draw, this frame.
  const std::vector<platform::DebugShape>& selectionShapes() const {
    return selectionDrawing_.shapes();
  }
};

}  // namespace front
