#pragma once
// The checker's look at a scene's navigation: the hand-placed links (NavLink) its mesh would
// leave out, an end off the mesh or farther than a walker jumps. It needs the scene's
// geometry, so it builds the mesh, which no class check can.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"

namespace app {

// For a scene built but not started: (object path, what) per link left out. Installs physics
// and navigation in `engine` when the scene has a link to check.
std::vector<std::pair<std::string, std::string>> checkNavigation(platform::Engine& engine);

}  // namespace app
