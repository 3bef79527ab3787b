/*
 * Packs the float settings into an array by position and unpacks them again; the integer tileSize
 * travels separately.
 */
#pragma once
// Platform-internal: the build settings as a flat list, for hashing and for the cache file.

#include <array>

#include "platform/navigation/nav_geometry.h"

namespace platform::nav {

using SettingsFloats = std::array<float, 16>;

// The order here is the only thing that names a value: slot 12 is jump.height here and in
// settingsFromFloats, so both must change together. An entry left out would not fail to compile
// but leave a zero in the last slot.
inline SettingsFloats settingsFloats(const NavBuildSettings& s) {
  return {s.cellSize,      s.cellHeight,           s.agentHeight,
          s.agentRadius,   s.agentMaxClimb,        s.agentMaxSlope,
          s.regionMinSize, s.regionMergeSize,      s.edgeMaxLength,
          s.edgeMaxError,  s.detailSampleDistance, s.detailSampleMaxError,
          s.jump.height,   s.jump.distance,        s.jump.drop,
          s.jump.gravity};
}

// The caller supplies tileSize, since the array has no slot for it.
inline NavBuildSettings settingsFromFloats(const SettingsFloats& f, int tileSize) {
  NavBuildSettings s;
  s.cellSize = f[0];
  s.cellHeight = f[1];
  s.agentHeight = f[2];
  s.agentRadius = f[3];
  s.agentMaxClimb = f[4];
  s.agentMaxSlope = f[5];
  s.regionMinSize = f[6];
  s.regionMergeSize = f[7];
  s.edgeMaxLength = f[8];
  s.edgeMaxError = f[9];
  s.detailSampleDistance = f[10];
  s.detailSampleMaxError = f[11];
  s.jump.height = f[12];
  s.jump.distance = f[13];
  s.jump.drop = f[14];
  s.jump.gravity = f[15];
  s.tileSize = tileSize;
  return s;
}

}  // namespace platform::nav
