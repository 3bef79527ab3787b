#pragma once
// Navigation in the engine: every scene with navigation agents gets a navigation mesh built
// from its static world geometry when it starts (a scene that has none yet, when its first
// agent is enabled), and the NavMeshAgent components of the scene walk on it as one crowd,
// moved in the animation phase of each frame by game time (a time scale of 0 freezes them).
//
// Meshes are cached by the content of their input, so reloading a level, or loading another
// one with the same geometry and settings, does not run the voxel build again; with a cache
// folder the mesh survives runs as a file (a damaged file is rebuilt and replaced).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/engine_system.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/navigation/nav_crowd.h"
#include "platform/navigation/nav_geometry.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_cache.h"

namespace platform {

class NavLink;

// Registers "NavMeshAgent", "NavMeshSettings" and "NavLink".
void registerNavigationClasses(ClassRegistry& registry);

// What the level editor's debug view draws for one agent.
struct NavAgentDebug {
  ObjectRef object;
  Vec3 position;
  float radius = 0;
  bool onMesh = false;
  std::vector<Vec3> corners;  // position first, then the path corners; empty without a path
};

// A walker that plans its own way instead of joining the crowd (the player's capsule): its
// size and what it can climb.
struct NavWalker {
  float radius = 0.5f;
  float height = 2.0f;
  float maxClimb = 0.4f;
  float maxSlope = 45.0f;  // degrees
  // The physics layers whose static colliders stand in its way, within the scene's walkable
  // layers (a walker that steers round characters itself leaves theirs out).
  std::uint32_t layers = 0xFFFFFFFFu;
  // Its jump, for the links of its mesh (nav_link.h).
  nav::NavJump jump = nav::kCharacterJump;
  // The voxels' height for its mesh; 0: the scene's. Finer voxels keep a ledge a little higher
  // than the walker's step from turning into one (the voxels round heights by up to a cell).
  float cellHeight = 0;
};

// A hand-placed link the scene's mesh leaves out, and why.
struct NavLinkProblem {
  ObjectRef object;
  std::string what;
};

class NavigationSystem : public EngineSystem {
 public:
  // The static world triangles on the physics layers in `walkableLayers` (the scene's
  // NavMeshSettings, all layers without one).
  using GeometryProvider = std::function<nav::NavGeometry(Engine&, std::uint32_t walkableLayers)>;

  // Empty cacheDir: meshes are kept in memory only.
  NavigationSystem(Engine& engine, std::string cacheDir);
  ~NavigationSystem() override;

  // Where the static world triangles of a scene come from (the physics world in the game,
  // hand-made geometry in tests and tools). Without one, scenes get no mesh.
  void setGeometryProvider(GeometryProvider provider) { provider_ = std::move(provider); }
  // Room in the crowd; applies from the next mesh on. Agents past it stay off the mesh.
  void setMaxAgents(int count) { maxAgents_ = count > 0 ? count : 1; }

  // Builds (or fetches from the cache) the mesh of the current scene now and places every
  // enabled agent on it again at its object's position. Scenes do this when they start, or
  // when their first agent comes; call it after changing the static geometry of a running
  // scene, or for objects made without a scene. False (and a log line) when no mesh could be
  // made.
  bool rebuild();

  // Null while the scene has no mesh (also while it has had no agent).
  const std::shared_ptr<const nav::NavMesh>& mesh() const { return mesh_; }
  // A mesh for this walker over the scene's static geometry as it is now (a door switched
  // off since the scene started is gone from it), with the scene's cell sizes. Meshes come
  // from the cache, so asking again while nothing changed costs the geometry and its hash,
  // not a build. Null, with the reason in *error, when the scene has no geometry or the
  // build failed. The crowd's mesh and its agents are left alone.
  std::shared_ptr<const nav::NavMesh> meshFor(const NavWalker& walker,
                                              std::string* error = nullptr);
  nav::NavCrowd* crowd() const { return crowd_.get(); }
  const nav::NavMeshCache& cache() const { return *cache_; }
  // Why the last build gave no mesh; empty after a success.
  const std::string& buildError() const { return buildError_; }
  int agentCount() const { return static_cast<int>(agents_.size()); }

  // The scene's hand-placed links (its enabled NavLink components) that its mesh leaves out,
  // with why. Each is also written to the log once when the mesh is made.
  std::vector<NavLinkProblem> linkProblems() const;
  // The same for `links` on a mesh of the scene's geometry as it is now, built for the check
  // alone (the level checker, which never starts a scene). Empty, with the reason in *error,
  // when no mesh can be made.
  std::vector<NavLinkProblem> checkLinks(const std::vector<const NavLink*>& links,
                                         std::string* error = nullptr);

  // ---- debug view ----
  // The walkable surface, three world-space corners per triangle.
  std::vector<Vec3> meshTriangles() const;
  // The mesh's links, found and placed.
  std::vector<nav::NavMeshLink> meshLinks() const;
  // Enabled agents in the order they were enabled.
  std::vector<NavAgentDebug> agentDebug() const;

  // ---- engine hooks ----
  void animate(float dt) override;
  void sceneUnloading() override;
  void sceneStarted() override;

 private:
  friend class NavMeshAgent;
  friend class NavLink;
  // The scene's enabled NavLink components, in enabling order; a change applies from the
  // next mesh built (rebuild(), meshFor()).
  void addLink(const NavLink& link);
  void removeLink(const NavLink& link);
  void attach(NavMeshAgent& agent);
  void detach(NavMeshAgent& agent);
  void place(NavMeshAgent& agent);
  void syncFromObject(NavMeshAgent& agent);
  void writeToObject(NavMeshAgent& agent, float dt);
  // The scene's settings component, or null when it has none (the defaults apply).
  const NavMeshSettings* sceneSettings() const;
  nav::NavBuildSettings sceneBuildSettings() const;
  void forgetAgentIds();
  // The scene's geometry on `layers` with its enabled hand-placed links (their components in
  // `placed`, in the same order).
  nav::NavGeometry sceneGeometry(std::uint32_t layers, std::vector<ComponentRef>* placed);
  void reportLinkProblems();
  std::vector<NavLinkProblem> problemsOf(const nav::NavMesh& mesh,
                                         const std::vector<const NavLink*>& placed) const;
  // Tells the listeners beside each agent of its take-offs and landings.
  void deliverLinkEvents();

  Engine& engine_;
  GeometryProvider provider_;
  std::unique_ptr<nav::NavMeshCache> cache_;
  std::shared_ptr<const nav::NavMesh> mesh_;
  std::unique_ptr<nav::NavCrowd> crowd_;
  std::string buildError_;
  int maxAgents_ = 256;
  // The scene started without agents: its mesh is built when the first one is enabled.
  bool meshDue_ = false;
  // Enabled agents in enabling order, so every frame treats them in the same order.
  std::vector<ComponentRef> agents_;
  std::vector<ComponentRef> links_;
  // The hand-placed links of the crowd's mesh, in the order its build took them.
  std::vector<ComponentRef> placedLinks_;
  // Links already reported in the log during this scene.
  std::vector<ComponentRef> reported_;
};

// Adds the navigation system to the engine (once; a second call returns the first).
NavigationSystem& installNavigation(Engine& engine, std::string cacheDir);

}  // namespace platform
