/*
 * Turns input into the movement of the player's capsule. Each update() settles the stance, steers
 * the velocity toward what the input wants, lets CharacterMover carry the body through the level
 * seen by BodyWorld, and takes the velocity back from the distance really covered. Fall distance,
 * eye height and lean are then derived for other code to read. awake() must run first, because it
 * records the capsule's foot level and the lean object's rest position that later shape changes
 * build on. The object's position is compared with `lastPosition_` each frame, and a difference
 * counts as a teleport unless originShifted() has announced it.
 */
#include "kit/player_motor.h"

#include <algorithm>
#include <cmath>

#include "kit/character_mover.h"
#include "kit/input_state.h"
#include "kit/kit_support.h"
#include "kit/look_controller.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace kit {

using platform::Vec3;

namespace {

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

// Lands exactly on `to` once it is within one step, so the speed does not swing around its goal.
// From (0, 0, 0) toward (3, 0, 4) with a step of 1 it gives (0.6, 0, 0.8). The zero-length test
// keeps the division out of reach.
Vec3 stepToward(const Vec3& from, const Vec3& to, float maxStep) {
  const Vec3 d = to - from;
  const float len = length(d);
  return len <= maxStep || len <= 0 ? to : from + d * (maxStep / len);
}

float stepToward(float from, float to, float maxStep) {
  return from < to ? std::min(from + maxStep, to) : std::max(from - maxStep, to);
}

// The level as the engine's physics sees it, less triggers and the player's own colliders.
class BodyWorld final : public MoverWorld {
 public:
  BodyWorld(const platform::PhysicsSystem& physics, const platform::ShapeQuery& query,
            std::vector<platform::ShapeContact>& scratch)
      : physics_(physics), query_(query), scratch_(scratch) {}

  std::optional<MoverHit> cast(const platform::physics::Capsule& capsule, const Vec3& dir,
                               float distance) override {
    const auto hit = physics_.capsuleCast(capsule, dir, distance, query_);
    if (!hit) return std::nullopt;
    return MoverHit{hit->distance, hit->point, hit->normal};
  }
  void near(const platform::physics::Capsule& capsule, float margin,
            std::vector<SlidePlane>& out) override {
    physics_.capsuleContacts(capsule, margin, query_, scratch_);
    // The caller's list is replaced, not added to, so planes from an earlier position do not
    // linger.
    out.clear();
    for (const platform::ShapeContact& c : scratch_) out.push_back({c.normal, c.separation});
  }
  std::optional<MoverHit> below(const Vec3& from, float distance) override {
    const auto hit = physics_.raycast(from, -Vec3::up(), distance, query_);
    if (!hit) return std::nullopt;
    return MoverHit{hit->distance, hit->point, hit->normal};
  }

 private:
  const platform::PhysicsSystem& physics_;
  platform::ShapeQuery query_;
  // Borrowed from the motor so that its storage is reused from frame to frame; each near() call
  // overwrites it.
  std::vector<platform::ShapeContact>& scratch_;
};

}  // namespace

