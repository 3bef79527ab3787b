/*
 * Keeps a scene's navigation mesh, its crowd and the agents' game objects in step. Agents and
 * links register by component reference; rebuild gathers geometry and links, gets a mesh from the
 * cache, makes a crowd on it and places every agent. Each animate call then pushes changes from
 * objects to the crowd, advances it, writes positions back and finally delivers link events. The
 * mesh is put off until the scene has an agent. An agent's id is valid only for the current crowd,
 * so it is reset whenever the crowd goes.
 */
#include "platform/navigation/navigation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/portable_math.h"
#include "platform/navigation/nav_link_object.h"

namespace platform {
namespace {

// Below this ground speed an agent keeps its heading: the direction of a crawl is noise.
constexpr float kMinTurningSpeed = 0.1f;

// Zero degrees faces +z and 90 faces +x, hence x comes before z in the call.
float yawOf(Vec3 direction) { return portable::atan2(direction.x, direction.z) * kRadToDeg; }

// In (-180, 180].
float wrapDegrees(float a) {
  // fmod keeps the sign, leaving a value between -360 and 360, so one correction is enough: 270
  // becomes -90, and -180 becomes 180.
  a = std::fmod(a, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}

}  // namespace

void registerNavigationClasses(ClassRegistry& registry) {
  registry.add<NavMeshAgent>("NavMeshAgent");
  registry.add<NavMeshSettings>("NavMeshSettings");
  registry.add<NavLink>("NavLink");
}

NavigationSystem& installNavigation(Engine& engine, std::string cacheDir) {
  // A second call returns the system already installed and ignores its cacheDir.
  if (NavigationSystem* existing = engine.system<NavigationSystem>()) return *existing;
  return engine.addSystem(std::make_unique<NavigationSystem>(engine, std::move(cacheDir)));
}

NavigationSystem::NavigationSystem(Engine& engine, std::string cacheDir)
    : engine_(engine),
      cache_(cacheDir.empty() ? std::make_unique<nav::NavMeshCache>()
                              : std::make_unique<nav::NavMeshCache>(std::move(cacheDir))) {}

NavigationSystem::~NavigationSystem() = default;

const NavMeshSettings* NavigationSystem::sceneSettings() const {
  // The first in the scene's hierarchy order counts; a level should have one at most.
  for (const GameObject* root : engine_.roots())
    if (const auto* s = root->getComponentInChildren<NavMeshSettings>(true)) return s;
  return nullptr;
}

// Without a settings component the defaults still get the character's jump, so links can be found
// in such a scene too.
nav::NavBuildSettings NavigationSystem::sceneBuildSettings() const {
  if (const NavMeshSettings* s = sceneSettings()) return s->buildSettings();
  nav::NavBuildSettings defaults;
  defaults.jump = nav::kCharacterJump;
  return defaults;
}

// `placed` runs parallel to the links appended here: a component that is gone is skipped in both
// lists. problemsOf relies on this order to match a mesh link's index with its component.
nav::NavGeometry NavigationSystem::sceneGeometry(std::uint32_t layers,
                                                 std::vector<ComponentRef>* placed) {
  nav::NavGeometry geometry = provider_ ? provider_(engine_, layers) : nav::NavGeometry{};
  placed->clear();
  for (const ComponentRef& ref : links_) {
    const auto* link = dynamic_cast<const NavLink*>(engine_.get(ref));
    if (link == nullptr) continue;
    geometry.links.push_back(link->spec());
    placed->push_back(ref);
  }
  return geometry;
}

void NavigationSystem::forgetAgentIds() {
  for (const ComponentRef& ref : agents_)
    if (auto* agent = dynamic_cast<NavMeshAgent*>(engine_.get(ref)))
      agent->id_ = nav::kInvalidAgent;
}

bool NavigationSystem::rebuild() {
  // Cleared before anything can fail, so that a scene without a usable mesh does not try again for
  // each agent that attaches.
  meshDue_ = false;
  // The crowd was made on the mesh, so it goes first.
  crowd_.reset();
  mesh_.reset();
  buildError_.clear();
  forgetAgentIds();

  const NavMeshSettings* settings = sceneSettings();
  // Without settings, -1 converts to all bits set, which selects every layer.
  const auto walkable = static_cast<std::uint32_t>(settings ? settings->walkableLayers : -1);
  const nav::NavGeometry geometry = sceneGeometry(walkable, &placedLinks_);
  if (geometry.triangles.empty()) {
    // A scene without static geometry (a menu) simply has no mesh; agents in it find out
    // through isOnNavMesh().
    buildError_ = "the scene has no navigation geometry";
  } else {
    mesh_ = cache_->getOrBuild(geometry, sceneBuildSettings(), &buildError_);
    if (!mesh_) {
      engine_.log().write("Navigation mesh of scene '" + engine_.sceneName() +
                          "' could not be built: " + buildError_);
    } else {
      // Drops any text left by a successful call, so a message remains only when there is no mesh.
      buildError_.clear();
      crowd_ = std::make_unique<nav::NavCrowd>(mesh_, maxAgents_);
      // Must follow the assignment of mesh_, which linkProblems reads.
      reportLinkProblems();
    }
  }
  // Runs without a mesh as well: place then leaves the agent with an invalid id and no destination
  // from the earlier crowd.
  for (const ComponentRef& ref : agents_) {
    if (auto* agent = dynamic_cast<NavMeshAgent*>(engine_.get(ref))) place(*agent);
  }
  return mesh_ != nullptr;
}

// Gets a mesh for a walker other than the scene's own agents, from the same geometry source and
// cache. The scene's mesh, crowd and list of placed links stay untouched, which is why `placed` is
// a local here.
std::shared_ptr<const nav::NavMesh> NavigationSystem::meshFor(const NavWalker& walker,
                                                              std::string* error) {
  const NavMeshSettings* settings = sceneSettings();
  // A layer must be allowed by both the scene and the walker: 0110 and 0011 leave 0010.
  const auto walkable =
      static_cast<std::uint32_t>(settings ? settings->walkableLayers : -1) & walker.layers;
  std::vector<ComponentRef> placed;
  const nav::NavGeometry geometry = sceneGeometry(walkable, &placed);
  if (geometry.triangles.empty()) {
    if (error) *error = "the scene has no navigation geometry";
    return nullptr;
  }
  nav::NavBuildSettings build = sceneBuildSettings();
  build.agentRadius = walker.radius;
  build.agentHeight = walker.height;
  build.agentMaxClimb = walker.maxClimb;
  build.agentMaxSlope = walker.maxSlope;
  build.jump = walker.jump;
  // Zero or less means the walker has no wish of its own, and the scene's cell height stays.
  if (walker.cellHeight > 0) build.cellHeight = walker.cellHeight;
  std::string why;
  std::shared_ptr<const nav::NavMesh> mesh = cache_->getOrBuild(geometry, build, &why);
  // The caller's string is written only on failure, whatever the cache put into `why`.
  if (!mesh && error) *error = why;
  return mesh;
}

void NavigationSystem::sceneUnloading() {
  // The scene's agents leave one by one as their objects go; the crowd goes first.
  forgetAgentIds();
  // agents_ and links_ are kept: their entries go through detach and removeLink. With the ids
  // already reset, a later detach does not touch the crowd.
  placedLinks_.clear();
  reported_.clear();
  crowd_.reset();
  mesh_.reset();
  meshDue_ = false;
}

void NavigationSystem::sceneStarted() {
  // Nobody would walk on it yet: the mesh waits for the scene's first agent.
  if (agents_.empty()) {
    buildError_.clear();
    // attach looks at this flag and builds the mesh when the first agent arrives.
    meshDue_ = true;
    return;
  }
  rebuild();
}

void NavigationSystem::attach(NavMeshAgent& agent) {
  const ComponentRef ref = agent.ref();
  // Attaching twice keeps one entry; a double entry would be synchronized and written twice per
  // step.
  if (std::find(agents_.begin(), agents_.end(), ref) == agents_.end()) agents_.push_back(ref);
  if (meshDue_) {
    rebuild();  // places every agent, this one too
    return;
  }
  place(agent);
}

// Only records the link. The current mesh does not change; the link is taken in at the next
// rebuild.
void NavigationSystem::addLink(const NavLink& link) {
  if (std::find(links_.begin(), links_.end(), link.ref()) == links_.end())
    links_.push_back(link.ref());
}

void NavigationSystem::removeLink(const NavLink& link) {
  links_.erase(std::remove(links_.begin(), links_.end(), link.ref()), links_.end());
}

void NavigationSystem::detach(NavMeshAgent& agent) {
  // The crowd may already be gone during a scene unload, so both the crowd and the id are checked.
  if (crowd_ && agent.id_ != nav::kInvalidAgent) crowd_->remove(agent.id_);
  agent.id_ = nav::kInvalidAgent;
  agent.hasDestination_ = false;
  agents_.erase(std::remove(agents_.begin(), agents_.end(), agent.ref()), agents_.end());
}

// Gives the agent a fresh start in the current crowd. The id is invalid until add succeeds, so
// without a crowd, or with a full one, animate passes the agent over.
void NavigationSystem::place(NavMeshAgent& agent) {
  GameObject& object = agent.gameObject();
  agent.hasDestination_ = false;
  // Remembers what the crowd was told, so that syncFromObject can send only what changed since.
  agent.pushed_ = agent.params();
  agent.id_ = nav::kInvalidAgent;
  if (crowd_) {
    agent.id_ = crowd_->add(object.position(), agent.pushed_);
    if (agent.id_ == nav::kInvalidAgent) {
      engine_.log().write("Navigation crowd is full: agent on '" + object.path() +
                          "' stays off the mesh");
    } else {
      // The new crowd entry knows nothing of an earlier stop, so the agent's own flag is applied
      // again.
      if (agent.stopped_) crowd_->setStopped(agent.id_, true);
      // Standing on the mesh means standing where the mesh says.
      if (crowd_->onMesh(agent.id_)) object.setPosition(crowd_->position(agent.id_));
    }
  }
  // Read back from the object rather than taken from the crowd, so that any rounding in
  // setPosition does not later look like a move by someone else.
  agent.written_ = object.position();
}

// Requires a crowd and a valid id, both of which animate checks. Each parameter is compared with
// the last value sent, so an unchanged agent makes no setter calls.
void NavigationSystem::syncFromObject(NavMeshAgent& agent) {
  const nav::AgentId id = agent.id_;
  const nav::AgentParams p = agent.params();
  nav::AgentParams& pushed = agent.pushed_;
  if (p.speed != pushed.speed) crowd_->setSpeed(id, p.speed);
  if (p.acceleration != pushed.acceleration) crowd_->setAcceleration(id, p.acceleration);
  if (p.radius != pushed.radius) crowd_->setRadius(id, p.radius);
  if (p.stoppingDistance != pushed.stoppingDistance) {
    crowd_->setStoppingDistance(id, p.stoppingDistance);
  }
  if (p.autoBraking != pushed.autoBraking) crowd_->setAutoBraking(id, p.autoBraking);
  pushed = p;

  GameObject& object = agent.gameObject();
  const Vec3 position = object.position();
  if (position != agent.written_) {
    // Someone else moved the object (a spawn, a teleport): the agent follows it there.
    agent.hasDestination_ = false;
    // If the warp fails, the object stays where it was put. Recording the position either way
    // keeps the same move from being handled again next step.
    if (crowd_->warp(id, position)) object.setPosition(crowd_->position(id));
    agent.written_ = object.position();
  }
}

void NavigationSystem::writeToObject(NavMeshAgent& agent, float dt) {
  const nav::AgentId id = agent.id_;
  if (!crowd_->onMesh(id)) return;
  GameObject& object = agent.gameObject();
  const Vec3 position = crowd_->position(id);
  // Skips the write for an agent at rest.
  if (position != agent.written_) object.setPosition(position);

  // Turn toward the direction of travel, about the vertical only, at the angular speed.
  const Vec3 v = crowd_->velocity(id);
  if (platform::portable::hypot(v.x, v.z) > kMinTurningSpeed && agent.angularSpeed_ > 0) {
    const Vec3 forward = object.forward();
    const float yaw = yawOf(forward);
    // Wrapping picks the shorter way round: from 170 to -170 the raw difference is -340, which
    // becomes a turn of 20.
    float turn = wrapDegrees(yawOf(v) - yaw);
    // The most it may turn in this step: 120 degrees per second over 0.02 seconds is 2.4 degrees.
    const float maxTurn = agent.angularSpeed_ * dt;
    turn = std::clamp(turn, -maxTurn, maxTurn);
    // Builds the rotation from yaw alone, so any pitch or roll the object had is dropped when it
    // turns.
    if (turn != 0) object.setRotation(Quat::euler(0, yaw + turn, 0));
  }
  agent.written_ = object.position();
}

// The order matters: all objects are read before the crowd moves and written after it, so agents
// avoid each other from positions of the same moment. Writing the condition as !(dt > 0) also
// turns away a NaN.
void NavigationSystem::animate(float dt) {
  // A frozen clock (time scale 0) moves nobody.
  if (!crowd_ || !(dt > 0)) return;
  // Moving objects runs no component hook, so the agent list stays as it is meanwhile.
  for (const ComponentRef& ref : agents_) {
    auto* agent = dynamic_cast<NavMeshAgent*>(engine_.get(ref));
    if (agent != nullptr && agent->id_ != nav::kInvalidAgent) syncFromObject(*agent);
  }
  crowd_->update(dt);
  for (const ComponentRef& ref : agents_) {
    auto* agent = dynamic_cast<NavMeshAgent*>(engine_.get(ref));
    if (agent != nullptr && agent->id_ != nav::kInvalidAgent) writeToObject(*agent, dt);
  }
  // Comes last because listeners may run arbitrary code, including attaching or detaching agents,
  // which would upset the loops above.
  deliverLinkEvents();
}

void NavigationSystem::deliverLinkEvents() {
  // Taken into a local list first, so a listener that replaces the crowd does not disturb this
  // loop.
  const std::vector<nav::NavLinkEvent> events = crowd_->takeLinkEvents();
  for (const nav::NavLinkEvent& event : events) {
    for (const ComponentRef& ref : agents_) {
      auto* agent = dynamic_cast<NavMeshAgent*>(engine_.get(ref));
      if (agent == nullptr || agent->id_ != event.agent) continue;
      // A listener may switch its object off: look the components up again for each call.
      GameObject& object = agent->gameObject();
      std::vector<ComponentRef> listeners;
      for (const auto& c : object.components())
        if (c->enabled() && dynamic_cast<NavLinkListener*>(c.get()) != nullptr)
          listeners.push_back(c->ref());
      for (const ComponentRef& l : listeners) {
        auto* listener = dynamic_cast<NavLinkListener*>(engine_.get(l));
        // Null when an earlier listener caused this component to go away.
        if (listener == nullptr) continue;
        if (event.landed) {
          listener->navLinkLanded(event.crossing);
        } else {
          listener->navLinkTakeOff(event.crossing);
        }
      }
      // More than a shortcut: a listener may have changed agents_, so the range loop over it must
      // not advance after the calls.
      break;
    }
  }
}

namespace {

std::string metres(float m) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f m", static_cast<double>(m));
  return text;
}

std::string point(Vec3 p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.2f %.2f %.2f)", static_cast<double>(p.x),
                static_cast<double>(p.y), static_cast<double>(p.z));
  return text;
}

