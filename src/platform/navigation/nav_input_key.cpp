#include "platform/navigation/nav_input_key.h"

#include "platform/navigation/fnv1a64.h"
#include "platform/navigation/nav_settings_fields.h"

namespace platform::nav {
namespace {

// Bump when the build produces different meshes from the same input. 2: the climb is kept
// exact (a finer cell height) and the build adds navigation links.
constexpr std::uint32_t kBuildPipelineVersion = 2;

}  // namespace

std::uint64_t navInputKey(const NavGeometry& geometry, const NavBuildSettings& settings) {
  Fnv1a64 h;
  h.value(kBuildPipelineVersion);
  // Field by field: the struct may have padding whose bytes are not part of the value.
  for (float f : settingsFloats(settings)) h.value(f);
  h.value(settings.tileSize);
  // Lengths first, so moving a number from one array to the other changes the key.
  h.value(static_cast<std::uint64_t>(geometry.vertices.size()));
  h.value(static_cast<std::uint64_t>(geometry.triangles.size()));
  h.bytes(geometry.vertices.data(), geometry.vertices.size() * sizeof(float));
  h.bytes(geometry.triangles.data(), geometry.triangles.size() * sizeof(int));
  // The hand-placed links change the mesh as much as a triangle does.
  h.value(static_cast<std::uint64_t>(geometry.links.size()));
  for (const NavLinkSpec& link : geometry.links) {
    for (const Vec3 p : {link.start, link.end}) {
      h.value(p.x);
      h.value(p.y);
      h.value(p.z);
    }
    h.value(static_cast<std::uint8_t>(link.bidirectional));
    h.value(static_cast<std::uint8_t>(link.kind));
  }
  return h.result();
}

}  // namespace platform::nav
