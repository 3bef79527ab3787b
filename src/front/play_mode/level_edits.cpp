/*
 * Carries each edit through the same stages: read the JSON into a value, build a splice for the
 * text, try that splice on a copy, set the live value, then commit. The stages that can refuse
 * come before the text is touched, so most refusals need no rollback. commit applies the splice
 * and puts the edit on a history that undo and redo walk with `done_`, replaying both the splice
 * and the live value. Whether an edit reaches the text at all depends on `map_` having a place for
 * its target; without one, it carries no splice.
 */
#include "front/play_mode/level_edits.h"

#include <array>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/level/content_scenes.h"
#include "platform/level/json_to_value.h"
#include "platform/level/level_save.h"

namespace front {

using platform::level::JsonTree;
using platform::level::TextSplice;

namespace {

// The first seven must stay in the order of ObjectKey, which objectKeyName uses as an index. The
// whole list is also the key order handed to setMember.
constexpr std::array<std::string_view, 9> kObjectKeys = {
    "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"};
constexpr std::array<std::string_view, 3> kComponentKeys = {"class", "enabled", "fields"};

// The default covers position, rotation and scale. Rotation is three Euler angles here, not a
// quaternion.
const platform::TypeInfo& objectKeyType(ObjectKey key) {
  using platform::TypeKind;
  switch (key) {
    case ObjectKey::Name:
    case ObjectKey::Tag:
      return platform::builtinType(TypeKind::String);
    case ObjectKey::Layer:
      return platform::builtinType(TypeKind::Int);
    case ObjectKey::Active:
      return platform::builtinType(TypeKind::Bool);
    default:
      return platform::builtinType(TypeKind::Vec3);
  }
}

// The value has the type objectKeyType names, so that `before` can go back through applyLive just
// as `after` does. Rotation is therefore read as Euler angles.
platform::Value objectValue(const platform::GameObject& o, ObjectKey key) {
  switch (key) {
    case ObjectKey::Name:
      return o.name();
    case ObjectKey::Tag:
      return o.tag();
    case ObjectKey::Layer:
      return o.layer();
    case ObjectKey::Active:
      return o.activeSelf();
    case ObjectKey::Position:
      return o.localPosition();
    case ObjectKey::Rotation:
      return o.localRotation().eulerAngles();
    case ObjectKey::Scale:
      return o.localScale();
  }
  return {};
}

}  // namespace

// data() ends in a null character only because the views are made from whole string literals.
const char* objectKeyName(ObjectKey key) {
  return kObjectKeys[static_cast<std::size_t>(key)].data();
}

// The last initialiser reads the members, not the parameters, which have been moved from by then.
// It relies on `text_` and `savedText_` being declared before `unsaved_`.
LevelEdits::LevelEdits(platform::Engine& engine, const platform::level::ContentScenes& scenes,
                       std::string scene, platform::level::LevelText text, SceneMap map,
                       std::string savedText)
    : engine_(engine),
      scenes_(scenes),
      scene_(std::move(scene)),
      text_(std::move(text)),
      map_(std::move(map)),
      savedText_(std::move(savedText)),
      unsaved_(text_.text() != savedText_) {}

std::string LevelEdits::readValue(const platform::FieldInfo& field, std::string_view json,
                                  platform::Value& out) const {
  platform::level::LevelError error;
  const auto tree = JsonTree::parse(json, "value", &error);
  if (!tree) return error.message;
  const platform::level::ReferenceResolver resolve = [this](const platform::level::ReferenceText& r,
                                                            const platform::TypeInfo& type,
                                                            std::string* why) -> platform::Value {
    // Only a path from the root, one that begins with '/', is looked up; an empty or relative one
    // counts as dangling.
    platform::GameObject* o =
        r.path.empty() || r.path.front() != '/' ? nullptr : engine_.findPath(r.path);
    if (!o) {
      *why = "dangling reference: no object has the path \"" + std::string(r.path) + "\"";
      return {};
    }
    if (type.kind == platform::TypeKind::Object) return platform::Value(o->ref());
    // The first component that has the class named and that the field's type accepts is taken. A
    // type without an `accepts` test goes by the class name alone.
    for (const auto& c : o->components())
      if (c->className() == r.className && (!type.accepts || type.accepts(c.get())))
        return platform::Value(c->ref());
    *why = "dangling reference: \"" + std::string(r.path) + "\" has no component of class \"" +
           std::string(r.className) + "\" that this field accepts";
    return {};
  };
  platform::level::ValueError why;
  // An error inside a larger value has a pointer to its place, which is put before the message; an
  // error in the value itself has none.
  if (!platform::level::jsonToValue(tree->root(), *field.type, resolve, out, why))
    return why.pointer().empty() ? why.message : why.pointer() + ": " + why.message;
  return "";
}

std::string LevelEdits::checkSplice(const TextSplice& splice) const {
  // The splice is tried on a copy, so a text the loader refuses never gets into `text_`.
  std::string candidate = text_.text();
  candidate.replace(splice.offset, splice.removed.size(), splice.inserted);
  platform::level::LevelError error;
  if (!scenes_.parse(candidate, text_.file(), &error)) return error.toString();
  return "";
}

std::string LevelEdits::applyLive(const EditRecord& r, const platform::Value& v) const {
  switch (r.kind) {
    case EditRecord::Kind::Field: {
      // The record holds a reference, not a pointer, because the history can outlive the
      // component; one that is gone is reported here.
      platform::Component* c = r.component.get();
      if (!c) return "the component is gone";
      if (std::string wrong = c->classInfo()->assign(*c, *r.field, v); !wrong.empty())
        return c->classInfo()->name + ": " + wrong;
      return "";
    }
    case EditRecord::Kind::Enabled: {
      platform::Component* c = r.component.get();
      if (!c) return "the component is gone";
      c->setEnabled(v.is<bool>() && v.as<bool>());
      return "";
    }
    case EditRecord::Kind::Object: {
      platform::GameObject* o = r.object.get();
      if (!o) return "the object is gone";
      switch (r.key) {
        case ObjectKey::Name:
          o->setName(v.as<std::string>());
          break;
        case ObjectKey::Tag:
          o->setTag(v.as<std::string>());
          break;
        case ObjectKey::Layer:
          o->setLayer(static_cast<int>(v.asInt()));
          break;
        case ObjectKey::Active:
          o->setActive(v.as<bool>());
          break;
        case ObjectKey::Position:
          o->setLocalPosition(v.as<platform::Vec3>());
          break;
        case ObjectKey::Rotation:
          o->setLocalRotation(platform::Quat::euler(v.as<platform::Vec3>()));
          break;
        case ObjectKey::Scale:
          o->setLocalScale(v.as<platform::Vec3>());
          break;
      }
      return "";
    }
  }
  return "";
}

// Expects the live value to be set already. It brings the text into line and records the edit.
std::string LevelEdits::commit(EditRecord record, std::optional<TextSplice> splice) {
  if (splice) {
    platform::level::LevelError error;
    if (!text_.apply(*splice, &error)) {
      // The text was checked with this very splice: only a fault of ours gets here. The live
      // value goes back so that the two stay one.
      applyLive(record, record.before);
      return error.toString();
    }
  }
  // A new edit drops those that were undone: with 5 edits and 2 taken back, `done_` is 3, so the
  // list is cut to 3 and then grows to 4. Pointers to records handed out earlier by undo, redo,
  // undoable or redoable may dangle after this.
  edits_.resize(done_);
  edits_.push_back({std::move(record), std::move(splice)});
  ++done_;
  // The texts themselves are compared, so edits that lead back to the saved bytes count as saved.
  unsaved_ = text_.text() != savedText_;
  if (observer_) observer_(edits_.back().record, false);
  return "";
}

std::string LevelEdits::setField(platform::Component& component, const platform::FieldInfo& field,
                                 std::string_view json) {
  if (!component.classInfo()) return "the component's class is not registered";
  EditRecord r;
  r.kind = EditRecord::Kind::Field;
  r.object = component.object();
  r.component = component.ref();
  r.field = &field;
  // Must be read before applyLive, as undo puts this value back.
  r.before = field.get(static_cast<const platform::Component*>(&component));
  r.label =
      component.gameObject().path() + " " + std::string(component.className()) + "." + field.name;
  if (std::string why = readValue(field, json, r.after); !why.empty()) return why;

  std::optional<TextSplice> splice;
  // An object with no place in the map was not built from the text. Its edit skips the splice and
  // the loader's check, but the class still has its say in applyLive.
  if (const std::string* place = map_.component(component.ref())) {
    std::string why;
    const std::string fields = *place + "/fields";
    // With a "fields" object in the text, the one member is set in it, in the order the class
    // lists its fields. Without one, "fields" itself is added holding just this member, such as
    // {"size": 2} for a field named size.
    if (text_.at(fields).exists()) {
      std::vector<std::string_view> order;
      for (const auto& f : component.classInfo()->fields) order.push_back(f.name);
      splice = text_.setMember(fields, field.name, json, order, &why);
    } else {
      splice = text_.setMember(
          *place, "fields",
          "{" + platform::level::jsonString(field.name) + ": " + std::string(json) + "}",
          kComponentKeys, &why);
    }
    if (!splice) return why;
    if (std::string refused = checkSplice(*splice); !refused.empty()) return refused;
  } else {
    r.inFile = false;
  }
  // The class can still refuse here. The splice has only been tried on a copy so far, so returning
  // leaves the text as it was.
  if (std::string refused = applyLive(r, r.after); !refused.empty()) return refused;
  return commit(std::move(r), std::move(splice));
}

// Works as setField does, without JSON to read or a class check that could refuse: a flag is just
// true or false.
std::string LevelEdits::setEnabled(platform::Component& component, bool enabled) {
  EditRecord r;
  r.kind = EditRecord::Kind::Enabled;
  r.object = component.object();
  r.component = component.ref();
  r.before = component.enabled();
  r.after = enabled;
  r.label = component.gameObject().path() + " " + std::string(component.className()) +
            (enabled ? " enabled" : " disabled");
  std::optional<TextSplice> splice;
  if (const std::string* place = map_.component(component.ref())) {
    std::string why;
    splice = text_.setMember(*place, "enabled", enabled ? "true" : "false", kComponentKeys, &why);
    if (!splice) return why;
    if (std::string refused = checkSplice(*splice); !refused.empty()) return refused;
  } else {
    r.inFile = false;
  }
  applyLive(r, r.after);
  return commit(std::move(r), std::move(splice));
}

std::string LevelEdits::setObject(platform::GameObject& object, ObjectKey key,
                                  std::string_view json) {
  EditRecord r;
  r.kind = EditRecord::Kind::Object;
  r.object = object.ref();
  r.key = key;
  r.before = objectValue(object, key);
  r.label = object.path() + " " + objectKeyName(key);
  {
    // None of an object's own keys holds a reference, so the resolver is left empty.
    platform::level::LevelError error;
    const auto tree = JsonTree::parse(json, "value", &error);
    if (!tree) return error.message;
    platform::level::ValueError why;
    if (!platform::level::jsonToValue(tree->root(), objectKeyType(key), {}, r.after, why))
      return why.message;
  }
  // References are found by path, so two siblings may not share a name. This is checked on the
  // live scene, which can also hold objects that the text does not.
  if (key == ObjectKey::Name) {
    const std::string& name = r.after.as<std::string>();
    const platform::GameObject* parent = object.parent();
    // Roots have no parent to ask, so they are walked one by one. With a parent the list is empty
    // and the check below does the work.
    for (const platform::GameObject* sibling :
         parent ? std::vector<platform::GameObject*>{} : engine_.roots()) {
      if (sibling != &object && sibling->name() == name)
        return "two objects would have the path \"/" + name + "\"";
    }
    if (parent) {
      const platform::GameObject* twin = parent->child(name);
      // Finding the object itself means it keeps its name, which is allowed.
      if (twin && twin != &object)
        return "two objects would have the path \"" + parent->path() + "/" + name + "\"";
    }
  }

  std::optional<TextSplice> splice;
  const std::string keyName = objectKeyName(key);
  if (const std::string* place = map_.object(object.ref())) {
    std::string why;
    splice = text_.setMember(*place, keyName, json, kObjectKeys, &why);
    if (!splice) return why;
    if (std::string refused = checkSplice(*splice); !refused.empty()) return refused;
  } else {
    // In no file: the loader's checks of an object's keys, on an object of its own.
    r.inFile = false;
    const std::string alone = key == ObjectKey::Name
                                  ? "{\"objects\": [{\"name\": " + std::string(json) + "}]}"
                                  : "{\"objects\": [{\"name\": \"Object\", \"" + keyName +
                                        "\": " + std::string(json) + "}]}";
    // A layer of 3, say, is tried as {"objects": [{"name": "Object", "layer": 3}]}. The parsed
    // result is dropped; only a refusal matters.
    platform::level::LevelError error;
    if (!scenes_.parse(alone, text_.file(), &error)) return error.message;
  }
  applyLive(r, r.after);
  return commit(std::move(r), std::move(splice));
}

// Takes back the text first: if the inverse splice does not apply, null is returned with the live
// value and `done_` unchanged. The pointer returned is into the history, so it should be used
// before the next edit is made.
const EditRecord* LevelEdits::undo() {
  if (!canUndo()) return nullptr;
  Edit& e = edits_[done_ - 1];
  platform::level::LevelError error;
  if (e.splice && !text_.apply(e.splice->inverse(), &error)) return nullptr;
  applyLive(e.record, e.record.before);
  --done_;
  unsaved_ = text_.text() != savedText_;
  if (observer_) observer_(e.record, true);
  return &e.record;
}

// `edits_[done_]` is the edit undone last. Its splice fits again because undo has restored the
// text it was made for, so edits must be redone strictly in order.
const EditRecord* LevelEdits::redo() {
  if (!canRedo()) return nullptr;
  Edit& e = edits_[done_];
  platform::level::LevelError error;
  if (e.splice && !text_.apply(*e.splice, &error)) return nullptr;
  applyLive(e.record, e.record.after);
  ++done_;
  unsaved_ = text_.text() != savedText_;
  if (observer_) observer_(e.record, false);
  return &e.record;
}

// A failed write leaves `savedText_` and `unsaved_` alone, so the edits still count as unsaved.
// The history is kept after a save, and undoing past that point makes the text unsaved again.
std::string LevelEdits::save() {
  std::string why;
  if (!platform::level::saveTextFile(text_.file(), text_.text(), &why)) return why;
  savedText_ = text_.text();
  unsaved_ = false;
  return "";
}

}  // namespace front
