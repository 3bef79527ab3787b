/*
 * Answers a mesh request from the cheapest source that has it: memory, then a file, then a fresh
 * build. A key computed from the geometry and settings identifies the mesh in both the map and the
 * directory. One mutex guards the map and the counters, and it stays held through loading and
 * building.
 */
#include "platform/navigation/nav_mesh_cache.h"

#include <cinttypes>
#include <cstdio>
#include <system_error>

#include "platform/navigation/nav_input_key.h"
#include "platform/navigation/nav_mesh_file.h"

namespace platform::nav {
namespace {

// Padded to 16 hex digits, so key 255 becomes 00000000000000ff.navmesh. That is 24 characters plus
// the terminator, which fits the buffer.
std::filesystem::path cacheFileFor(const std::filesystem::path& directory, std::uint64_t key) {
  char name[32];
  std::snprintf(name, sizeof(name), "%016" PRIx64 ".navmesh", key);
  return directory / name;
}

}  // namespace

NavMeshCache::NavMeshCache(std::filesystem::path directory) : directory_(std::move(directory)) {}

std::shared_ptr<const NavMesh> NavMeshCache::getOrBuild(const NavGeometry& geometry,
                                                        const NavBuildSettings& settings,
                                                        std::string* error) {
  const std::uint64_t key = navInputKey(geometry, settings);
  // Holding the lock during the build means a second thread asking for the same input waits and
  // then finds the mesh in memory, but requests for other inputs wait too.
  std::lock_guard lock(mutex_);
  if (auto it = meshes_.find(key); it != meshes_.end()) {
    ++hits_;
    return it->second;
  }
  std::shared_ptr<const NavMesh> mesh = loadOrBuildLocked(key, geometry, settings, error);
  if (mesh) meshes_.emplace(key, mesh);
  return mesh;
}

// The caller must hold mutex_. It is not recursive, so calling builds() or another locking method
// from here would deadlock.
std::shared_ptr<const NavMesh> NavMeshCache::loadOrBuildLocked(std::uint64_t key,
                                                               const NavGeometry& geometry,
                                                               const NavBuildSettings& settings,
                                                               std::string* error) {
  const bool onDisk = !directory_.empty();
  if (onDisk) {
    // No error string is passed, because an unreadable file is not a failure of the request; the
    // build below takes over.
    if (auto mesh = readNavMeshFile(cacheFileFor(directory_, key), key, settings, nullptr)) {
      ++hits_;
      ++diskLoads_;
      return mesh;
    }
  }
  // Counted before the outcome is known, so failed builds are included.
  ++builds_;
  std::shared_ptr<const NavMesh> mesh = NavMesh::build(geometry, settings, error);
  if (mesh && onDisk) {
    // A cache that cannot be written only costs the next run a rebuild; the mesh is fine.
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    writeNavMeshFile(cacheFileFor(directory_, key), *mesh, key, nullptr);
  }
  return mesh;
}

std::size_t NavMeshCache::builds() const {
  std::lock_guard lock(mutex_);
  return builds_;
}

std::size_t NavMeshCache::hits() const {
  std::lock_guard lock(mutex_);
  return hits_;
}

std::size_t NavMeshCache::diskLoads() const {
  std::lock_guard lock(mutex_);
  return diskLoads_;
}

// The counters keep their values. With a directory set, the next request may be served from its
// file again.
void NavMeshCache::clear() {
  std::lock_guard lock(mutex_);
  meshes_.clear();
}

}  // namespace platform::nav
