/*
 * Walks a level's JSON and the list of built objects in step, and notes for each object and
 * component the JSON pointer of its text. One running index spans both top-level lists, so the
 * order of the walk must equal the build's. Counts and names are compared on the way, and a
 * difference gives up the whole map instead of returning part of it.
 */
#include "front/play_mode/scene_map.h"

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace front {

using platform::level::JsonValue;

std::optional<SceneMap> SceneMap::make(const platform::level::LevelText& text,
                                       const std::vector<platform::GameObject*>& objects,
                                       std::string* error) {
  SceneMap map;
  std::size_t next = 0;
  const auto mismatch = [&](const std::string& why) {
    if (error)
      *error = text.file() + ": the scene on screen is not the one this text makes (" + why + ")";
    return std::nullopt;
  };
  // The loader's order: each object, then its children, before the next sibling.
  struct Open {
    // One array being walked. A stack of these replaces recursion: for A with child B, then C, the
    // pointers are /objects/0, /objects/0/children/0 and /objects/1.
    JsonValue::Iterator next, end;
    std::string pointer;  // of the array
    std::size_t place = 0;
  };
  for (const char* list : {"objects", "templates"}) {
    const JsonValue roots = text.root().find(list);
    if (!roots.isArray()) continue;
    std::vector<Open> open{{roots.begin(), roots.end(), std::string("/") + list}};
    while (!open.empty()) {
      Open& top = open.back();
      if (!(top.next != top.end)) {
        open.pop_back();
        continue;
      }
      const JsonValue j = *top.next;
      // Advanced before the children are pushed, since push_back may move the stack's entries and
      // leave top dangling.
      ++top.next;
      const std::string pointer = top.pointer + "/" + std::to_string(top.place++);
      if (next >= objects.size()) return mismatch("it has more objects");
      platform::GameObject* o = objects[next++];
      const JsonValue name = j.find("name");
      if (!name.isString() || name.string() != o->name())
        return mismatch(pointer + " is not " + o->path());
      map.objects_.emplace(o->ref(), pointer);
      if (const JsonValue components = j.find("components"); components.isArray()) {
        // Components pair by position. The object may have more than the text; the extra ones get
        // no place.
        if (components.size() > o->components().size())
          return mismatch(o->path() + " has fewer components");
        for (std::size_t i = 0; i < components.size(); ++i)
          map.components_.emplace(key(o->components()[i]->ref()),
                                  pointer + "/components/" + std::to_string(i));
      }
      if (const JsonValue kids = j.find("children"); kids.isArray())
        open.push_back({kids.begin(), kids.end(), pointer + "/children"});
    }
  }
  if (next != objects.size()) return mismatch("it has fewer objects");
  return map;
}

const std::string* SceneMap::object(const platform::ObjectRef& o) const {
  const auto it = objects_.find(o);
  return it == objects_.end() ? nullptr : &it->second;
}

const std::string* SceneMap::component(const platform::ComponentRef& c) const {
  const auto it = components_.find(key(c));
  return it == components_.end() ? nullptr : &it->second;
}

}  // namespace front
