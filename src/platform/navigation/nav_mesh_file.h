#pragma once
// Platform-internal: a built mesh on disk, so a level loads without running Recast again.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/navigation/nav_mesh.h"

namespace platform::nav {

// Writes through a temporary file and a rename, so a crash never leaves half a file behind
// under the final name.
bool writeNavMeshFile(const std::filesystem::path& path, const NavMesh& mesh, std::uint64_t key,
                      std::string* error);

// nullptr (and the reason) unless the file is complete, from this format and Detour version,
// made for `key` with exactly `settings`, and its checksum matches.
std::shared_ptr<const NavMesh> readNavMeshFile(const std::filesystem::path& path, std::uint64_t key,
                                               const NavBuildSettings& settings,
                                               std::string* reason);

}  // namespace platform::nav