// Joins the faults into one phrase that follows the object's path in the log, for example "its
// start (1.00 0.00 2.00) is off the navigation mesh". `what` being empty decides whether a part
// opens the sentence or needs a joining word first.
std::string describeFault(const nav::NavLinkSpec& link, const nav::NavLinkFault& fault,
                          const nav::NavJump& jump) {
  std::string what;
  if (fault.startOffMesh) what = "its start " + point(link.start) + " is off the navigation mesh";
  if (fault.endOffMesh) {
    what += (what.empty() ? "its end " : " and its end ") + point(link.end) +
            " is off the navigation mesh";
  }
  if (fault.outOfReach) {
    // Distance across is measured on the ground plane and the rise separately, matching the
    // separate limits quoted from the jump settings.
    const float across =
        platform::portable::hypot(link.end.x - link.start.x, link.end.z - link.start.z);
    const float rise = link.end.y - link.start.y;
    what += std::string(what.empty() ? "" : "; ") + "a " +
            (link.kind == nav::NavLinkKind::Drop ? "drop " : "jump ") + metres(across) +
            " across and " + metres(std::fabs(rise)) + (rise >= 0 ? " up" : " down") +
            (link.bidirectional ? " and back" : "") + " is beyond the level's walkers (they jump " +
            metres(jump.distance) + " across a gap and " + metres(jump.height) +
            " up, and drop down to " + metres(jump.drop) + ")";
  }
  return what;
}

}  // namespace

