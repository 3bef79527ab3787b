/*
 * Ties Detour objects to unique_ptr through one deleter that picks the matching free function by
 * pointer type, and carries points across to Detour as float arrays.
 */
#pragma once
// Platform-internal: owning pointers for Detour objects and Vec3 <-> float[3] conversions.

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>

#include "platform/core/math.h"

namespace platform::nav {

struct DetourDeleter {
  void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
  void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
  void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};

using DetourNavMeshPtr = std::unique_ptr<dtNavMesh, DetourDeleter>;
using DetourQueryPtr = std::unique_ptr<dtNavMeshQuery, DetourDeleter>;
using DetourCrowdPtr = std::unique_ptr<dtCrowd, DetourDeleter>;

// The pointer it converts to aims into this object, so a temporary serves for one call and must
// not be kept.
struct DtVec {
  float v[3];
  explicit DtVec(Vec3 p) : v{p.x, p.y, p.z} {}
  operator const float*() const { return v; }
  operator float*() { return v; }
};

inline Vec3 toVec3(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace platform::nav
