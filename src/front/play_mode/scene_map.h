#pragma once
// Which part of a level's text made which object and component of the scene on screen, so
// that an edit of a live object lands in its place in the file. Made when the scene is built,
// from the objects the build made in the document's order; objects the game makes while it
// runs (copies of templates, spawned NPCs) are in no file and have no place.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/level/level_text.h"

namespace platform {
class GameObject;
}

namespace front {

class SceneMap {
 public:
  // Pairs `objects` (SceneDocument::build's order: objects, then templates, each parent
  // before its children) with the objects of `text`; nullopt and `error` when they do not
  // match, which means the text is not the one the scene was built from.
  static std::optional<SceneMap> make(const platform::level::LevelText& text,
                                      const std::vector<platform::GameObject*>& objects,
                                      std::string* error);

  // The JSON pointer of the object's or component's place ("/objects/2/children/0",
  // "/objects/2/components/1"), or null for one the file does not hold.
  const std::string* object(const platform::ObjectRef& o) const;
  const std::string* component(const platform::ComponentRef& c) const;

 private:
  static std::uint64_t key(const platform::ComponentRef& c) {
    return (std::uint64_t{c.generation()} << 32) | c.index();
  }
  std::unordered_map<platform::ObjectRef, std::string> objects_;
  std::unordered_map<std::uint64_t, std::string> components_;
};

}  // namespace front
