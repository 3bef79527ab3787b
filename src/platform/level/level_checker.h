#pragma once
// The level checker: loads every scene of a content folder and reports, beside the errors
// that refuse a scene, what the game would silently ignore: empty references a class
// uses, events bound to operations that do not exist or take another argument,
// trigger-driven components without a trigger collider, scenes named or indexed that the
// build list lacks, textures or clips the scene does not list, clips without a sound file
// the game can play (or whose file's length is not the one the scene gives), texture names
// without a picture file, model files that are missing or refused, animator states whose clip
// the model they pose lacks, what a class's own link check finds wrong in how it is wired to
// other objects, and a scene a player can enter but never leave: nothing in it (no button,
// trigger, timer or screen of its own, active or waiting to be switched on) loads a scene or
// quits.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/registry.h"
#include "platform/level/content_folder.h"

namespace platform {
class Engine;
}

namespace platform::level {

struct Finding {
  std::string file;
  std::string objectPath;  // empty for file-level findings
  std::string what;

  // "file: /Object/Path: what"
  std::string toString() const;
};

// A check that needs a scene as a whole (its geometry, say), which no class can make alone:
// called once per scene with the engine the scene was built in (never started), after the
// class checks. It may install engine systems there. Findings: (object path, what).
using SceneCheck = std::function<std::vector<std::pair<std::string, std::string>>(Engine& engine)>;

// Checks every scene of the build list, in build order; findings in file order.
std::vector<Finding> checkContent(const ContentFolder& folder, const ClassRegistry& registry,
                                  const SceneCheck& sceneCheck = {});

// Checks one scene file's text (the same findings, for one file).
std::vector<Finding> checkScene(const ContentFolder& folder, const ClassRegistry& registry,
                                const std::string& sceneName, const SceneCheck& sceneCheck = {});

}  // namespace platform::level