// `placed` must be in the order in which the links were given to the build, since a mesh link
// names its source by index. Links found from geometry have a negative index and mark nothing.
std::vector<NavLinkProblem> NavigationSystem::problemsOf(
    const nav::NavMesh& mesh, const std::vector<const NavLink*>& placed) const {
  std::vector<NavLinkProblem> out;
  std::vector<bool> taken(placed.size(), false);
  for (const nav::NavMeshLink& link : mesh.links())
    if (link.placed >= 0 && static_cast<std::size_t>(link.placed) < taken.size())
      taken[static_cast<std::size_t>(link.placed)] = true;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    // A null entry is a component that has gone since the build; it still holds its place so later
    // indices match.
    if (taken[i] || placed[i] == nullptr) continue;
    const nav::NavLinkSpec spec = placed[i]->spec();
    nav::NavLinkFault fault = mesh.placedLinkFault(spec);
    // Both ends on the mesh and within reach, and still not taken: Detour found no polygon
    // under an end within its own reach.
    if (fault.ok()) fault.startOffMesh = fault.endOffMesh = true;
    out.push_back({placed[i]->object(), describeFault(spec, fault, mesh.settings().jump)});
  }
  return out;
}

std::vector<NavLinkProblem> NavigationSystem::linkProblems() const {
  if (!mesh_) return {};
  std::vector<const NavLink*> placed;
  // Goes through the list saved by rebuild and not links_, which may have changed since. Null
  // results are kept to preserve the positions.
  for (const ComponentRef& ref : placedLinks_)
    placed.push_back(dynamic_cast<const NavLink*>(engine_.get(ref)));
  return problemsOf(*mesh_, placed);
}

