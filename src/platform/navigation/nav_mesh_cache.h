#pragma once
// Keeps built meshes by input content so reloading a level does not run Recast again.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/navigation/nav_geometry.h"
#include "platform/navigation/nav_mesh.h"

namespace platform::nav {

class NavMeshCache {
 public:
  // In memory only.
  NavMeshCache() = default;
  // Also keeps each built mesh as <key>.navmesh in `directory` (created when missing) and
  // loads from there when memory misses. Files from another format or Detour version, for
  // another input, or damaged, are ignored and replaced by a fresh build.
  explicit NavMeshCache(std::filesystem::path directory);

  // The cached mesh for this exact input, else a new build. A failed build is not cached, so
  // the next call tries again. Safe to call from several threads (they take turns).
  std::shared_ptr<const NavMesh> getOrBuild(const NavGeometry& geometry,
                                            const NavBuildSettings& settings, std::string* error);

  std::size_t builds() const;     // times Recast ran
  std::size_t hits() const;       // calls answered from memory or disk
  std::size_t diskLoads() const;  // the part of hits() that came from disk
  // Drops the in-memory meshes (files stay); meshes still in use stay alive with their users.
  void clear();

 private:
  std::shared_ptr<const NavMesh> loadOrBuildLocked(std::uint64_t key, const NavGeometry& geometry,
                                                   const NavBuildSettings& settings,
                                                   std::string* error);

  std::filesystem::path directory_;
  mutable std::mutex mutex_;
  std::unordered_map<std::uint64_t, std::shared_ptr<const NavMesh>> meshes_;
  std::size_t builds_ = 0;
  std::size_t hits_ = 0;
  std::size_t diskLoads_ = 0;
};

}  // namespace platform::nav
