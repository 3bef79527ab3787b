#include "kit/player_motor.h"

#include <algorithm>
#include <cmath>

#include "kit/input_state.h"
#include "kit/kit_support.h"
#include "kit/look_controller.h"
#include "kit/slide_solver.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace kit {

using platform::Vec3;

namespace {

// Motions shorter than this are not worth a query.
constexpr float kMinMove = 1e-4f;
// Sweeps per slide: a corner takes two, a third catches what the gathered planes missed.
constexpr int kMaxSlideSteps = 4;
// An overlap deeper than this is pushed out before the body moves.
constexpr float kIntrusion = 1e-3f;
// Below this much room overhead a step is not tried.
constexpr float kMinLift = 0.01f;
// Where the surface under an edge contact is looked at: this far past the contact, away
// from the capsule's axis, from this high above it, as far as twice that height down.
constexpr float kProbeAside = 0.01f;
constexpr float kProbeAbove = 0.05f;
// Ground speed below which the body counts as standing still.
constexpr float kMovingSpeed = 0.1f;
// Forward input needed to sprint.
constexpr float kSprintInput = 0.1f;
// Past this lean the head is out of the body and its own collider takes part: it is off while
// upright, so that it never doubles the body's trigger contacts. The NPCs count a lean from
// the same amount.
constexpr float kLeaning = 0.1f;
// The eye height covers this share of a stance change (1 - e^-3) within its smooth time.
constexpr float kEyeSettle = 3.0f;

float horizontalLength(const Vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

Vec3 stepToward(const Vec3& from, const Vec3& to, float maxStep) {
  const Vec3 d = to - from;
  const float len = length(d);
  return len <= maxStep || len <= 0 ? to : from + d * (maxStep / len);
}

float stepToward(float from, float to, float maxStep) {
  return from < to ? std::min(from + maxStep, to) : std::max(from - maxStep, to);
}

// Walking motion bent along the ground stood on, keeping its horizontal part: up a slope
// and down it at the speed of the flat.
Vec3 alongGround(const Vec3& motion, const Vec3& normal) {
  if (normal.y <= 0) return motion;
  return {motion.x, motion.y - dot(motion, normal) / normal.y, motion.z};
}

}  // namespace

void PlayerMotor::describe(platform::ClassBuilder<PlayerMotor>& b) {
  b.field("capsule", &PlayerMotor::capsule)
      .field("input", &PlayerMotor::input)
      .field("look", &PlayerMotor::look)
      .uses(platform::FieldUse::Optional)
      .field("leanObject", &PlayerMotor::leanObject)
      .uses(platform::FieldUse::Optional)
      .field("leanCollider", &PlayerMotor::leanCollider)
      .uses(platform::FieldUse::Optional)
      .field("rootObject", &PlayerMotor::rootObject)
      .uses(platform::FieldUse::Optional)
      .field("walkSpeed", &PlayerMotor::walkSpeed)
      .field("sprintSpeed", &PlayerMotor::sprintSpeed)
      .field("crouchSpeed", &PlayerMotor::crouchSpeed)
      .field("proneSpeed", &PlayerMotor::proneSpeed)
      .field("backwardFactor", &PlayerMotor::backwardFactor)
      .field("acceleration", &PlayerMotor::acceleration)
      .field("airControl", &PlayerMotor::airControl)
      .field("jumpSpeed", &PlayerMotor::jumpSpeed)
      .field("gravity", &PlayerMotor::gravity)
      .field("maxFallSpeed", &PlayerMotor::maxFallSpeed)
      .field("stepHeight", &PlayerMotor::stepHeight)
      .field("slopeLimit", &PlayerMotor::slopeLimit)
      .field("skinWidth", &PlayerMotor::skinWidth)
      .field("standHeight", &PlayerMotor::standHeight)
      .field("crouchHeight", &PlayerMotor::crouchHeight)
      .field("proneHeight", &PlayerMotor::proneHeight)
      .field("standEyeHeight", &PlayerMotor::standEyeHeight)
      .field("crouchEyeHeight", &PlayerMotor::crouchEyeHeight)
      .field("proneEyeHeight", &PlayerMotor::proneEyeHeight)
      .field("eyeSmoothTime", &PlayerMotor::eyeSmoothTime)
      .field("leanDistance", &PlayerMotor::leanDistance)
      .field("leanSpeed", &PlayerMotor::leanSpeed)
      .field("crushRise", &PlayerMotor::crushRise)
      .field("collisionMask", &PlayerMotor::collisionMask)
      .field("stance", &PlayerMotor::stance)
      .field("grounded", &PlayerMotor::grounded)
      .field("crouched", &PlayerMotor::crouched)
      .field("prone", &PlayerMotor::prone)
      .field("moving", &PlayerMotor::moving)
      .field("sprintActive", &PlayerMotor::sprintActive)
      .field("jumping", &PlayerMotor::jumping)
      .field("swimming", &PlayerMotor::swimming)
      .field("fallingDistance", &PlayerMotor::fallingDistance)
      .field("landedTime", &PlayerMotor::landedTime)
      .field("eyeHeightTarget", &PlayerMotor::eyeHeightTarget)
      .field("eyeHeightSmoothTime", &PlayerMotor::eyeHeightSmoothTime)
      .field("eyeHeight", &PlayerMotor::eyeHeight)
      .field("groundNormal", &PlayerMotor::groundNormal)
      .field("inputX", &PlayerMotor::inputX)
      .field("inputY", &PlayerMotor::inputY)
      .field("velocity", &PlayerMotor::velocity)
      .field("leanAmount", &PlayerMotor::leanAmount)
      .field("leanOffset", &PlayerMotor::leanOffset)
      .field("dropTime", &PlayerMotor::dropTime)
      .validate([](const PlayerMotor& m) -> std::string {
        if (!(m.proneHeight > 0 && m.proneHeight <= m.crouchHeight &&
              m.crouchHeight <= m.standHeight))
          return "the stance heights must be 0 < proneHeight <= crouchHeight <= standHeight";
        if (m.standEyeHeight > m.standHeight || m.crouchEyeHeight > m.crouchHeight ||
            m.proneEyeHeight > m.proneHeight)
          return "an eye height lies above the top of its stance's capsule";
        if (!(m.skinWidth > 0.001f && m.skinWidth <= 0.1f))
          return "skinWidth must lie above 0.001 and at most 0.1";
        if (!(m.slopeLimit > 0 && m.slopeLimit < 90))
          return "slopeLimit must lie between 0 and 90 degrees";
        if (m.walkSpeed < 0 || m.sprintSpeed < 0 || m.crouchSpeed < 0 || m.proneSpeed < 0 ||
            m.acceleration < 0 || m.gravity < 0 || m.stepHeight < 0 || m.maxFallSpeed < 0)
          return "speeds, acceleration, gravity and the step height cannot be negative";
        return "";
      })
      .checkLinks([](const PlayerMotor& m) {
        std::vector<std::string> found;
        const platform::CharacterController* c = m.capsule.get();
        if (c && !(c->object() == m.object()))
          found.push_back("the capsule " + c->gameObject().path() +
                          " must sit on the motor's own object " + m.gameObject().path());
        if (c && m.proneHeight < 2 * c->radius)
          found.push_back("proneHeight " + std::to_string(m.proneHeight) +
                          " is less than the capsule's width; lying down keeps it that tall");
        if (const platform::Collider* lean = m.leanCollider.get();
            lean && !(lean->object() == m.leanObject))
          found.push_back("the lean collider must sit on the lean object");
        return found;
      });
}

// ---- shape ------------------------------------------------------------------------------

PlayerMotor::Shape PlayerMotor::shape() const {
  const platform::CharacterController& c = *capsule.get();
  const platform::GameObject& self = gameObject();
  const Vec3 s = self.lossyScale();
  Shape out;
  out.radius = c.radius * std::max(std::abs(s.x), std::abs(s.z));
  out.height = std::max(c.height * std::abs(s.y), 2 * out.radius);
  out.centerOffset = self.rotation() * scaled(s, c.center);
  return out;
}

platform::physics::Capsule PlayerMotor::capsuleAt(const Vec3& feet) const {
  const Shape s = shape();
  return {feet + s.centerOffset, s.radius, s.height};
}

platform::ShapeQuery PlayerMotor::query() const { return {collisionMask, true, object()}; }

float PlayerMotor::heightOf(Stance s) const {
  const float h = s == Stance::Stand    ? standHeight
                  : s == Stance::Crouch ? crouchHeight
                                        : proneHeight;
  const platform::CharacterController* c = capsule.get();
  return c ? std::max(h, 2 * c->radius) : h;
}

bool PlayerMotor::fits(float height) const {
  const platform::CharacterController* c = capsule.get();
  if (!c || !physics_) return false;
  if (height <= c->height) return true;
  // The capsule as it is, swept up by the growth: the taller capsule's room, plus the margin
  // a ceiling must keep.
  const float rise = (height - c->height) * std::abs(gameObject().lossyScale().y);
  return !physics_->capsuleCast(capsuleAt(gameObject().position()), Vec3::up(), rise + crushRise,
                                query());
}

bool PlayerMotor::setStance(Stance wanted) {
  if (wanted == stance) return true;
  physics_ = engine().system<platform::PhysicsSystem>();
  if (!capsule.get() || !fits(heightOf(wanted))) return false;
  stance = wanted;
  applyStance();
  return true;
}

void PlayerMotor::applyStance() {
  crouched = stance == Stance::Crouch;
  prone = stance == Stance::Prone;
  eyeHeightTarget = stance == Stance::Stand    ? standEyeHeight
                    : stance == Stance::Crouch ? crouchEyeHeight
                                               : proneEyeHeight;
  eyeHeightSmoothTime = eyeSmoothTime;
  platform::CharacterController* c = capsule.get();
  if (!c) return;
  c->height = heightOf(stance);
  c->center.y = feetInCapsule_ + 0.5f * c->height;
  c->updateShape();
}

// ---- lifecycle --------------------------------------------------------------------------

void PlayerMotor::awake() {
  physics_ = engine().system<platform::PhysicsSystem>();
  if (platform::CharacterController* c = capsule.get())
    feetInCapsule_ = c->center.y - 0.5f * c->height;
  if (platform::GameObject* lean = leanObject.get()) leanRest_ = lean->localPosition();
  applyStance();
  eyeHeight = eyeHeightTarget;
  highest_ = gameObject().position().y;
  placeLeanObject();
}

void PlayerMotor::teleport(const Vec3& position) {
  gameObject().setPosition(position);
  lastPosition_ = gameObject().position();
  placed_ = true;
  velocity = {};
  jumping = false;
  fallingDistance = 0;
  highest_ = position.y;
  // Put down on the ground it stands on, or in the air to fall from there.
  physics_ = engine().system<platform::PhysicsSystem>();
  const auto ground =
      physics_ && capsule.get() ? groundBelow(position, 2 * skinWidth) : std::nullopt;
  grounded = ground && isWalkable(ground->normal, slopeLimit);
  if (grounded) {
    groundNormal = ground->normal;
    landedTime = gameTime(*this);
  }
}

void PlayerMotor::originShifted(const Vec3& delta) {
  lastPosition_ += delta;
  highest_ += delta.y;
}

void PlayerMotor::update() {
  if (!capsule.get()) {
    sayOnce(*this, saidNoCapsule_, "no capsule (CharacterController): the player cannot move");
    return;
  }
  physics_ = engine().system<platform::PhysicsSystem>();
  if (!physics_) {
    sayOnce(*this, saidNoPhysics_, "the engine has no physics: the player cannot move");
    return;
  }
  const float dt = frameTime(*this);
  if (dt <= 0 || !capsule->isActiveAndEnabled()) return;
  platform::GameObject& self = gameObject();
  InputState* in = input.get();
  if (in) in->refresh();

  Vec3 feet = self.position();
  // Moved from outside since the last frame: that is where the body is now.
  if (placed_ && !(feet == lastPosition_)) teleport(feet);
  const bool wasGrounded = grounded;

  inputX = in ? in->moveX : 0;
  inputY = in ? in->moveY : 0;
  bool jump = in && in->jumpPress;
  readStanceInput(jump);
  sprintActive = in && in->sprintHold && stance == Stance::Stand && inputY > kSprintInput;
  if (LookController* l = look.get(); l && !l->idleRotate)
    self.setRotation(platform::Quat::euler(0, l->yaw, 0));

  // ---- velocity ----
  const Vec3 wanted = wantedGroundVelocity();
  const float accel = grounded ? acceleration : acceleration * airControl;
  const Vec3 horizontal = stepToward(Vec3{velocity.x, 0, velocity.z}, wanted, accel * dt);
  velocity.x = horizontal.x;
  velocity.z = horizontal.z;
  bool jumped = false;
  if (jump && grounded && stance == Stance::Stand) {
    velocity.y = jumpSpeed;
    jumping = jumped = true;
    grounded = false;
  }
  velocity.y = grounded ? 0 : std::max(velocity.y - gravity * dt, -maxFallSpeed);

  // ---- move ----
  feet = depenetrate(feet);
  const Vec3 start = feet;
  const Vec3 step = horizontal * dt;
  Vec3 moved = slide(feet, grounded ? alongGround(step, groundNormal) : step, grounded, slopeLimit);
  if (grounded && stepHeight > 0 &&
      horizontalLength(moved - feet) + kMinMove < horizontalLength(step)) {
    if (const auto stepped = stepUp(feet, step);
        stepped && horizontalLength(*stepped - feet) > horizontalLength(moved - feet) + kMinMove)
      moved = *stepped;
  }
  feet = moved;
  if (!grounded) {
    const float rise = velocity.y * dt;
    const float before = feet.y;
    feet = slide(feet, {0, rise, 0}, false, slopeLimit);
    if (rise > 0 && feet.y - before < rise - kMinMove) velocity.y = 0;  // a ceiling
  }

  // ---- ground ----
  grounded = false;
  if (velocity.y <= 0) {
    // Down stairs and slopes the body follows the ground; leaving a ledge higher than a
    // step, or in the air, only what it touches counts.
    const float reach = wasGrounded && !jumped ? stepHeight + skinWidth : 2 * skinWidth;
    if (const auto ground = groundBelow(feet, reach);
        ground && isWalkable(ground->normal, slopeLimit)) {
      if (ground->drop(skinWidth) > 0) feet.y -= ground->drop(skinWidth);
      grounded = true;
      groundNormal = ground->normal;
      velocity.y = 0;
    }
  }
  velocity.x = (feet.x - start.x) / dt;
  velocity.z = (feet.z - start.z) / dt;

  // ---- what the camera and the NPCs read ----
  const float now = gameTime(*this);
  if (grounded) {
    if (!wasGrounded) {
      landedTime = now;
      jumping = false;
    }
    highest_ = feet.y;
  } else {
    highest_ = std::max(highest_, feet.y);
  }
  fallingDistance = grounded ? 0 : highest_ - feet.y;
  moving = grounded && horizontalLength(velocity) > kMovingSpeed;
  eyeHeight += (eyeHeightTarget - eyeHeight) *
               (1 - std::exp(-dt * kEyeSettle / std::max(eyeSmoothTime, 1e-4f)));
  updateLean(dt);

  self.setPosition(feet);
  lastPosition_ = self.position();
  placed_ = true;
  placeLeanObject();
}

// ---- input ------------------------------------------------------------------------------

void PlayerMotor::readStanceInput(bool& jump) {
  const InputState* in = input.get();
  if (!in) return;
  if (in->crouchPress) setStance(stance == Stance::Crouch ? Stance::Stand : Stance::Crouch);
  if (in->pronePress) setStance(stance == Stance::Prone ? Stance::Stand : Stance::Prone);
  // Jumping or sprinting from a low stance stands up first, where there is room.
  if (jump && stance != Stance::Stand) {
    setStance(Stance::Stand);
    jump = false;
  }
  if (in->sprintHold && stance == Stance::Crouch && in->moveY > kSprintInput)
    setStance(Stance::Stand);
}

Vec3 PlayerMotor::wantedGroundVelocity() const {
  Vec3 forward;
  if (const LookController* l = look.get()) {
    forward = l->walkForward();
  } else {
    const Vec3 f = gameObject().forward();
    forward = normalized(Vec3{f.x, 0, f.z});
  }
  const Vec3 right{forward.z, 0, -forward.x};
  float speed = stance == Stance::Prone    ? proneSpeed
                : stance == Stance::Crouch ? crouchSpeed
                : sprintActive             ? sprintSpeed
                                           : walkSpeed;
  if (inputY < 0) speed *= backwardFactor;
  return (right * inputX + forward * inputY) * speed;
}

void PlayerMotor::updateLean(float dt) {
  const InputState* in = input.get();
  float target = 0;
  if (in && !sprintActive)
    target = (in->leanRightHold ? 1.0f : 0.0f) - (in->leanLeftHold ? 1.0f : 0.0f);
  leanAmount = stepToward(leanAmount, target, leanSpeed * dt);
  if (leanAmount != 0 && leanDistance > 0) {
    // The head goes no further sideways than the room beside it.
    const platform::GameObject& self = gameObject();
    const auto* sphere = dynamic_cast<const platform::SphereCollider*>(leanCollider.get());
    const float radius = sphere ? sphere->radius : 0.1f;
    const Vec3 head = self.transformPoint({leanRest_.x, eyeHeight, leanRest_.z});
    const Vec3 side = self.right() * (leanAmount > 0 ? 1.0f : -1.0f);
    const float wantedReach = std::abs(leanAmount) * leanDistance;
    if (const auto hit =
            physics_->capsuleCast({head, radius, 2 * radius}, side, wantedReach, query())) {
      const float room = std::max(0.0f, hit->distance - skinWidth) / leanDistance;
      leanAmount = std::clamp(leanAmount, -room, room);
    }
  }
  leanOffset = leanAmount * leanDistance;
}

void PlayerMotor::placeLeanObject() {
  if (platform::GameObject* lean = leanObject.get())
    lean->setLocalPosition({leanRest_.x + leanOffset, eyeHeight, leanRest_.z});
  if (platform::Collider* c = leanCollider.get()) {
    const bool out = std::abs(leanAmount) > kLeaning;
    if (c->enabled() != out) c->setEnabled(out);
  }
}

// ---- moving through the level -----------------------------------------------------------

Vec3 PlayerMotor::depenetrate(Vec3 feet) {
  for (int i = 0; i < 2; ++i) {
    physics_->capsuleContacts(capsuleAt(feet), skinWidth, query(), contacts_);
    std::vector<SlidePlane> planes;
    bool intruded = false;
    for (const platform::ShapeContact& c : contacts_) {
      planes.push_back({c.normal, c.separation});
      intruded = intruded || c.separation < skinWidth - kIntrusion;
    }
    if (!intruded) break;
    const Vec3 out = solveSlide({}, planes, {skinWidth, false, slopeLimit});
    if (length(out) < kMinMove) break;
    feet += out;
  }
  return feet;
}

Vec3 PlayerMotor::slide(Vec3 feet, Vec3 motion, bool onGround, float limit) {
  const SlideRule rule{skinWidth, onGround, limit};
  std::vector<SlidePlane> planes;
  for (int i = 0; i < kMaxSlideSteps; ++i) {
    const float len = length(motion);
    if (len < kMinMove) break;
    physics_->capsuleContacts(capsuleAt(feet), len + skinWidth, query(), contacts_);
    planes.clear();
    for (const platform::ShapeContact& c : contacts_) planes.push_back({c.normal, c.separation});
    const Vec3 allowed = solveSlide(motion, planes, rule);
    const float reach = length(allowed);
    if (reach < kMinMove) break;
    const Vec3 dir = allowed / reach;
    const auto hit = physics_->capsuleCast(capsuleAt(feet), dir, reach, query());
    if (!hit) {
      feet += allowed;
      break;
    }
    // Something the gathered planes did not show: up to it, then slide on with it known.
    const float travel = std::max(0.0f, hit->distance - skinWidth);
    feet += dir * travel;
    motion = allowed - dir * travel;
  }
  return feet;
}

std::optional<Vec3> PlayerMotor::stepUp(const Vec3& feet, const Vec3& motion) {
  const auto overhead =
      physics_->capsuleCast(capsuleAt(feet), Vec3::up(), stepHeight + skinWidth, query());
  const float lift =
      overhead ? std::min(stepHeight, std::max(0.0f, overhead->distance - skinWidth)) : stepHeight;
  if (lift < kMinLift) return std::nullopt;
  // Lifted, the way ahead is walls only: riding up an edge here would climb more than a step.
  Vec3 ahead = slide(feet + Vec3{0, lift, 0}, motion, true, 0);
  const auto ground = groundBelow(ahead, lift + skinWidth);
  // The surface landed on must be a step: no higher than the step height above the feet
  // (the body may have come to rest against the upper edge of something taller).
  if (!ground || !isWalkable(ground->normal, slopeLimit) ||
      ground->height > feet.y + stepHeight + kMinMove)
    return std::nullopt;
  ahead.y -= ground->drop(skinWidth);
  return ahead;
}

std::optional<PlayerMotor::Ground> PlayerMotor::groundBelow(const Vec3& feet, float reach) const {
  const platform::physics::Capsule body = capsuleAt(feet);
  const auto hit = physics_->capsuleCast(body, -Vec3::up(), reach, query());
  if (!hit) return std::nullopt;
  Ground g{hit->distance, hit->normal, hit->normal, hit->point.y};
  if (isWalkable(g.normal, slopeLimit)) return g;
  // The sweep met an edge or a steep face. What decides is the surface under the contact:
  // the top of a step or a ledge is ground even where the rounded bottom touches its edge.
  const Vec3 axis = body.center + Vec3{0, -hit->distance, 0};
  const Vec3 aside = normalized(Vec3{hit->point.x - axis.x, 0, hit->point.z - axis.z});
  if (aside == Vec3{}) return g;
  const Vec3 probe = hit->point + aside * kProbeAside + Vec3{0, kProbeAbove, 0};
  for (const platform::RaycastHit& under :
       physics_->raycastAll(probe, -Vec3::up(), 2 * kProbeAbove, collisionMask)) {
    const auto* c = dynamic_cast<const platform::Collider*>(under.collider.get());
    if (!c || c->isTrigger || under.object == object()) continue;
    g.normal = under.normal;
    g.height = under.point.y;
    break;
  }
  return g;
}

}  // namespace kit
