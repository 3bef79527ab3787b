#pragma once
// The character mover: one frame's move of an upright capsule through a level of solids,
// sweep and slide (the slide solver decides, sweeps catch what the gathered planes missed),
// stepping up ledges, and finding the ground below. It sees the level only through
// MoverWorld, so the same moves run on the engine's physics (the player's motor) and, in the
// benchmarks, directly on a bare collision world.
//
// Places are the feet: the bottom of the capsule. The mover keeps `skin` between the capsule
// and every solid; a body found closer (or overlapping) is pushed back out first.

#include <optional>
#include <vector>

#include "kit/slide_solver.h"
#include "platform/core/math.h"
#include "platform/physics/physics_types.h"

namespace kit {

struct MoverHit {
  float distance = 0;  // how far the swept shape (or the ray) travelled
  platform::Vec3 point;
  platform::Vec3 normal;  // facing the query
};

// The solids of a level as the mover asks about them. Triggers and the body's own colliders
// are never seen.
class MoverWorld {
 public:
  virtual ~MoverWorld() = default;
  // The first solid the capsule meets when swept from where it is along the unit `dir`;
  // what it starts in is not met.
  virtual std::optional<MoverHit> cast(const platform::physics::Capsule& capsule,
                                       const platform::Vec3& dir, float distance) = 0;
  // The solids within `margin` of the capsule, as planes of the slide solver (`out` cleared
  // first).
  virtual void near(const platform::physics::Capsule& capsule, float margin,
                    std::vector<SlidePlane>& out) = 0;
  // The first solid straight below `from`, within `distance`.
  virtual std::optional<MoverHit> below(const platform::Vec3& from, float distance) = 0;
};

struct MoverShape {
  platform::Vec3 centerOffset;  // from the feet to the capsule's center
  float radius = 0.5f;
  float height = 2.0f;
};

struct MoverSettings {
  float skin = 0.02f;
  float slopeLimit = 45.0f;
  float stepHeight = 0.4f;
};

// The ground under the body: how far down the capsule meets it, the normal where it meets
// it, and the surface there (the top of a step whose edge the rounded bottom touches).
struct MoverGround {
  float distance = 0;
  platform::Vec3 contact;
  platform::Vec3 normal;
  float height = 0;  // of the surface, where it is met
  // How far to move down to keep the skin along the contact normal.
  float drop(float skin) const;
  // The capsule rests on the surface itself, not on the edge of one.
  bool onTop() const;
};

// Contact and surface normals this alike (about 2.5 degrees) are one surface.
inline constexpr float kSameSurface = 0.999f;

// What a frame's move did.
struct MoveResult {
  platform::Vec3 start;  // out of any overlap, before the move
  platform::Vec3 feet;
  bool grounded = false;
  bool onTop = false;  // on the ground itself, not hanging over an edge of it
  platform::Vec3 groundNormal{0, 1, 0};
  bool ceiling = false;  // a rise was cut short
};

class CharacterMover {
 public:
  // `planes` is the scratch every query fills: a body that moves every frame keeps one, so
  // that its frames do not grow a new one each time.
  CharacterMover(MoverWorld& world, const MoverShape& shape, const MoverSettings& settings,
                 std::vector<SlidePlane>& planes)
      : world_(world), shape_(shape), settings_(settings), planes_(planes) {}
  CharacterMover(MoverWorld& world, const MoverShape& shape, const MoverSettings& settings)
      : CharacterMover(world, shape, settings, ownPlanes_) {}
  CharacterMover(const CharacterMover&) = delete;
  CharacterMover& operator=(const CharacterMover&) = delete;

  platform::physics::Capsule capsuleAt(const platform::Vec3& feet) const {
    return {feet + shape_.centerOffset, shape_.radius, shape_.height};
  }

  // One frame's move: out of any overlap; `step` along the ground (bent along it while
  // grounded) with a step up where a ledge blocks it; in the air also `rise` (up positive);
  // then onto the ground within reach: down stairs and slopes (`snap`) as far as a step,
  // otherwise only what it touches.
  MoveResult move(platform::Vec3 feet, const platform::Vec3& step, float rise, bool grounded,
                  const platform::Vec3& groundNormal, bool snap);

  platform::Vec3 depenetrate(platform::Vec3 feet);
  platform::Vec3 slide(platform::Vec3 feet, platform::Vec3 motion, bool onGround, float limit);
  std::optional<platform::Vec3> stepUp(const platform::Vec3& feet, const platform::Vec3& motion);
  std::optional<MoverGround> groundBelow(const platform::Vec3& feet, float reach);

 private:
  MoverWorld& world_;
  MoverShape shape_;
  MoverSettings settings_;
  std::vector<SlidePlane> ownPlanes_;
  std::vector<SlidePlane>& planes_;
};

}  // namespace kit