// `stance` is level data while `crouched` and `prone` are state: applyStance() derives both flags
// from it, so a level can start the player in a low stance.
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
      .state("grounded", &PlayerMotor::grounded)
      .state("crouched", &PlayerMotor::crouched)
      .state("prone", &PlayerMotor::prone)
      .state("moving", &PlayerMotor::moving)
      .state("sprintActive", &PlayerMotor::sprintActive)
      .state("jumping", &PlayerMotor::jumping)
      .state("swimming", &PlayerMotor::swimming)
      .state("fallingDistance", &PlayerMotor::fallingDistance)
      .state("landedTime", &PlayerMotor::landedTime)
      .state("lastTeleportTime", &PlayerMotor::lastTeleportTime)
      .state("eyeHeightTarget", &PlayerMotor::eyeHeightTarget)
      .state("eyeHeightSmoothTime", &PlayerMotor::eyeHeightSmoothTime)
      .state("eyeHeight", &PlayerMotor::eyeHeight)
      .state("groundNormal", &PlayerMotor::groundNormal)
      .state("inputX", &PlayerMotor::inputX)
      .state("inputY", &PlayerMotor::inputY)
      .state("velocity", &PlayerMotor::velocity)
      .state("leanAmount", &PlayerMotor::leanAmount)
      .state("leanOffset", &PlayerMotor::leanOffset)
      .state("dropTime", &PlayerMotor::dropTime)
      .validate([](const PlayerMotor& m) -> std::string {
        // Written as a negated chain so that a NaN height fails too.
        if (!(m.proneHeight > 0 && m.proneHeight <= m.crouchHeight &&
              m.crouchHeight <= m.standHeight))
          return "the stance heights must be 0 < proneHeight <= crouchHeight <= standHeight";
        // fits() clears room for the capsule alone, so an eye above its top could end up inside a
        // ceiling.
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
        // shape() combines the capsule's centre with the motor's own transform, which is right
        // just when both share one object.
        if (c && !(c->object() == m.object()))
          found.push_back("the capsule " + c->gameObject().path() +
                          " must sit on the motor's own object " + m.gameObject().path());
        if (c && m.proneHeight < 2 * c->radius)
          found.push_back("proneHeight " + std::to_string(m.proneHeight) +
                          " is less than the capsule's width; lying down keeps it that tall");
        // placeLeanObject() moves the lean object and expects the collider to travel with it.
        if (const platform::Collider* lean = m.leanCollider.get();
            lean && !(lean->object() == m.leanObject))
          found.push_back("the lean collider must sit on the lean object");
        return found;
      });
}

// ---- shape ------------------------------------------------------------------------------

PlayerMotor::Shape PlayerMotor::shape() const {
  // Callers must have checked that the capsule exists, as it is dereferenced here without a test.
  const platform::CharacterController& c = *capsule.get();
  const platform::GameObject& self = gameObject();
  const Vec3 s = self.lossyScale();
  Shape out;
  // The wider of the two horizontal scales is used, because a capsule's cross-section stays round.
  out.radius = c.radius * std::max(std::abs(s.x), std::abs(s.z));
  // A capsule cannot be shorter than its two round ends: radius 0.4 with height 0.6 gives 0.8.
  out.height = std::max(c.height * std::abs(s.y), 2 * out.radius);
  out.centerOffset = self.rotation() * scaled(s, c.center);
  return out;
}

// `feet` is the object's position, which need not be the capsule's lowest point; the centre offset
// accounts for the difference.
platform::physics::Capsule PlayerMotor::capsuleAt(const Vec3& feet) const {
  const Shape s = shape();
  return {feet + s.centerOffset, s.radius, s.height};
}

float PlayerMotor::heightOf(Stance s) const {
  const float h = s == Stance::Stand    ? standHeight
                  : s == Stance::Crouch ? crouchHeight
                                        : proneHeight;
  const platform::CharacterController* c = capsule.get();
  // Applies the same lower limit as shape(), before scaling, so the stored height matches the one
  // that collides.
  return c ? std::max(h, 2 * c->radius) : h;
}

bool PlayerMotor::fits(float height) {
  const platform::CharacterController* c = capsule.get();
  if (!c || !physics_) return false;
  // Getting lower needs no room, so it cannot be refused.
  if (height <= c->height) return true;
  // The capsule as it is, swept up by the growth: the taller capsule's room, plus the margin
  // a ceiling must keep.
  const float rise = (height - c->height) * std::abs(gameObject().lossyScale().y);
  BodyWorld world(*physics_, {collisionMask, true, object()}, contacts_);
  // The foot level stays put in a stance change, so all the growth is upward. Going from 1.2 to
  // 1.8 at scale 1 sweeps 0.6 plus `crushRise`, and anything met on the way refuses the stance.
  return !world.cast(capsuleAt(gameObject().position()), Vec3::up(), rise + crushRise);
}

