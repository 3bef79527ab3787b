/*
 * Finds a scene's enabled links and colliders by walking the object tree, gives the colliders to a
 * physics world, then lets the navigation system judge the links. The result pairs an object's
 * path with a message. The engine passed in is changed on the way: it gains physics and navigation
 * as soon as one link is found.
 */
#include "app/navigation_check.h"

#include <functional>

#include "app/platform_setup.h"
#include "platform/core/game_object.h"
#include "platform/navigation/nav_link_object.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace app {

std::vector<std::pair<std::string, std::string>> checkNavigation(platform::Engine& engine) {
  // The scene is built but not started, so nothing is active yet: what its file switches on
  // counts, and its colliders are handed to the physics world here.
  std::vector<const platform::NavLink*> links;
  std::vector<platform::Collider*> colliders;
  // A std::function because the visitor calls itself for the children.
  const std::function<void(platform::GameObject&)> visit = [&](platform::GameObject& o) {
    // Returning here drops the whole subtree: an active child under a switched-off parent does not
    // count either.
    if (!o.activeSelf()) return;
    for (const platform::NavLink* link : o.getComponents<platform::NavLink>())
      if (link->enabled()) links.push_back(link);
    for (platform::Collider* c : o.getComponents<platform::Collider>())
      if (c->enabled()) colliders.push_back(c);
    for (const platform::ObjectRef& child : o.children())
      if (platform::GameObject* c = child.get()) visit(*c);
  };
  for (platform::GameObject* root : engine.roots()) visit(*root);
  std::vector<std::pair<std::string, std::string>> out;
  // Leaves before the costly mesh build, with the engine untouched.
  if (links.empty()) return out;
  platform::PhysicsSystem& physics = platform::installPhysics(engine);
  // Must come before checkLinks(), which needs the scene's geometry.
  for (platform::Collider* c : colliders) physics.attach(*c);
  platform::NavigationSystem& navigation = platform::installNavigation(engine, "");
  navigation.setGeometryProvider(walkableGeometry);
  std::string error;
  const std::vector<platform::NavLinkProblem> problems = navigation.checkLinks(links, &error);
  if (!error.empty()) {
    // Without a mesh no link can be judged singly, so each is reported with the same reason.
    for (const platform::NavLink* link : links)
      out.emplace_back(link->gameObject().path(),
                       "NavLink: the scene has no navigation mesh (" + error + ")");
    return out;
  }
  for (const platform::NavLinkProblem& problem : problems)
    if (const platform::GameObject* o = problem.object.get())
      out.emplace_back(o->path(), "NavLink: " + problem.what + "; the link is ignored");
  return out;
}

}  // namespace app
