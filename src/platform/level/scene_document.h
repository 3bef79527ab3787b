#pragma once
// A scene file read and checked against the class registry and the project settings, ready
// to be built into an engine. Reading finds every error a level file can hold (malformed
// JSON, unknown keys, classes and fields, wrong types, dangling references, two objects
// with one path) before a single object exists, so a bad scene never half-loads.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene_assets.h"
#include "platform/level/content_folder.h"

namespace platform::level {

class SceneDocument {
 public:
  ~SceneDocument();
  SceneDocument(SceneDocument&&) noexcept;
  SceneDocument& operator=(SceneDocument&&) noexcept;

  // Reads `text` as the scene in `file`; nullptr and `error` on the first problem.
  static std::unique_ptr<SceneDocument> parse(std::string_view text, const std::string& file,
                                              const ProjectSettings& project,
                                              const ClassRegistry& registry, LevelError* error);

  // Creates the objects, templates and components and sets every field. Call inside a
  // scene build (the engine runs creation afterwards). Returns the objects made, in file
  // order (objects, then templates, each parent before its children).
  std::vector<GameObject*> build(Engine& engine) const;

  const SceneAssets& assets() const;
  const std::string& file() const;

  // For the checker: every component with its object path and class.
  struct ComponentSite {
    std::string objectPath;
    const ClassInfo* cls;
    std::size_t object;  // index into what build() returns
    std::size_t index;   // the component's place on its object
  };
  std::vector<ComponentSite> components() const;

 private:
  struct Impl;
  explicit SceneDocument(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::level