bool PlayerMotor::setStance(Stance wanted) {
  if (wanted == stance) return true;
  // Fetched again because setStance() can be called from outside update(), and fits() fails
  // without it.
  physics_ = engine().system<platform::PhysicsSystem>();
  // A refusal leaves the old stance, its flags and its capsule entirely in force.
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
  // Just the target changes here; update() eases `eyeHeight` toward it, so the view does not jump
  // with the capsule.
  eyeHeightSmoothTime = eyeSmoothTime;
  platform::CharacterController* c = capsule.get();
  if (!c) return;
  c->height = heightOf(stance);
  // Keeps the capsule's bottom where the level put it: with a foot level of 0, a height of 1.8
  // centres at 0.9 and a height of 1.2 at 0.6.
  c->center.y = feetInCapsule_ + 0.5f * c->height;
  c->updateShape();
}

// ---- lifecycle --------------------------------------------------------------------------

void PlayerMotor::awake() {
  physics_ = engine().system<platform::PhysicsSystem>();
  // Read before applyStance(), which overwrites the height and centre this is derived from.
  if (platform::CharacterController* c = capsule.get())
    feetInCapsule_ = c->center.y - 0.5f * c->height;
  // Taken before placeLeanObject() first moves the object, or the rest position would include an
  // eye height.
  if (platform::GameObject* lean = leanObject.get()) leanRest_ = lean->localPosition();
  applyStance();
  // The first frame starts at the stance's eye height instead of easing up to it.
  eyeHeight = eyeHeightTarget;
  highest_ = gameObject().position().y;
  placeLeanObject();
}

void PlayerMotor::teleport(const Vec3& position) {
  lastTeleportTime = gameTime(*this);
  gameObject().setPosition(position);
  // Read back from the object instead of copied from the argument, because update() compares it
  // exactly and rounding in the transform would look like another teleport.
  lastPosition_ = gameObject().position();
  placed_ = true;
  velocity = {};
  jumping = false;
  // The fall starts afresh, so height lost by the jump in position does not count as a drop.
  fallingDistance = 0;
  highest_ = position.y;
  findGround(lastPosition_);
}

void PlayerMotor::findGround(const Vec3& feet) {
  // Each early return below therefore leaves the body airborne.
  grounded = false;
  physics_ = engine().system<platform::PhysicsSystem>();
  if (!physics_ || !capsule.get()) return;
  const Shape s = shape();
  BodyWorld world(*physics_, {collisionMask, true, object()}, contacts_);
  CharacterMover mover(world, {s.centerOffset, s.radius, s.height},
                       {skinWidth, slopeLimit, stepHeight}, planes_);
  // Looks two skin widths down: a skin of 0.02 finds ground up to 0.04 below the feet.
  const auto ground = mover.groundBelow(feet, 2 * skinWidth);
  grounded = ground && isWalkable(ground->normal, slopeLimit);
  if (!grounded) return;
  groundNormal = ground->normal;
  // Being placed on the ground counts as landing, since update() then sees no change from air to
  // ground.
  landedTime = gameTime(*this);
}

