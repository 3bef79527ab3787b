#pragma once
// "NavLink": a navigation link a level places by hand, where the build finds none (a jump the
// geometry does not show, a drop the designer wants taken): from `start` to `end`, both in the
// object's own space (moving the object moves the link), one way unless `bidirectional`, of
// `kind` (a jump, or a drop walked off). The mesh takes it when both ends lie on the mesh (within
// an agent radius sideways and a climb up or down, where the ends go) and a walker of the mesh
// can cross it; otherwise the link is left out with one log line, and the checker names it.
// A link enabled or moved in a running scene counts from the next mesh the scene builds.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/navigation/nav_link.h"

template <>
struct platform::EnumNames<platform::nav::NavLinkKind> {
  static constexpr const char* kName = "NavLinkKind";
  static constexpr const char* names[] = {"Jump", "Drop"};
};

namespace platform {

class NavLink final : public Component {
 public:
  Vec3 start;
  Vec3 end{0, 0, 1};
  bool bidirectional = true;
  nav::NavLinkKind kind = nav::NavLinkKind::Jump;

  static void describe(ClassBuilder<NavLink>& c);
  // The link in world space, as the build takes it.
  nav::NavLinkSpec spec() const;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace platform
