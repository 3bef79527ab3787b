#pragma once
// Platform-internal: splits the level into tiles, builds each and assembles a Detour mesh.

#include <string>

#include "platform/navigation/detour_handles.h"
#include "platform/navigation/nav_geometry.h"

namespace platform::nav {

// Expects input that passed validateNavInput. nullptr and a message on failure, including a
// level without any walkable surface.
DetourNavMeshPtr buildDetourNavMesh(const NavGeometry& geometry, const NavBuildSettings& settings,
                                    std::string* error);

}  // namespace platform::nav