// Moves the remembered heights and position along with the world. Without it the next update()
// would take the shift for a teleport and drop the velocity.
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
  // The zero test also protects the divisions by `dt` further down. A disabled capsule holds the
  // body where it is.
  if (dt <= 0 || !capsule->isActiveAndEnabled()) return;
  platform::GameObject& self = gameObject();
  InputState* in = input.get();
  if (in) in->refresh();

  Vec3 feet = self.position();
  // Moved from outside since the last frame: that is where the body is now.
  if (placed_ && !(feet == lastPosition_)) teleport(feet);
  // Read after any teleport, which may have changed `grounded`.
  const bool wasGrounded = grounded;

  inputX = in ? in->moveX : 0;
  inputY = in ? in->moveY : 0;
  // A local copy, because readStanceInput() may use up the press on standing up.
  bool jump = in && in->jumpPress;
  readStanceInput(jump);
  // Judged after the stance input, so a crouching player who has just stood up can sprint in the
  // same frame.
  sprintActive = in && in->sprintHold && stance == Stance::Stand && inputY > kSprintInput;
  // The camera leaves the idle flag set when it returns to first person from an idle orbit:
  // it holds the body only while the view is in third person.
  if (LookController* l = look.get(); l && !(l->thirdPerson && l->idleRotate))
    self.setRotation(platform::Quat::euler(0, l->yaw, 0));

  // ---- velocity ----
  const Vec3 wanted = wantedGroundVelocity();
  // With an acceleration of 40 and an air control of 0.25, the velocity in the air changes by at
  // most 10 per second.
  const float accel = grounded ? acceleration : acceleration * airControl;
  // Stepped as one vector, so changing direction diagonally is no quicker than along one axis.
  const Vec3 horizontal = stepToward(Vec3{velocity.x, 0, velocity.z}, wanted, accel * dt);
  velocity.x = horizontal.x;
  velocity.z = horizontal.z;
  bool jumped = false;
  if (jump && grounded && stance == Stance::Stand) {
    velocity.y = jumpSpeed;
    jumping = jumped = true;
    // Cleared before the next step, which would otherwise set the jump's upward speed back to 0.
    grounded = false;
  }
  velocity.y = grounded ? 0 : std::max(velocity.y - gravity * dt, -maxFallSpeed);

  // ---- move ----
  const Shape body = shape();
  BodyWorld world(*physics_, {collisionMask, true, object()}, contacts_);
  CharacterMover mover(world, {body.centerOffset, body.radius, body.height},
                       {skinWidth, slopeLimit, stepHeight}, planes_);
  // The last argument is false on the frame of a jump, so the mover does not treat it as a step
  // off the ground just walked on.
  const MoveResult moved = mover.move(feet, horizontal * dt, velocity.y * dt, grounded,
                                      groundNormal, wasGrounded && !jumped);
  const Vec3 start = moved.start;
  feet = moved.feet;
  grounded = moved.grounded;
  if (grounded) {
    groundNormal = moved.groundNormal;
    velocity.y = 0;
  } else if (moved.ceiling) {
    // Upward speed ends at a ceiling, so the body starts to fall at once instead of pressing
    // against it.
    velocity.y = 0;
  }
  // The velocity becomes what the body really did: a wanted 5 m/s blocked after 0.05 m in a 0.02 s
  // frame leaves 2.5. It is measured from the mover's own start, so a correction made before the
  // move does not count as speed.
  velocity.x = (feet.x - start.x) / dt;
  velocity.z = (feet.z - start.z) / dt;

  // ---- what the camera and the NPCs read ----
  const float now = gameTime(*this);
  // `jumping` stays set through the whole flight and ends here, on the change from air to ground.
  if (grounded && !wasGrounded) {
    landedTime = now;
    jumping = false;
  }
  // Rolling over the edge of a ledge the body is still on the ground, but the drop counts from
  // the top it left.
  highest_ = grounded && moved.onTop ? feet.y : std::max(highest_, feet.y);
  // Counts from the highest point since the ground was left: a top of 5 and feet at 3.5 give 1.5.
  // It is already 0 on the landing frame.
  fallingDistance = grounded ? 0 : highest_ - feet.y;
  // Uses the measured velocity, so pushing against a wall counts as standing still.
  moving = grounded && horizontalLength(velocity) > kMovingSpeed;
  // The exponential gives the same curve at any frame rate, about 95% of the way after
  // `eyeSmoothTime`. The lower limit keeps a smooth time of 0 from dividing by zero and makes the
  // change practically immediate.
  eyeHeight += (eyeHeightTarget - eyeHeight) *
               (1 - std::exp(-dt * kEyeSettle / std::max(eyeSmoothTime, 1e-4f)));
  // Follows the eye height, because the room beside the head is tested at that height.
  updateLean(dt);

  self.setPosition(feet);
  // Read back after the write, so that next frame's exact comparison finds a difference when
  // something else has moved the body.
  lastPosition_ = self.position();
  placed_ = true;
  placeLeanObject();
}

// ---- input ------------------------------------------------------------------------------

