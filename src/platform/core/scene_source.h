#pragma once
// Where scenes come from: the build list (a scene's place in it is its build index) and a
// builder that creates a scene's objects in the engine.

#include <string>
#include <vector>

namespace platform {

class Engine;

class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual const std::vector<std::string>& buildList() const = 0;
  // Creates the objects of scene `name` (one of the build list). The engine runs their
  // creation afterwards. On failure returns false with a message; the engine then keeps
  // the scene empty.
  virtual bool build(Engine& engine, const std::string& name, std::string* error) = 0;
};

}  // namespace platform
