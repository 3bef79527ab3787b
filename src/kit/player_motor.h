#pragma once
// "PlayerMotor": the player's body. A kinematic character on the physics engine: each frame
// it sweeps its capsule along the wanted motion and slides along what it hits (walls stop
// it, small ledges are stepped up, slopes steeper than `slopeLimit` are walls), falls under
// gravity, and knows whether it stands on ground. Solid colliders stop it; triggers do not,
// so every trigger volume of a mission fires when the player walks in.
//
// Scene set-up: on the player object (tag "Player") with the CharacterController capsule
// that is its body (the capsule's height follows the stance), the InputState it reads, and
// a reference to the LookController whose yaw the walking direction follows. The lean
// object is a child whose transform is the lean point (it moves sideways with the lean);
// the lean collider on it is what another character's view hits while the player leans (the
// motor switches it on only while the lean is past 0.1, so that upright it never doubles the
// capsule's trigger contacts).

//
// The player object's position is the feet: the bottom of the capsule, which stays where it
// is when the stance changes the capsule's height. A move of the object from outside (a
// script's teleport, a spawn point) is taken as the body's new place.
//
// Every value below is kept up to date by the motor each frame; the camera and the NPCs
// read them.

#include <cstdint>
#include <optional>
#include <vector>

#include "kit/slide_solver.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace kit {

class InputState;
class LookController;

enum class Stance { Stand, Crouch, Prone };

}  // namespace kit

template <>
struct platform::EnumNames<kit::Stance> {
  static constexpr const char* kName = "Stance";
  static constexpr const char* names[] = {"Stand", "Crouch", "Prone"};
};

namespace kit {

class PlayerMotor final : public platform::Component {
 public:
  // ---- references (level data) ----
  platform::Ref<platform::CharacterController> capsule;  // the collision capsule
  platform::Ref<InputState> input;
  platform::Ref<LookController> look;
  platform::ObjectRef leanObject;                  // its transform is the lean point
  platform::Ref<platform::Collider> leanCollider;  // hit by a view past a leaning player
  platform::ObjectRef rootObject;  // the rig's root: the player object's parent in the rig

  // ---- settings (level data) ----
  float walkSpeed = 4.0f;  // m/s
  float sprintSpeed = 7.0f;
  float crouchSpeed = 2.0f;
  float proneSpeed = 1.0f;
  float backwardFactor = 0.8f;  // walking backwards is slower
  float acceleration = 30.0f;   // m/s² toward the wanted ground speed
  float airControl = 0.3f;      // share of the acceleration in the air
  float jumpSpeed = 5.0f;       // m/s upwards at take-off
  float gravity = 20.0f;        // m/s²
  float maxFallSpeed = 50.0f;
  float stepHeight = 0.4f;   // ledges up to this height are stepped up
  float slopeLimit = 45.0f;  // degrees; steeper ground is a wall
  float skinWidth = 0.02f;   // gap kept between the capsule and what it touches
  float standHeight = 2.0f;  // capsule heights per stance
  float crouchHeight = 1.2f;
  float proneHeight = 0.6f;
  float standEyeHeight = 1.6f;  // eye heights above the player's position, per stance
  float crouchEyeHeight = 0.9f;
  float proneEyeHeight = 0.35f;
  float eyeSmoothTime = 0.1f;  // seconds the camera takes to follow a stance change
  float leanDistance = 0.6f;   // sideways lean offset at a full lean, metres
  float leanSpeed = 6.0f;      // lean amount units per second
  float crushRise = 0.05f;     // how close a ceiling may come before standing up is refused
  std::uint32_t collisionMask = platform::kAllLayers;  // the layers whose solids stop the body

  // ---- state, written every frame ----
  Stance stance = Stance::Stand;
  bool grounded = false;
  bool crouched = false;
  bool prone = false;
  bool moving = false;  // on the ground with a ground speed above 0.1 m/s
  bool sprintActive = false;
  bool jumping = false;   // from take-off until it lands again
  bool swimming = false;  // inside a water volume (none ships yet: stays false)
  // The drop below the highest point reached since the player left the ground; 0 while
  // grounded.
  float fallingDistance = 0;
  float landedTime = 0;  // game time of the last landing
  // Game time the body last jumped to a new place (teleport(), or a move from outside such as
  // a script's teleport or a spawn point): the camera does not smooth across it.
  float lastTeleportTime = -100;
  float eyeHeightTarget = 1.6f;  // the eye height of the current stance
  float eyeHeightSmoothTime = 0.1f;
  float eyeHeight = 1.6f;  // where the eyes are now, following the target (the lean point's height)
  platform::Vec3 groundNormal{0, 1, 0};  // of the ground stood on, while grounded
  float inputX = 0;                      // sideways and forward move input this frame, -1..1
  float inputY = 0;
  platform::Vec3 velocity;  // m/s, world space
  // Lean: leanAmount is -1 (full left) .. 1 (full right), 0 upright; leanOffset is the
  // sideways offset in metres it gives (leanAmount x leanDistance).
  float leanAmount = 0;
  float leanOffset = 0;
  // Game time at which the player last dropped a carried object (nothing is carried yet:
  // stays far in the past).
  float dropTime = -100;

  void awake() override;
  void update() override;
  static void describe(platform::ClassBuilder<PlayerMotor>& b);

  // The motor asks for the stance; it is refused while something above keeps the taller
  // capsule from fitting.
  bool setStance(Stance wanted);
  // Moves the body to a place at once (spawn points, scripts), as if it had landed there.
  void teleport(const platform::Vec3& position);
  // The whole level was moved by `delta` (recentring): the body keeps its motion.
  void originShifted(const platform::Vec3& delta);
  // The capsule height of a stance: never below the capsule's width.
  float heightOf(Stance s) const;

 private:
  struct Shape {
    platform::Vec3 centerOffset;  // from the object's position (the feet) to the capsule's center
    float radius = 0;
    float height = 0;
  };
  Shape shape() const;
  platform::physics::Capsule capsuleAt(const platform::Vec3& feet) const;
  bool fits(float height);
  void applyStance();
  void readStanceInput(bool& jump);
  void updateLean(float dt);
  platform::Vec3 wantedGroundVelocity() const;
  // Settles the body where it stands now (after a teleport): on the ground, or in the air.
  void findGround(const platform::Vec3& feet);
  void placeLeanObject();

  platform::PhysicsSystem* physics_ = nullptr;
  std::vector<platform::ShapeContact> contacts_;  // scratch of the world's plane gathering
  std::vector<SlidePlane> planes_;                // scratch of the mover's slides
  platform::Vec3 lastPosition_;
  bool placed_ = false;      // lastPosition_ holds where the motor last put the body
  float feetInCapsule_ = 0;  // the capsule's bottom below its center offset's origin, local
  float highest_ = 0;        // of the feet since the body left the ground
  platform::Vec3 leanRest_;
  bool saidNoCapsule_ = false;
  bool saidNoPhysics_ = false;
};

}  // namespace kit
