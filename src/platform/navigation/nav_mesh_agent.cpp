#include "platform/navigation/nav_mesh_agent.h"

#include <algorithm>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/debug_draw/debug_draw.h"
#include "platform/navigation/navigation.h"

namespace platform {
namespace {

// NaN also becomes 0, because it fails the comparison.
float nonNegative(float v) { return v > 0 ? v : 0; }

}  // namespace

// ---- NavMeshSettings ------------------------------------------------------------------

void NavMeshSettings::describe(ClassBuilder<NavMeshSettings>& c) {
  c.field("agentRadius", &NavMeshSettings::agentRadius)
      .field("agentHeight", &NavMeshSettings::agentHeight)
      .field("maxClimb", &NavMeshSettings::maxClimb)
      .field("maxSlope", &NavMeshSettings::maxSlope)
      .field("cellSize", &NavMeshSettings::cellSize)
      .field("cellHeight", &NavMeshSettings::cellHeight)
      .field("walkableLayers", &NavMeshSettings::walkableLayers)
      .field("jumpHeight", &NavMeshSettings::jumpHeight)
      .field("jumpDistance", &NavMeshSettings::jumpDistance)
      .field("dropHeight", &NavMeshSettings::dropHeight)
      .field("gravity", &NavMeshSettings::gravity)
      .validate([](const NavMeshSettings& s) -> std::string {
        if (!(s.cellSize > 0) || !(s.cellHeight > 0)) return "cellSize and cellHeight must be > 0";
        if (!(s.agentHeight > 0)) return "agentHeight must be > 0";
        if (!(s.agentRadius >= 0) || !(s.maxClimb >= 0)) {
          return "agentRadius and maxClimb must be >= 0";
        }
        if (!(s.maxSlope >= 0 && s.maxSlope < 90)) return "maxSlope must be within [0, 90)";
        if (!(s.jumpHeight >= 0 && s.jumpHeight <= 1000) ||
            !(s.jumpDistance >= 0 && s.jumpDistance <= 1000) ||
            !(s.dropHeight >= 0 && s.dropHeight <= 1000)) {
          return "jumpHeight, jumpDistance and dropHeight must be within [0, 1000]";
        }
        if (!(s.gravity > 0 && s.gravity <= 1000)) return "gravity must be within (0, 1000]";
        return "";
      });
}

nav::NavBuildSettings NavMeshSettings::buildSettings() const {
  nav::NavBuildSettings s;
  s.agentRadius = agentRadius;
  s.agentHeight = agentHeight;
  s.agentMaxClimb = maxClimb;
  s.agentMaxSlope = maxSlope;
  s.cellSize = cellSize;
  s.cellHeight = cellHeight;
  s.jump = {jumpHeight, jumpDistance, dropHeight, gravity};
  return s;
}

// ---- NavMeshAgent ---------------------------------------------------------------------

void NavMeshAgent::describe(ClassBuilder<NavMeshAgent>& c) {
  // Its width on the ground and the path it walks to its destination.
  c.drawSelected([](const NavMeshAgent& a, DebugDraw& d) {
     const Color color{1, 0.85f, 0.1f, 1};
     d.circle(a.gameObject().position(), a.radius(), color);
     const auto* navigation = a.engine().system<NavigationSystem>();
     if (!navigation) return;
     for (const NavAgentDebug& agent : navigation->agentDebug()) {
       if (agent.object != a.object()) continue;
       for (std::size_t i = 1; i < agent.corners.size(); ++i)
         d.line(agent.corners[i - 1], agent.corners[i], color);
     }
   })
      .field("speed", &NavMeshAgent::speed_)
      .field("acceleration", &NavMeshAgent::acceleration_)
      .field("angularSpeed", &NavMeshAgent::angularSpeed_)
      .field("radius", &NavMeshAgent::radius_)
      .field("height", &NavMeshAgent::height_)
      .field("stoppingDistance", &NavMeshAgent::stoppingDistance_)
      .field("autoBraking", &NavMeshAgent::autoBraking_)
      .state("hasPath", &NavMeshAgent::hasPath)
      .state("pathPending", &NavMeshAgent::pathPending)
      .state("isOnNavMesh", &NavMeshAgent::isOnNavMesh)
      .state("isStopped", &NavMeshAgent::isStopped)
      .state("destination", &NavMeshAgent::destination)
      .state("remainingDistance", &NavMeshAgent::remainingDistance)
      .state("velocity", &NavMeshAgent::velocity)
      .state("isOnNavLink", &NavMeshAgent::isOnNavLink)
      .op("Stop", &NavMeshAgent::stop)
      .op("Resume", &NavMeshAgent::resume)
      .op("ResetPath", &NavMeshAgent::resetPath)
      .op("SetSpeed", &NavMeshAgent::setSpeed)
      .op("SetAcceleration", &NavMeshAgent::setAcceleration)
      .validate([](const NavMeshAgent& a) -> std::string {
        if (!(a.radius_ > 0) || !(a.height_ > 0)) return "radius and height must be > 0";
        if (!(a.speed_ >= 0) || !(a.acceleration_ >= 0) || !(a.stoppingDistance_ >= 0)) {
          return "speed, acceleration and stoppingDistance must be >= 0";
        }
        return "";
      });
}

// Clamps again although the setters already do, since a field written through its binding may hold
// a negative number: a speed_ of -2 goes out as 0.
nav::AgentParams NavMeshAgent::params() const {
  nav::AgentParams p;
  p.speed = nonNegative(speed_);
  p.acceleration = nonNegative(acceleration_);
  p.radius = nonNegative(radius_);
  // Height has to stay above zero, so zero, negative and NaN all turn into one centimetre.
  p.height = height_ > 0 ? height_ : 0.01f;
  p.stoppingDistance = nonNegative(stoppingDistance_);
  p.autoBraking = autoBraking_;
  return p;
}

// system_ stays set after a disable, so the id must be checked as well. Callers test the result
// for null on each call and do not keep it.
nav::NavCrowd* NavMeshAgent::crowd() const {
  return system_ != nullptr && id_ != nav::kInvalidAgent ? system_->crowd() : nullptr;
}

void NavMeshAgent::onEnable() {
  // Null when the engine has no navigation system; the component then works as an agent that is
  // off the mesh.
  system_ = engine().system<NavigationSystem>();
  if (system_ != nullptr) system_->attach(*this);
}

void NavMeshAgent::onDisable() {
  if (system_ != nullptr) system_->detach(*this);
}

// The target is recorded only after the crowd has accepted it, which is what keeps the earlier
// destination when a new one is refused.
bool NavMeshAgent::setDestination(Vec3 target) {
  nav::NavCrowd* c = crowd();
  if (c == nullptr || !c->setDestination(id_, target)) return false;
  destination_ = target;
  hasDestination_ = true;
  return true;
}

Vec3 NavMeshAgent::destination() const {
  if (hasDestination_) return destination_;
  return gameObject().position();
}

void NavMeshAgent::resetPath() {
  hasDestination_ = false;
  if (nav::NavCrowd* c = crowd()) c->resetDestination(id_);
}

// The flag is stored even without a crowd, so isStopped() reports the last request either way.
void NavMeshAgent::setStopped(bool stopped) {
  stopped_ = stopped;
  if (nav::NavCrowd* c = crowd()) c->setStopped(id_, stopped);
}

// pushed_ changes together with the field, so the two differ only when something wrote the field
// directly. The other parameter setters follow the same pattern.
void NavMeshAgent::setSpeed(float metresPerSecond) {
  speed_ = nonNegative(metresPerSecond);
  pushed_.speed = speed_;
  if (nav::NavCrowd* c = crowd()) c->setSpeed(id_, speed_);
}

void NavMeshAgent::setAcceleration(float metresPerSecondSquared) {
  acceleration_ = nonNegative(metresPerSecondSquared);
  pushed_.acceleration = acceleration_;
  if (nav::NavCrowd* c = crowd()) c->setAcceleration(id_, acceleration_);
}

void NavMeshAgent::setRadius(float metres) {
  radius_ = nonNegative(metres);
  pushed_.radius = radius_;
  if (nav::NavCrowd* c = crowd()) c->setRadius(id_, radius_);
}

void NavMeshAgent::setStoppingDistance(float metres) {
  stoppingDistance_ = nonNegative(metres);
  pushed_.stoppingDistance = stoppingDistance_;
  if (nav::NavCrowd* c = crowd()) c->setStoppingDistance(id_, stoppingDistance_);
}

void NavMeshAgent::setAutoBraking(bool on) {
  autoBraking_ = on;
  pushed_.autoBraking = on;
  if (nav::NavCrowd* c = crowd()) c->setAutoBraking(id_, on);
}

bool NavMeshAgent::hasPath() const {
  nav::NavCrowd* c = crowd();
  return c != nullptr && c->hasPath(id_);
}

bool NavMeshAgent::pathPending() const {
  nav::NavCrowd* c = crowd();
  return c != nullptr && c->pathPending(id_);
}

bool NavMeshAgent::isOnNavMesh() const {
  nav::NavCrowd* c = crowd();
  return c != nullptr && c->onMesh(id_);
}

// 0 also comes back when the agent is in no crowd, so it does not prove arrival by itself; check
// isOnNavMesh() as well.
float NavMeshAgent::remainingDistance() const {
  nav::NavCrowd* c = crowd();
  return c != nullptr ? c->remainingDistance(id_) : 0.0f;
}

// The destination is dropped before the jump is tried, so it is gone even when the jump fails. The
// object moves in both cases: to the crowd's snapped position on success, otherwise to the exact
// point asked for.
bool NavMeshAgent::warp(Vec3 position) {
  hasDestination_ = false;
  GameObject& object = gameObject();
  nav::NavCrowd* c = crowd();
  const bool onMesh = c != nullptr && c->warp(id_, position);
  object.setPosition(onMesh ? c->position(id_) : position);
  // Read back from the object instead of reusing the value passed in, so that rounding inside
  // setPosition() cannot look like a move from outside.
  written_ = object.position();
  return onMesh;
}

Vec3 NavMeshAgent::velocity() const {
  nav::NavCrowd* c = crowd();
  return c != nullptr ? c->velocity(id_) : Vec3{};
}

nav::NavLinkCrossing NavMeshAgent::navLink() const {
  nav::NavCrowd* c = crowd();
  return c != nullptr ? c->linkCrossing(id_) : nav::NavLinkCrossing{};
}

std::vector<Vec3> NavMeshAgent::pathCorners() const {
  nav::NavCrowd* c = crowd();
  return c != nullptr ? c->path(id_) : std::vector<Vec3>{};
}

}  // namespace platform
