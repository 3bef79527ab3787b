#pragma once
// One scene's level text as a designer edits it in the play mode, tied to the scene on
// screen. Every edit is made twice, to the live object and to the text, and passes the
// checks level data passes: the value is read as a level file's text is read (types, ranges,
// references resolved by path), the class's own checks see it (ClassInfo::assign), and the
// edited text is read whole by the loader, so that a refused edit changes nothing and names
// the class's or the loader's reason, and a saved file always loads.
//
// The text changes by one splice per edit (level_text.h), so undo gives back the very bytes
// and a file saved without an edit is the file as it was. Objects made while the game runs
// are in no file: their edits are made live only and say so.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "front/play_mode/scene_map.h"
#include "platform/core/value.h"
#include "platform/level/level_text.h"

namespace platform {
class Component;
class Engine;
class GameObject;
struct FieldInfo;
namespace level {
class ContentScenes;
}
}  // namespace platform

namespace front {

// An object's own keys in a level file, in the order the format lists them.
enum class ObjectKey { Name, Tag, Layer, Active, Position, Rotation, Scale };
const char* objectKeyName(ObjectKey key);

// What an edit changed, for the undo menu, the recording of the session and the panels.
struct EditRecord {
  enum class Kind { Field, Enabled, Object } kind = Kind::Field;
  platform::ObjectRef object;
  platform::ComponentRef component;
  const platform::FieldInfo* field = nullptr;  // Kind::Field
  ObjectKey key = ObjectKey::Name;             // Kind::Object
  platform::Value before, after;               // the live values
  std::string label;                           // "/Door BoxCollider.size"
  bool inFile = true;                          // false: an object made while playing
};

class LevelEdits {
 public:
  // The scene `scene` built from `text`, whose places `map` gives; `scenes` reads an edited
  // text as the loader would. `savedText` is what the file holds (the text itself, unless
  // the scene was built from edits not saved yet).
  LevelEdits(platform::Engine& engine, const platform::level::ContentScenes& scenes,
             std::string scene, platform::level::LevelText text, SceneMap map,
             std::string savedText);

  const std::string& scene() const { return scene_; }
  const platform::level::LevelText& text() const { return text_; }
  const SceneMap& map() const { return map_; }

  // Each returns "" when the edit is made, else why it was refused (nothing changed then).
  // `json` is the value as a level file writes it.
  std::string setField(platform::Component& component, const platform::FieldInfo& field,
                       std::string_view json);
  std::string setEnabled(platform::Component& component, bool enabled);
  std::string setObject(platform::GameObject& object, ObjectKey key, std::string_view json);

  bool canUndo() const { return done_ > 0; }
  bool canRedo() const { return done_ < edits_.size(); }
  // The edit undo (or redo) would take back (or make again); null when there is none.
  const EditRecord* undoable() const { return canUndo() ? &edits_[done_ - 1].record : nullptr; }
  const EditRecord* redoable() const { return canRedo() ? &edits_[done_].record : nullptr; }
  // Both return what was taken back or made again, or null when there was nothing.
  const EditRecord* undo();
  const EditRecord* redo();

  // The text differs from what the file held when last loaded or saved.
  bool unsaved() const { return unsaved_; }
  const std::string& savedText() const { return savedText_; }
  // The file now holds `text` (another program wrote it).
  void setSavedText(std::string text) {
    savedText_ = std::move(text);
    unsaved_ = text_.text() != savedText_;
  }
  // Writes the text to the scene's file (a temporary file renamed over it): "" or why not.
  std::string save();

  // Called with every edit made, taken back or made again (the session's recording).
  void setObserver(std::function<void(const EditRecord&, bool undone)> observer) {
    observer_ = std::move(observer);
  }

 private:
  struct Edit {
    EditRecord record;
    std::optional<platform::level::TextSplice> splice;
  };

  // Reads `json` as a value of the field's type, references resolved in the live scene.
  std::string readValue(const platform::FieldInfo& field, std::string_view json,
                        platform::Value& out) const;
  // The splice, and whether the text it makes loads; "" or the loader's message.
  std::string checkSplice(const platform::level::TextSplice& splice) const;
  // Sets the live value of what the record names; "" or the class's message.
  std::string applyLive(const EditRecord& r, const platform::Value& v) const;
  std::string commit(EditRecord record, std::optional<platform::level::TextSplice> splice);

  platform::Engine& engine_;
  const platform::level::ContentScenes& scenes_;
  std::string scene_;
  platform::level::LevelText text_;
  SceneMap map_;
  std::vector<Edit> edits_;
  std::size_t done_ = 0;   // edits_[0, done_) are made
  std::string savedText_;  // what the file holds, as far as the play mode knows
  bool unsaved_ = false;
  std::function<void(const EditRecord&, bool)> observer_;
};

}  // namespace front
