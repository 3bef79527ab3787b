#pragma once
// Checks build input up front so that Recast never sees indices or sizes it would trust blindly.

#include <string>

#include "platform/navigation/nav_geometry.h"

namespace platform::nav {

// True when the geometry and settings can go to Recast; otherwise false and a message.
bool validateNavInput(const NavGeometry& geometry, const NavBuildSettings& settings,
                      std::string* error);

}  // namespace platform::nav
