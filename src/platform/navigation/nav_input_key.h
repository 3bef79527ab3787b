#pragma once
// Content key of a build input, used to find an already built mesh.

#include <cstdint>

#include "platform/navigation/nav_geometry.h"

namespace platform::nav {

// Same geometry and settings give the same key in every run and process; any changed vertex
// bit, index, hand-placed link or setting gives a different one (barring 64-bit collisions). The
// key also covers the version of the build pipeline, so cached meshes from an older pipeline miss.
std::uint64_t navInputKey(const NavGeometry& geometry, const NavBuildSettings& settings);

}  // namespace platform::nav
