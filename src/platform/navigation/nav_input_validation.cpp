/*
 * Rejects build input at the first problem found, in an order where later checks lean on earlier
 * ones: single settings by range, then ratios between them, then array shapes, vertex values,
 * triangle indices and link ends, and last the height of the whole level. A failed check leaves
 * through one helper that writes the message, while success leaves the caller's string untouched.
 * Nothing is repaired or clamped.
 */
#include "platform/navigation/nav_input_validation.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace platform::nav {
namespace {

// Recast stores span heights in 13 bits.
constexpr float kMaxSpanHeightCells = 8191.0f;

struct SettingCheck {
  const char* name;
  float value;
  float min;
  // False where zero itself must fail, as for the cell sizes that serve as divisors; true where
  // zero is usable, such as a jump height of 0 for a walker that does not jump.
  bool minInclusive;
  float max;
};

// Returns false so that a check can report and leave in one statement. A null `error` only drops
// the message; the verdict is the same.
bool fail(std::string* error, std::string message) {
  if (error != nullptr) {
    *error = std::move(message);
  }
  return false;
}

}  // namespace

bool validateNavInput(const NavGeometry& geometry, const NavBuildSettings& settings,
                      std::string* error) {
  const SettingCheck checks[] = {
      {"cellSize", settings.cellSize, 0.0f, false, 100.0f},
      {"cellHeight", settings.cellHeight, 0.0f, false, 100.0f},
      {"agentHeight", settings.agentHeight, 0.0f, false, 1000.0f},
      {"agentRadius", settings.agentRadius, 0.0f, true, 1000.0f},
      {"agentMaxClimb", settings.agentMaxClimb, 0.0f, true, 1000.0f},
      {"agentMaxSlope", settings.agentMaxSlope, 0.0f, true, 89.9f},
      {"regionMinSize", settings.regionMinSize, 0.0f, true, 10000.0f},
      {"regionMergeSize", settings.regionMergeSize, 0.0f, true, 10000.0f},
      {"edgeMaxLength", settings.edgeMaxLength, 0.0f, true, 100000.0f},
      {"edgeMaxError", settings.edgeMaxError, 0.0f, true, 1000.0f},
      {"detailSampleDistance", settings.detailSampleDistance, 0.0f, true, 1000.0f},
      {"detailSampleMaxError", settings.detailSampleMaxError, 0.0f, true, 1000.0f},
      {"jump.height", settings.jump.height, 0.0f, true, 1000.0f},
      {"jump.distance", settings.jump.distance, 0.0f, true, 1000.0f},
      {"jump.drop", settings.jump.drop, 0.0f, true, 1000.0f},
      {"jump.gravity", settings.jump.gravity, 0.0f, false, 1000.0f},
  };
  // The upper bounds are all finite, so an infinite setting fails here too.
  for (const SettingCheck& check : checks) {
    const bool aboveMin = check.minInclusive ? check.value >= check.min : check.value > check.min;
    // Written so that NaN fails as well.
    if (!(aboveMin && check.value <= check.max)) {
      return fail(error, std::string("nav build setting ") + check.name + " is out of range (" +
                             std::to_string(check.value) + ")");
    }
  }
  // The build turns these ratios into whole voxel counts: beyond what a span height holds
  // they mean no usable mesh, and far beyond it no integer.
  // The climb may make the voxels finer than cellHeight (nav_tile_builder.h).
  const float voxelHeight = voxelCellHeight(settings);
  // Must follow the range loop, which has ruled out a zero cellSize as divisor. With the default
  // settings edgeMaxLength gives 12 / 0.2 = 60 cells.
  const std::pair<const char*, float> cells[] = {
      {"agentHeight / cellHeight", settings.agentHeight / voxelHeight},
      {"agentMaxClimb / cellHeight", settings.agentMaxClimb / voxelHeight},
      {"agentRadius / cellSize", settings.agentRadius / settings.cellSize},
      {"edgeMaxLength / cellSize", settings.edgeMaxLength / settings.cellSize},
  };
  for (const auto& [what, count] : cells) {
    if (!(count <= kMaxSpanHeightCells)) {
      return fail(error, std::string("nav build settings make ") + what + " " +
                             std::to_string(count) + " cells, more than " +
                             std::to_string(static_cast<int>(kMaxSpanHeightCells)));
    }
  }
  if (settings.tileSize < 16 || settings.tileSize > 4096) {
    return fail(error, "nav build setting tileSize must be within 16..4096 cells (" +
                           std::to_string(settings.tileSize) + ")");
  }

  if (geometry.vertices.empty() || geometry.triangles.empty()) {
    return fail(error, "navigation geometry is empty");
  }
  if (geometry.vertices.size() % 3 != 0) {
    return fail(error, "navigation vertex array length is not a multiple of 3");
  }
  if (geometry.triangles.size() % 3 != 0) {
    return fail(error, "navigation triangle index array length is not a multiple of 3");
  }
  // Exact, since the length was found to be a multiple of 3 above. Indices are int, so the count
  // has to fit one as well.
  const std::size_t vertexCount = geometry.vertices.size() / 3;
  if (vertexCount > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return fail(error, "navigation geometry has too many vertices");
  }
  // Opposite infinities let the first height replace both; the array is known not to be empty, so
  // both end up finite.
  float minY = INFINITY;
  float maxY = -INFINITY;
  for (std::size_t i = 0; i < geometry.vertices.size(); ++i) {
    const float value = geometry.vertices[i];
    if (!std::isfinite(value)) {
      return fail(error, "navigation vertex " + std::to_string(i / 3) + " is not finite");
    }
    // Only y counts towards the height: entry 4, for example, is the y of vertex 1.
    if (i % 3 == 1) {
      minY = std::fmin(minY, value);
      maxY = std::fmax(maxY, value);
    }
  }
  for (std::size_t i = 0; i < geometry.triangles.size(); ++i) {
    const int index = geometry.triangles[i];
    // With 4 vertices the indices 0 to 3 pass and 4 fails.
    if (index < 0 || static_cast<std::size_t>(index) >= vertexCount) {
      return fail(error, "navigation triangle " + std::to_string(i / 3) + " refers to vertex " +
                             std::to_string(index) + " of " + std::to_string(vertexCount));
    }
  }
  // Only finiteness is asked of a link. One that lies off the mesh or out of reach still passes,
  // and findNavLinks leaves it out later.
  for (std::size_t i = 0; i < geometry.links.size(); ++i) {
    const NavLinkSpec& link = geometry.links[i];
    for (const float v :
         {link.start.x, link.start.y, link.start.z, link.end.x, link.end.y, link.end.z}) {
      if (!std::isfinite(v)) {
        return fail(error,
                    "navigation link " + std::to_string(i) + " has an end that is not finite");
      }
    }
  }
  // Reaching the limit already fails here, unlike the ratios above. Voxels 0.2 m high leave room
  // for just under 1638.2 m between the lowest and highest vertex.
  if ((maxY - minY) / voxelHeight >= kMaxSpanHeightCells) {
    return fail(error,
                "navigation geometry is too tall for cellHeight " + std::to_string(voxelHeight));
  }
  return true;
}

}  // namespace platform::nav