// Tries the given links on the scene's geometry without replacing the mesh in use. The links must
// not be null. An empty result means either no problems or no mesh.
std::vector<NavLinkProblem> NavigationSystem::checkLinks(const std::vector<const NavLink*>& links,
                                                         std::string* error) {
  const NavMeshSettings* settings = sceneSettings();
  const auto walkable = static_cast<std::uint32_t>(settings ? settings->walkableLayers : -1);
  nav::NavGeometry geometry = provider_ ? provider_(engine_, walkable) : nav::NavGeometry{};
  for (const NavLink* link : links) geometry.links.push_back(link->spec());
  if (geometry.triangles.empty()) {
    if (error) *error = "the scene has no navigation geometry";
    return {};
  }
  const auto mesh = cache_->getOrBuild(geometry, sceneBuildSettings(), error);
  if (!mesh) return {};
  return problemsOf(*mesh, links);
}

void NavigationSystem::reportLinkProblems() {
  for (const NavLinkProblem& problem : linkProblems()) {
    const GameObject* object = problem.object.get();
    if (object == nullptr) continue;
    const auto* link = object->getComponent<NavLink>();
    if (link == nullptr) continue;
    const ComponentRef ref = link->ref();
    // Each link is logged once per scene, even if the mesh is rebuilt several times;
    // sceneUnloading clears the list.
    if (std::find(reported_.begin(), reported_.end(), ref) != reported_.end()) continue;
    reported_.push_back(ref);
    engine_.log().write("NavLink on " + object->path() + ": " + problem.what +
                        "; the link is ignored");
  }
}

std::vector<nav::NavMeshLink> NavigationSystem::meshLinks() const {
  return mesh_ ? mesh_->links() : std::vector<nav::NavMeshLink>{};
}

std::vector<Vec3> NavigationSystem::meshTriangles() const {
  return mesh_ ? mesh_->debugTriangles() : std::vector<Vec3>{};
}

std::vector<NavAgentDebug> NavigationSystem::agentDebug() const {
  std::vector<NavAgentDebug> out;
  out.reserve(agents_.size());
  for (const ComponentRef& ref : agents_) {
    const auto* agent = dynamic_cast<const NavMeshAgent*>(engine_.get(ref));
    // A reference whose component is gone is left out, so the result can be shorter than agents_.
    if (agent == nullptr) continue;
    NavAgentDebug d;
    d.object = agent->object();
    d.position = agent->gameObject().position();
    d.radius = agent->radius();
    d.onMesh = agent->isOnNavMesh();
    d.corners = agent->pathCorners();
    out.push_back(std::move(d));
  }
  return out;
}

}  // namespace platform
