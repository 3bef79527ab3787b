#include "platform/navigation/nav_link_object.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/navigation/nav_link_drawing.h"
#include "platform/navigation/navigation.h"

namespace platform {

void NavLink::describe(ClassBuilder<NavLink>& c) {
  // The arc an agent would fly over it, with the jump the scene's mesh is built for.
  c.drawSelected([](const NavLink& l, DebugDraw& d) {
     const auto* navigation = l.engine().system<NavigationSystem>();
     const nav::NavJump jump =
         navigation ? navigation->sceneBuildSettings().jump : nav::kCharacterJump;
     const nav::NavLinkSpec s = l.spec();
     drawNavLink(d, s.start, s.end, s.kind, s.bidirectional, jump);
   })
      .field("start", &NavLink::start)
      .field("end", &NavLink::end)
      .field("bidirectional", &NavLink::bidirectional)
      .field("kind", &NavLink::kind)
      .validate([](const NavLink& l) -> std::string {
        if (l.start == l.end) return "start and end must be different points";
        return "";
      });
}

nav::NavLinkSpec NavLink::spec() const {
  nav::NavLinkSpec s;
  s.start = gameObject().transformPoint(start);
  s.end = gameObject().transformPoint(end);
  s.bidirectional = bidirectional;
  s.kind = kind;
  return s;
}

void NavLink::onEnable() {
  if (auto* navigation = engine().system<NavigationSystem>()) navigation->addLink(*this);
}

void NavLink::onDisable() {
  if (auto* navigation = engine().system<NavigationSystem>()) navigation->removeLink(*this);
}

}  // namespace platform