void PlayerMotor::readStanceInput(bool& jump) {
  const InputState* in = input.get();
  if (!in) return;
  // Each button toggles between its stance and standing. Crouch is handled first, so pressing both
  // while standing ends lying down.
  if (in->crouchPress) setStance(stance == Stance::Crouch ? Stance::Stand : Stance::Crouch);
  if (in->pronePress) setStance(stance == Stance::Prone ? Stance::Stand : Stance::Prone);
  // Jumping or sprinting from a low stance stands up first, where there is room.
  if (jump && stance != Stance::Stand) {
    setStance(Stance::Stand);
    // The press is spent even if a ceiling kept the player down, so the jump takes a second press.
    jump = false;
  }
  // Unlike a jump, sprinting does not raise a player who is lying down.
  if (in->sprintHold && stance == Stance::Crouch && in->moveY > kSprintInput)
    setStance(Stance::Stand);
}

Vec3 PlayerMotor::wantedGroundVelocity() const {
  Vec3 forward;
  if (const LookController* l = look.get()) {
    forward = l->walkForward();
  } else {
    const Vec3 f = gameObject().forward();
    // Flattened and brought back to length 1, so a tilted body does not walk slower.
    forward = normalized(Vec3{f.x, 0, f.z});
  }
  // A quarter turn clockwise seen from above: forward +z gives right +x.
  const Vec3 right{forward.z, 0, -forward.x};
  float speed = stance == Stance::Prone    ? proneSpeed
                : stance == Stance::Crouch ? crouchSpeed
                : sprintActive             ? sprintSpeed
                                           : walkSpeed;
  // The factor also slows the sideways part of a backward diagonal.
  if (inputY < 0) speed *= backwardFactor;
  // The size of the input scales the speed: half input at a walk speed of 4 gives 2.
  return (right * inputX + forward * inputY) * speed;
}

// Eases `leanAmount` between -1 (left) and 1 (right), then cuts it to the room beside the head.
// Holding both sides cancels out, and sprinting brings the body upright.
void PlayerMotor::updateLean(float dt) {
  const InputState* in = input.get();
  float target = 0;
  if (in && !sprintActive)
    target = (in->leanRightHold ? 1.0f : 0.0f) - (in->leanLeftHold ? 1.0f : 0.0f);
  leanAmount = stepToward(leanAmount, target, leanSpeed * dt);
  // A lean distance of 0 skips the test, which divides by it.
  if (leanAmount != 0 && leanDistance > 0) {
    // The head goes no further sideways than the room beside it.
    const platform::GameObject& self = gameObject();
    const auto* sphere = dynamic_cast<const platform::SphereCollider*>(leanCollider.get());
    const float radius = sphere ? sphere->radius : 0.1f;
    // The sweep starts from the head's upright place, not from where it leans now, so the distance
    // found is the whole room on that side.
    const Vec3 head = self.transformPoint({leanRest_.x, eyeHeight, leanRest_.z});
    const Vec3 side = self.right() * (leanAmount > 0 ? 1.0f : -1.0f);
    const float wantedReach = std::abs(leanAmount) * leanDistance;
    BodyWorld world(*physics_, {collisionMask, true, object()}, contacts_);
    if (const auto hit = world.cast({head, radius, 2 * radius}, side, wantedReach)) {
      // For a hit at 0.32 with a skin of 0.02 and a lean distance of 0.6, the room is 0.5, so a
      // lean of 0.8 is cut to 0.5. The clamp works on both signs.
      const float room = std::max(0.0f, hit->distance - skinWidth) / leanDistance;
      leanAmount = std::clamp(leanAmount, -room, room);
    }
  }
  // Computed from the lean after the cut, so the object placed from it stays within the room.
  leanOffset = leanAmount * leanDistance;
}

// Sets the height as well as the sideways offset, so the object also follows stance changes while
// upright. update() calls it after moving the body.
void PlayerMotor::placeLeanObject() {
  if (platform::GameObject* lean = leanObject.get())
    lean->setLocalPosition({leanRest_.x + leanOffset, eyeHeight, leanRest_.z});
  if (platform::Collider* c = leanCollider.get()) {
    const bool out = std::abs(leanAmount) > kLeaning;
    // Touches the collider just when its state changes, so a steady lean does not switch it again
    // each frame.
    if (c->enabled() != out) c->setEnabled(out);
  }
}

}  // namespace kit
