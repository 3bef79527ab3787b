#include "platform/navigation/navigation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/portable_math.h"

namespace platform {
namespace {

// Below this ground speed an agent keeps its heading: the direction of a crawl is noise.
constexpr float kMinTurningSpeed = 0.1f;

float yawOf(Vec3 direction) { return portable::atan2(direction.x, direction.z) * kRadToDeg; }

// In (-180, 180].
float wrapDegrees(float a) {
  a = std::fmod(a, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}

}  // namespace

void registerNavigationClasses(ClassRegistry& registry) {
  registry.add<NavMeshAgent>("NavMeshAgent");
  registry.add<NavMeshSettings>("NavMeshSettings");
}

NavigationSystem& installNavigation(Engine& engine, std::string cacheDir) {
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

void NavigationSystem::forgetAgentIds() {
  for (const ComponentRef& ref : agents_)
    if (auto* agent = dynamic_cast<NavMeshAgent*>(engine_.get(ref)))
      agent->id_ = nav::kInvalidAgent;
}

bool NavigationSystem::rebuild() {
  meshDue_ = false;
  crowd_.reset();
  mesh_.reset();
  buildError_.clear();
  forgetAgentIds();

  const NavMeshSettings* settings = sceneSettings();
  const auto walkable = static_cast<std::uint32_t>(settings ? settings->walkableLayers : -1);
  const nav::NavGeometry geometry = provider_ ? provider_(engine_, walkable) : nav::NavGeometry{};
  if (geometry.triangles.empty()) {
    // A scene without static geometry (a menu) simply has no mesh; agents in it find out
    // through isOnNavMesh().
    buildError_ = "the scene has no navigation geometry";
  } else {
    mesh_ = cache_->getOrBuild(
        geometry, settings ? settings->buildSettings() : nav::NavBuildSettings{}, &buildError_);
    if (!mesh_) {
      engine_.log().write("Navigation mesh of scene '" + engine_.sceneName() +
                          "' could not be built: " + buildError_);
    } else {
      buildError_.clear();
      crowd_ = std::make_unique<nav::NavCrowd>(mesh_, maxAgents_);
    }
  }
  for (const ComponentRef& ref : agents_) {
    if (auto* agent = dynamic_cast<NavMeshAgent*>(engine_.get(ref))) place(*agent);
  }
  return mesh_ != nullptr;
}

std::shared_ptr<const nav::NavMesh> NavigationSystem::meshFor(const NavWalker& walker,
                                                              std::string* error) {
  const NavMeshSettings* settings = sceneSettings();
  const auto walkable =
      static_cast<std::uint32_t>(settings ? settings->walkableLayers : -1) & walker.layers;
  const nav::NavGeometry geometry = provider_ ? provider_(engine_, walkable) : nav::NavGeometry{};
  if (geometry.triangles.empty()) {
    if (error) *error = "the scene has no navigation geometry";
    return nullptr;
  }
  nav::NavBuildSettings build = settings ? settings->buildSettings() : nav::NavBuildSettings{};
  build.agentRadius = walker.radius;
  build.agentHeight = walker.height;
  build.agentMaxClimb = walker.maxClimb;
  build.agentMaxSlope = walker.maxSlope;
  std::string why;
  std::shared_ptr<const nav::NavMesh> mesh = cache_->getOrBuild(geometry, build, &why);
  if (!mesh && error) *error = why;
  return mesh;
}

void NavigationSystem::sceneUnloading() {
  // The scene's agents leave one by one as their objects go; the crowd goes first.
  forgetAgentIds();
  crowd_.reset();
  mesh_.reset();
  meshDue_ = false;
}

void NavigationSystem::sceneStarted() {
  // Nobody would walk on it yet: the mesh waits for the scene's first agent.
  if (agents_.empty()) {
    buildError_.clear();
    meshDue_ = true;
    return;
  }
  rebuild();
}

void NavigationSystem::attach(NavMeshAgent& agent) {
  const ComponentRef ref = agent.ref();
  if (std::find(agents_.begin(), agents_.end(), ref) == agents_.end()) agents_.push_back(ref);
  if (meshDue_) {
    rebuild();  // places every agent, this one too
    return;
  }
  place(agent);
}

void NavigationSystem::detach(NavMeshAgent& agent) {
  if (crowd_ && agent.id_ != nav::kInvalidAgent) crowd_->remove(agent.id_);
  agent.id_ = nav::kInvalidAgent;
  agent.hasDestination_ = false;
  agents_.erase(std::remove(agents_.begin(), agents_.end(), agent.ref()), agents_.end());
}

void NavigationSystem::place(NavMeshAgent& agent) {
  GameObject& object = agent.gameObject();
  agent.hasDestination_ = false;
  agent.pushed_ = agent.params();
  agent.id_ = nav::kInvalidAgent;
  if (crowd_) {
    agent.id_ = crowd_->add(object.position(), agent.pushed_);
    if (agent.id_ == nav::kInvalidAgent) {
      engine_.log().write("Navigation crowd is full: agent on '" + object.path() +
                          "' stays off the mesh");
    } else {
      if (agent.stopped_) crowd_->setStopped(agent.id_, true);
      // Standing on the mesh means standing where the mesh says.
      if (crowd_->onMesh(agent.id_)) object.setPosition(crowd_->position(agent.id_));
    }
  }
  agent.written_ = object.position();
}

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
    if (crowd_->warp(id, position)) object.setPosition(crowd_->position(id));
    agent.written_ = object.position();
  }
}

void NavigationSystem::writeToObject(NavMeshAgent& agent, float dt) {
  const nav::AgentId id = agent.id_;
  if (!crowd_->onMesh(id)) return;
  GameObject& object = agent.gameObject();
  const Vec3 position = crowd_->position(id);
  if (position != agent.written_) object.setPosition(position);

  // Turn toward the direction of travel, about the vertical only, at the angular speed.
  const Vec3 v = crowd_->velocity(id);
  if (platform::portable::hypot(v.x, v.z) > kMinTurningSpeed && agent.angularSpeed_ > 0) {
    const Vec3 forward = object.forward();
    const float yaw = yawOf(forward);
    float turn = wrapDegrees(yawOf(v) - yaw);
    const float maxTurn = agent.angularSpeed_ * dt;
    turn = std::clamp(turn, -maxTurn, maxTurn);
    if (turn != 0) object.setRotation(Quat::euler(0, yaw + turn, 0));
  }
  agent.written_ = object.position();
}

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
}

std::vector<Vec3> NavigationSystem::meshTriangles() const {
  return mesh_ ? mesh_->debugTriangles() : std::vector<Vec3>{};
}

std::vector<NavAgentDebug> NavigationSystem::agentDebug() const {
  std::vector<NavAgentDebug> out;
  out.reserve(agents_.size());
  for (const ComponentRef& ref : agents_) {
    const auto* agent = dynamic_cast<const NavMeshAgent*>(engine_.get(ref));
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
