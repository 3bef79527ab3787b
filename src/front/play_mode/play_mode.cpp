/*
 * Runs a level while it is being edited: it turns keys, mouse and panel requests into edits of the
 * scene on screen, keeps the level text in step with them, and reloads when the file changes. A
 * scene build reaches built(), which makes the LevelEdits that edits, undo and save go through;
 * its observer, record(), writes an edit as a script step or marks the recording inexact.
 * keepText() hands unsaved text to the scene source, so a restart builds from it. Restarts and
 * scene switches wait for beforeFrame(), and the mouse is read against the view afterFrame()
 * stored.
 */
#include "front/play_mode/play_mode.h"

#include <cmath>
#include <fstream>

#include "app/timeline.h"
#include "front/play_mode/view_pick.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gui/gui_system.h"
#include "platform/level/content_scenes.h"
#include "platform/level/field_json.h"
#include "platform/level/level_checker.h"
#include "platform/level/level_save.h"
#include "platform/script/value_text.h"

namespace front {

namespace {

// Euler angles as a level file is best left holding them: a turn of 90 degrees reads 90, not
// 89.99999, and -0 is 0. A thousandth of a degree is far below what a designer can see.
Vec3 tidyAngles(Vec3 e) {
  for (float* a : {&e.x, &e.y, &e.z}) {
    *a = std::round(*a * 1000) / 1000;
    // Runs after the rounding, so 359.9999 has become 360 by now and turns into 0. The comparison
    // with 0 also matches -0, which the assignment replaces with plain 0.
    if (*a == 0 || *a == 360) *a = 0;
  }
  return e;
}

std::string vectorJson(const Vec3& v) {
  return platform::level::fieldJson(platform::builtinType(platform::TypeKind::Vec3),
                                    platform::Value(v));
}

}  // namespace

PlayMode::PlayMode(platform::Engine& engine, platform::level::ContentScenes& scenes,
                   PlayerInput& input, PlayModeOptions options)
    : engine_(engine),
      scenes_(scenes),
      input_(input),
      options_(std::move(options)),
      selectionDrawing_(engine),
      panels_(options_.panels) {
  // The initializers above read options_.panels from the member, because the parameter has been
  // moved from by then; options_ must stay declared before panels_ for that.
  selectionDrawing_.setEnabled(true);
  // The recorder wraps the source the engine has now, so it has to be made before it takes that
  // source's place.
  recorder_ = std::make_shared<InputRecorder>(engine_.input().sharedSource());
  engine_.input().setSource(recorder_);
  if (!options_.timelineFile.empty())
    timelineFile_ = std::make_unique<std::ofstream>(options_.timelineFile);
  // The callback uses timelineFile_ and timelineLog_, so both have to outlive timeline_. With no
  // timeline file named, timelineFile_ stays null and lines go to the log alone.
  timeline_ = std::make_unique<app::Timeline>(engine_, [this](const app::Timeline::Line& l) {
    // Flushed line by line: another program may follow the file while the window runs.
    if (timelineFile_) *timelineFile_ << app::Timeline::format(l) << std::endl;
    timelineLog_.add(l);
  });
  scenes_.setBuildObserver([this](const platform::level::ContentScenes::Built& b) {
    built(b.name, b.file, b.text, b.objects);
  });
  input_.setFilter(this);
  // Accepting has a script step of its own; another overlay button has none, so it marks the
  // recording inexact from this frame on.
  input_.setOverlayListener([this](std::string_view action) {
    if (action == "accept")
      recorder_->step(engine_.time().frameCount, "accept-consent");
    else
      recorder_->inexact(engine_.time().frameCount, "the " + std::string(action) + " button");
  });
  // Counted before the game runs, because writeRecording() warns about values that were there at
  // the start, not those the run adds.
  storeKeysAtStart_ = engine_.prefs().keyCount();
}

PlayMode::~PlayMode() {
  // The filter, the listener and the observer all point back at this object, while input_ and
  // scenes_ belong to others and may live on. They are unhooked before the members go.
  input_.setFilter(nullptr);
  input_.setOverlayListener({});
  scenes_.setBuildObserver({});
  timeline_.reset();
}

const std::string& PlayMode::engineScene() const { return engine_.sceneName(); }

void PlayMode::tell(const std::string& text, bool error) {
  message_ = text;
  messageIsError_ = error;
  if (options_.say) options_.say("play mode: " + text);
}

// Null when the scene has no document, which is the case after built() could not parse its text or
// match it to its objects.
LevelEdits* PlayMode::edits() {
  const auto it = documents_.find(engineScene());
  return it == documents_.end() ? nullptr : it->second.get();
}

bool PlayMode::unsaved(const std::string& scene) const {
  const auto it = documents_.find(scene);
  return it != documents_.end() && it->second->unsaved();
}

// ---- builds, loads and reloads ----

void PlayMode::built(const std::string& scene, const std::string& file, const std::string& text,
                     const std::vector<platform::GameObject*>& objects) {
  if (firstScene_.empty()) firstScene_ = scene;
  // What the file holds: the text built, unless it came from edits not saved yet.
  std::string onDisk = text;
  // Read before the old document is replaced below. With unsaved edits, the text built holds those
  // edits, and taking it for the file's would make the new document look saved.
  if (const auto it = documents_.find(scene); it != documents_.end() && it->second->unsaved())
    onDisk = it->second->savedText();
  platform::level::LevelError error;
  auto levelText = platform::level::LevelText::parse(text, file, &error);
  std::string why;
  // Two steps can fail: parsing fills error, matching the text to the built objects fills why. The
  // message below picks between them by whether levelText exists.
  auto map = levelText ? SceneMap::make(*levelText, objects, &why) : std::nullopt;
  if (!map) {
    // A document left from an earlier build would refer to that build's objects, so it goes; the
    // scene still plays, but edits() now gives null and edits are refused.
    documents_.erase(scene);
    tell(levelText ? why : error.toString(), true);
  } else {
    auto edits = std::make_unique<LevelEdits>(engine_, scenes_, scene, std::move(*levelText),
                                              std::move(*map), std::move(onDisk));
    edits->setObserver([this](const EditRecord& r, bool undone) { record(r, undone); });
    documents_[scene] = std::move(edits);
  }
  // A rebuild of the scene already watched keeps its watch and a waiting change. Another scene
  // gets a new watch, and what was waiting or wrong for the old file is dropped.
  if (scene != watchedScene_ || !watch_) {
    watchedScene_ = scene;
    waiting_.reset();
    diskError_.clear();
    watch_ = std::make_unique<FileWatch>(
        file, [this](const std::filesystem::path& f, std::string& out, std::string* err) {
          return scenes_.folder().read(f, out, err);
        });
    // The watch is told what the file holds rather than what was built, since the two differ while
    // edits are unsaved.
    watch_->know(documents_.count(scene) ? documents_[scene]->savedText() : text);
  }
}

bool PlayMode::load(const std::string& scene) {
  // The path is copied before the load, while the selected object still exists; afterwards it is
  // the one thing left to find its counterpart by.
  const std::string selectedPath = selected_.get() ? selected_.get()->path() : "";
  std::string error;
  if (!engine_.loadSceneNow(scene, &error)) {
    tell(error, true);
    return false;
  }
  recorder_->step(engine_.time().frameCount, "load " + scriptWord(scene));
  // The same object, when the new scene has one at its path.
  selected_ = {};
  if (!selectedPath.empty())
    if (platform::GameObject* o = engine_.findPath(selectedPath)) selected_ = o->ref();
  return true;
}

void PlayMode::reload(const std::string& text) {
  const std::string scene = watchedScene_;
  platform::level::LevelError error;
  // Tried before anything is touched: a text that does not parse leaves the scene, the document
  // and the player as they are, and diskError_ keeps the reason for the panels.
  if (!scenes_.parse(text, watch_->file().string(), &error)) {
    diskError_ = error.toString();
    tell("the level on disk does not load; the scene on screen stays: " + diskError_, true);
    return;
  }
  diskError_.clear();
  // Where the player stands and looks, to be put back.
  struct Pose {
    std::string path;
    Vec3 position;
    Quat rotation;
  };
  std::optional<Pose> player;
  if (const platform::GameObject* p = findPlayer(engine_))
    player = Pose{p->path(), p->position(), p->rotation()};
  const Camera before = chooseCamera(engine_);
  const Vec3 forward = before.rotation * Vec3::forward();
  // Yaw is measured from +z towards +x: a forward of (0, 0, 1) gives 0 degrees and (1, 0, 0) gives
  // 90.
  const float yaw = std::atan2(forward.x, forward.z) * platform::kRadToDeg;
  // Rounding can leave forward.y a hair outside -1 to 1, where asin gives NaN, hence the clamp. A
  // forward.y of 0.5 gives a pitch of 30 degrees.
  const float pitch = std::asin(std::fmax(-1.0f, std::fmin(1.0f, forward.y))) * platform::kRadToDeg;

  // Drops any edited text set by keepText(), so that the load reads the file instead.
  scenes_.clearText(scene);
  // Has to come before load(): built() may take the file's text from this document's savedText(),
  // which would otherwise still be the text before the change.
  if (const auto it = documents_.find(scene); it != documents_.end())
    it->second->setSavedText(text);
  if (!load(scene)) return;
  if (player) {
    // The player is put back when the new scene has an object at the same path; if it was renamed
    // or removed, it starts where the level places it.
    if (platform::GameObject* p = engine_.findPath(player->path)) {
      p->setPosition(player->position);
      recorder_->step(engine_.time().frameCount,
                      "teleport " + scriptWord(player->path) + " " +
                          platform::script::vectorText(player->position));
      std::string why;
      // look is optional. Without it, or when it fails, the rotation is set directly, which no
      // script step expresses, so the recording is marked inexact.
      if (options_.look && options_.look(yaw, pitch, &why)) {
        recorder_->step(engine_.time().frameCount,
                        "look " + scriptFloat(yaw) + " " + scriptFloat(pitch));
      } else {
        p->setRotation(player->rotation);
        recorder_->inexact(engine_.time().frameCount, "the player's turn after the reload");
      }
    }
  }
  tell("reloaded " + scene + " (its file changed on disk)");
}

void PlayMode::takeWaitingChange() {
  if (!waiting_) return;
  const std::string text = std::move(*waiting_);
  // Moving the string out leaves the optional engaged, so without the reset changeWaiting() would
  // stay true.
  waiting_.reset();
  // Done here as well as in reload(), which returns before its own call when the text does not
  // parse; the document then still knows what the file holds.
  if (const auto it = documents_.find(watchedScene_); it != documents_.end())
    it->second->setSavedText(text);
  reload(text);
}

void PlayMode::keepEdits() {
  if (!waiting_) return;
  // The edits stay on screen, but they are now measured against the file's new text.
  if (const auto it = documents_.find(watchedScene_); it != documents_.end())
    it->second->setSavedText(*waiting_);
  waiting_.reset();
  tell("kept the edits; saving writes them over the file's new text");
}

void PlayMode::beforeFrame(double seconds) {
  if (watch_) {
    if (auto change = watch_->poll(seconds)) {
      if (!change->error.empty()) {
        diskError_ = watch_->file().string() + ": " + change->error;
        tell(diskError_, true);
      } else if (unsaved(watchedScene_) && watchedScene_ == engineScene()) {
        // A later change replaces one still waiting, so the designer is offered the newest text.
        // Nothing reloads until takeWaitingChange() or keepEdits() is called.
        waiting_ = std::move(change->text);
        tell(watchedScene_ +
                 " changed on disk while it has edits not saved: reload it, or keep "
                 "the edits",
             true);
      } else if (watchedScene_ == engineScene()) {
        reload(change->text);
      }
    }
  }
  // Comes after the watch, so a restart asked for in the same frame starts from the level as just
  // reloaded. The request is cleared first, so a failed load is not tried again every frame.
  if (pendingLoad_) {
    const std::string scene = std::move(*pendingLoad_);
    pendingLoad_.reset();
    if (load(scene)) tell(scene == engineScene() ? "started " + scene : "switched to " + scene);
  }
}

void PlayMode::afterFrame(const Camera& camera, float width, float height) {
  view_ = GizmoView{camera, width, height};
  const platform::GameObject* o = selected_.get();
  if (!o) return;
  for (const auto& c : o->components())
    if (c->classInfo() && c->classInfo()->drawSelected)
      c->classInfo()->drawSelected(*c, selectionDrawing_);
}

void PlayMode::finish() {
  if (options_.recordFile.empty()) return;
  if (std::string why = writeRecording(options_.recordFile); !why.empty()) tell(why, true);
}

// ---- selection and edits ----

void PlayMode::showPanels(bool shown) {
  panels_ = shown;
  if (!shown) {
    // pressOnView_ is left as it is: if the button is still down, its release is still taken by
    // mouseLeft() and does not reach the game as half a click.
    drag_.reset();
    typing = false;
    return;
  }
  // The mouse is the designer's while the panels are up.
  engine_.input().setCursorLocked(false);
  engine_.input().setCursorVisible(true);
}

void PlayMode::select(platform::ObjectRef object) {
  selected_ = object;
  drag_.reset();
  if (const platform::GameObject* o = object.get()) tell("selected " + o->path());
}

bool PlayMode::setField(platform::Component& c, const platform::FieldInfo& f,
                        const std::string& json) {
  LevelEdits* e = edits();
  const std::string label = c.gameObject().path() + " " + std::string(c.className()) + "." + f.name;
  // tell() returns nothing; the comma makes the function report the refusal and then return false.
  // The same form is used in the edits below.
  if (!e) return tell(label + ": this scene was not read from a level file", true), false;
  if (std::string why = e->setField(c, f, json); !why.empty())
    return tell(label + " keeps its value: " + why, true), false;
  // The replay step is not written here: it comes from record(), the observer set in built(). This
  // call makes the next load build the scene with the edit in it.
  keepText(*e);
  tell(label + " = " + json);
  return true;
}

bool PlayMode::setEnabled(platform::Component& c, bool enabled) {
  LevelEdits* e = edits();
  if (!e) return false;
  if (std::string why = e->setEnabled(c, enabled); !why.empty()) return tell(why, true), false;
  keepText(*e);
  tell(c.gameObject().path() + " " + std::string(c.className()) +
       (enabled ? " enabled" : " disabled"));
  return true;
}

bool PlayMode::setObject(platform::GameObject& o, ObjectKey key, const std::string& json) {
  LevelEdits* e = edits();
  const std::string label = o.path() + " " + objectKeyName(key);
  if (!e) return tell(label + ": this scene was not read from a level file", true), false;
  if (std::string why = e->setObject(o, key, json); !why.empty())
    return tell(label + " keeps its value: " + why, true), false;
  keepText(*e);
  tell(label + " = " + json);
  return true;
}

bool PlayMode::call(platform::Component& c, const platform::OpInfo& op,
                    const std::vector<std::string>& words) {
  const std::string label =
      c.gameObject().path() + " " + std::string(c.className()) + "." + op.name;
  platform::ValueList args;
  std::string why;
  // The call is tried only when the words could be read as arguments; either failure leaves its
  // reason in why. An operation is not an edit: it has no undo and does not change the level text,
  // but it is recorded.
  if (!platform::script::readArguments(op, words, engine_, args, &why) ||
      !engine_.registry().invokeWithArguments(c, op.name, args, &why))
    return tell(label + " takes " + platform::opSignature(op) + ": " + why, true), false;
  std::string line = "call " + scriptWord(c.gameObject().path()) + " " +
                     std::string(c.className()) + "." + op.name;
  for (const std::string& w : words) line += " " + scriptWord(w);
  recorder_->step(engine_.time().frameCount, line);
  tell("called " + label);
  return true;
}

void PlayMode::undo() {
  LevelEdits* e = edits();
  // A scene without a document and an empty history both end in a null record, and so in the same
  // message.
  const EditRecord* r = e ? e->undo() : nullptr;
  if (!r) return tell("nothing to undo");
  keepText(*e);
  tell("undid " + r->label);
}

void PlayMode::redo() {
  LevelEdits* e = edits();
  const EditRecord* r = e ? e->redo() : nullptr;
  if (!r) return tell("nothing to redo");
  keepText(*e);
  tell("made again " + r->label);
}

void PlayMode::save() {
  LevelEdits* e = edits();
  if (!e) return tell("this scene was not read from a level file", true);
  if (std::string why = e->save(); !why.empty()) return tell(why, true);
  // Once saved, the edited text is no longer needed as an override, and this clears it.
  keepText(*e);
  // Tells the watch about the text just written, so that it does not take the save for a change by
  // another program.
  if (watch_ && watchedScene_ == e->scene()) watch_->know(e->text().text());
  waiting_.reset();
  const auto findings =
      platform::level::checkScene(scenes_.folder(), engine_.registry(), e->scene());
  if (findings.empty()) return tell("saved " + e->text().file() + "; the checker finds nothing");
  std::string said = "saved " + e->text().file() + "; the checker finds:";
  for (const auto& f : findings) said += "\n  " + f.toString();
  // The file has been saved all the same; the error flag is there to make the findings stand out.
  tell(said, true);
}

void PlayMode::keepText(LevelEdits& e) {
  if (e.unsaved())
    scenes_.setText(e.scene(), e.text().text());
  else
    scenes_.clearText(e.scene());
}

void PlayMode::record(const EditRecord& r, bool undone) {
  const std::uint64_t frames = engine_.time().frameCount;
  // An undo is recorded as a step too, setting the value from before the edit, because the replay
  // runs forward and has no undo.
  const platform::Value& v = undone ? r.before : r.after;
  const platform::GameObject* o = r.object.get();
  const std::string path = o ? scriptWord(o->path()) : "";
  switch (r.kind) {
    case EditRecord::Kind::Field: {
      const platform::Component* c = r.component.get();
      // r.field is read before the object is checked, so a Field record must carry its field even
      // when the object is gone.
      const platform::TypeKind kind = r.field->type->kind;
      if (!o || !c || kind == platform::TypeKind::Array || kind == platform::TypeKind::Record ||
          kind == platform::TypeKind::Event)
        return recorder_->inexact(frames, r.label);
      recorder_->step(frames, "set " + path + " " + std::string(c->className()) + "." +
                                  r.field->name + " " +
                                  platform::script::valueText(*r.field->type, v));
      return;
    }
    case EditRecord::Kind::Object:
      if (o && r.key == ObjectKey::Active)
        return recorder_->step(frames, (v.as<bool>() ? "activate " : "deactivate ") + path);
      // Written from the object's world position, not from v, which is relative to the parent.
      // Under an unturned, unscaled parent at (10, 0, 0), a value of (1, 0, 0) is recorded as a
      // teleport to (11, 0, 0).
      if (o && r.key == ObjectKey::Position)
        return recorder_->step(
            frames, "teleport " + path + " " + platform::script::vectorText(o->position()));
      return recorder_->inexact(frames, r.label);
    case EditRecord::Kind::Enabled:
      return recorder_->inexact(frames, r.label);
  }
}

// ---- keys and the mouse ----

bool PlayMode::key(std::string_view code, bool down) {
  if (code == "ControlLeft" || code == "ControlRight") {
    // Tracked with the panels hidden too, so the flag is right if they are opened while the key is
    // held.
    ctrl_ = down;
    return panels_ && down;  // the panels' shortcuts, not the player's crouch
  }
  if (code == "ShiftLeft" || code == "ShiftRight") shift_ = down;
  // Releases pass on to the game even when the press was kept from it, so no key stays stuck down
  // there.
  if (!down) return false;
  if (code == "F2") return showPanels(!panels_), true;
  if (code == "F5") return restart(), true;
  if (!panels_) return false;
  if (ctrl_) {
    if (code == "KeyS") save();
    if (code == "KeyZ") shift_ ? redo() : undo();
    if (code == "KeyY") redo();
    return true;
  }
  return typing;
}

bool PlayMode::overPanel(float x, float y) const {
  // The right and bottom edges are left out: a panel at x 0 with width 100 covers 0 up to but not
  // including 100, so neighbours do not overlap.
  for (const Rect& r : panelRects)
    if (x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h) return true;
  return false;
}

std::optional<Vec3> PlayMode::gizmoOrigin() const {
  const platform::GameObject* o = selected_.get();
  if (!o) return std::nullopt;
  return o->position();
}

std::optional<int> PlayMode::hotHandle() const {
  // The dragged handle stays hot even when the pointer slides off it.
  if (drag_) return drag_->axis();
  const auto origin = gizmoOrigin();
  if (!origin || !panels_) return std::nullopt;
  return gizmoHandleAt(gizmoMode, view_, *origin, pointer_);
}

bool PlayMode::mouseLeft(bool down, float x, float y) {
  pointer_ = {x, y};
  if (!down) {
    // The press was not taken here, so the release goes to the game unless it falls on a panel.
    if (!pressOnView_) return panels_ && overPanel(x, y);
    pressOnView_ = false;
    if (drag_) {
      platform::GameObject* o = selected_.get();
      const GizmoDrag d = *drag_;
      drag_.reset();
      if (!o) return true;
      // The drag moved the object live; the edit makes the move the level's (and undoable).
      const Vec3 position = o->position();
      const Quat rotation = o->rotation();
      // Back to the starting pose first, so that the edit's old value is the one from before the
      // drag and undo returns there. A refused edit also leaves the object at that pose.
      o->setPose(d.startPosition(), d.startRotation());
      const platform::GameObject* parent = o->parent();
      if (d.mode() == GizmoMode::Move) {
        if (position != d.startPosition())
          setObject(*o, ObjectKey::Position,
                    vectorJson(parent ? parent->inverseTransformPoint(position) : position));
      } else {
        // World rotation is the parent's times the local one, so the parent's inverse takes it
        // out: 90 degrees about y under a parent turned 30 gives 60.
        const Quat local = parent ? parent->rotation().inverse() * rotation : rotation;
        const Vec3 angles = tidyAngles(local.eulerAngles());
        // Both sides are rounded the same way, so a drag that ends where it began makes no edit
        // out of float noise.
        if (angles != tidyAngles(o->localRotation().eulerAngles()))
          setObject(*o, ObjectKey::Rotation, vectorJson(angles));
      }
    }
    return true;
  }
  if (!panels_) return false;
  if (overPanel(x, y)) return true;  // Dear ImGui has it from the shell's own events
  // Set even if nothing is hit below, so that the matching release is taken as well.
  pressOnView_ = true;
  const Ray ray = viewRay(view_.camera, x, y, view_.width, view_.height);
  if (platform::GameObject* o = selected_.get()) {
    // Handles are tried before objects, so one drawn over another object can still be grabbed. If
    // the drag cannot begin, the press falls through to picking.
    if (const auto axis = gizmoHandleAt(gizmoMode, view_, o->position(), {x, y})) {
      drag_ = GizmoDrag::begin(gizmoMode, *axis, o->position(), o->rotation(), ray);
      if (drag_) return true;
    }
  }
  auto* gui = engine_.system<platform::GuiSystem>();
  // Trigger volumes can be picked only while debug drawing is on; without a GUI system they
  // cannot.
  const bool triggers = gui && gui->debugDraw().enabled();
  const platform::ObjectRef picked = pickObject(engine_, ray, triggers);
  // A click on empty space keeps the current selection.
  if (picked.get()) select(picked);
  return true;
}

void PlayMode::mouseMotion(float x, float y) {
  pointer_ = {x, y};
  if (!drag_) return;
  platform::GameObject* o = selected_.get();
  if (!o) return drag_.reset();
  const Ray ray = viewRay(view_.camera, x, y, view_.width, view_.height);
  if (drag_->mode() == GizmoMode::Move) {
    const Vec3 p = drag_->position(ray, snap ? grid : 0);
    // With snapping, many mouse moves land on the same grid point; stopping here keeps them from
    // filling the recording with equal teleports.
    if (p == o->position()) return;
    o->setPosition(p);
    // The game sees the object move while it is dragged, and so does the replay.
    recorder_->step(engine_.time().frameCount,
                    "teleport " + scriptWord(o->path()) + " " + platform::script::vectorText(p));
  } else {
    // No step is recorded for a turn; the edit made on release reaches record(), which marks it
    // inexact.
    o->setRotation(drag_->rotation(ray, snap ? angleStep : 0));
  }
}

bool PlayMode::wheel() { return panels_ && overPanel(pointer_.x, pointer_.y); }

// ---- the recording ----

std::filesystem::path PlayMode::recordButtonFile() const {
  if (!options_.recordButtonFile.empty()) return options_.recordButtonFile;
  // A first scene named harbor gives scripts/recorded_harbor.txt in the content folder; before any
  // scene is built the name is recorded_run.txt.
  return std::filesystem::path(options_.content) / "scripts" /
         ("recorded_" + (firstScene_.empty() ? std::string("run") : firstScene_) + ".txt");
}

std::string PlayMode::writeRecording(const std::filesystem::path& file) {
  const std::uint64_t frames = engine_.time().frameCount;
  // The replay command names the first scene built, not the one on screen, since later loads are
  // steps in the script itself.
  std::string header = "# Recorded in the play mode of missions-window: " + std::to_string(frames) +
                       " frames.\n# Replay: missions run --content " +
                       scriptWord(options_.content) + " --scene " + scriptWord(firstScene_) +
                       " --script " + scriptWord(file.string()) + "\n";
  if (storeKeysAtStart_ > 0)
    header += "# The window's preference store held " + std::to_string(storeKeysAtStart_) +
              " values when the run began; `missions run` starts from an empty store, so the\n"
              "# replay differs where the game reads them.\n";
  if (const auto from = recorder_->inexactFrom())
    header += "# Not exact from frame " + std::to_string(*from) +
              " on: something happened that no script step replays (see below).\n";
  // The replay checks that it ends where the session did: the player's place says it all.
  std::vector<std::string> ending;
  if (const platform::GameObject* player = findPlayer(engine_))
    ending.push_back("expect position " + scriptWord(player->path()) + " " +
                     platform::script::vectorText(player->position()));
  std::string why;
  // The recorder is not cleared, so the recording can be written again later, with the frames
  // since then included.
  if (!platform::level::saveTextFile(file, recorder_->script(frames, header, ending), &why))
    return why;
  tell("wrote the input of " + std::to_string(frames) + " frames to " + file.string());
  return "";
}

}  // namespace front
