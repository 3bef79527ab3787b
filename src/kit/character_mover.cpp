#include "kit/character_mover.h"

#include <algorithm>

#include "kit/kit_support.h"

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
// Where the surface under an edge contact is looked at: this far past the contact, away from
// the capsule's axis, from this high above it, as far as twice that height down.
constexpr float kProbeAside = 0.01f;
constexpr float kProbeAbove = 0.05f;
// A contact normal this close to straight up is flat ground under the capsule's lowest point.
constexpr float kUpright = 0.99999f;

// Walking motion bent along the ground stood on, keeping its horizontal part: up a slope and
// down it at the speed of the flat.
Vec3 alongGround(const Vec3& motion, const Vec3& normal) {
  if (normal.y <= 0) return motion;
  return {motion.x, motion.y - dot(motion, normal) / normal.y, motion.z};
}

}  // namespace

float MoverGround::drop(float skin) const { return distance - skin / std::max(contact.y, 0.5f); }

bool MoverGround::onTop() const { return dot(contact, normal) >= kSameSurface; }

MoveResult CharacterMover::move(Vec3 feet, const Vec3& step, float rise, bool grounded,
                                const Vec3& groundNormal, bool snap) {
  MoveResult r;
  const float skin = settings_.skin;
  feet = depenetrate(feet);
  r.start = feet;
  Vec3 moved = slide(feet, grounded ? alongGround(step, groundNormal) : step, grounded,
                     settings_.slopeLimit);
  if (grounded && settings_.stepHeight > 0 &&
      horizontalLength(moved - feet) + kMinMove < horizontalLength(step)) {
    if (const auto stepped = stepUp(feet, step);
        stepped && horizontalLength(*stepped - feet) > horizontalLength(moved - feet) + kMinMove)
      moved = *stepped;
  }
  feet = moved;
  if (!grounded) {
    const float before = feet.y;
    feet = slide(feet, {0, rise, 0}, false, settings_.slopeLimit);
    r.ceiling = rise > 0 && feet.y - before < rise - kMinMove;
  }
  if (grounded || rise <= 0) {
    const float reach = snap ? settings_.stepHeight + skin : 2 * skin;
    if (const auto ground = groundBelow(feet, reach);
        ground && isWalkable(ground->normal, settings_.slopeLimit)) {
      if (ground->drop(skin) > 0) feet.y -= ground->drop(skin);
      r.grounded = true;
      r.groundNormal = ground->normal;
      r.onTop = ground->onTop();
    }
  }
  r.feet = feet;
  return r;
}

Vec3 CharacterMover::depenetrate(Vec3 feet) {
  const float skin = settings_.skin;
  for (int i = 0; i < 2; ++i) {
    world_.near(capsuleAt(feet), skin, planes_);
    const bool intruded = std::any_of(planes_.begin(), planes_.end(), [&](const SlidePlane& p) {
      return p.gap < skin - kIntrusion;
    });
    if (!intruded) break;
    const Vec3 out = solveSlide({}, planes_, {skin, false, settings_.slopeLimit});
    if (length(out) < kMinMove) break;
    feet += out;
  }
  return feet;
}

Vec3 CharacterMover::slide(Vec3 feet, Vec3 motion, bool onGround, float limit) {
  const SlideRule rule{settings_.skin, onGround, limit};
  for (int i = 0; i < kMaxSlideSteps; ++i) {
    const float len = length(motion);
    if (len < kMinMove) break;
    world_.near(capsuleAt(feet), len + settings_.skin, planes_);
    const Vec3 allowed = solveSlide(motion, planes_, rule);
    const float reach = length(allowed);
    if (reach < kMinMove) break;
    const Vec3 dir = allowed / reach;
    const auto hit = world_.cast(capsuleAt(feet), dir, reach);
    if (!hit) {
      feet += allowed;
      break;
    }
    // Something the gathered planes did not show: up to it, then slide on with it known.
    const float travel = std::max(0.0f, hit->distance - settings_.skin);
    feet += dir * travel;
    motion = allowed - dir * travel;
  }
  return feet;
}

std::optional<Vec3> CharacterMover::stepUp(const Vec3& feet, const Vec3& motion) {
  const float skin = settings_.skin;
  const float stepHeight = settings_.stepHeight;
  const auto overhead = world_.cast(capsuleAt(feet), Vec3::up(), stepHeight + skin);
  const float lift =
      overhead ? std::min(stepHeight, std::max(0.0f, overhead->distance - skin)) : stepHeight;
  if (lift < kMinLift) return std::nullopt;
  // Lifted, the way ahead is walls only: riding up an edge here would climb more than a step.
  Vec3 ahead = slide(feet + Vec3{0, lift, 0}, motion, true, 0);
  const auto ground = groundBelow(ahead, lift + skin);
  // The surface landed on must be a step: no higher than the step height above the feet
  // (the body may have come to rest against the upper edge of something taller).
  if (!ground || !isWalkable(ground->normal, settings_.slopeLimit) ||
      ground->height > feet.y + stepHeight + kMinMove)
    return std::nullopt;
  ahead.y -= ground->drop(skin);
  return ahead;
}

std::optional<MoverGround> CharacterMover::groundBelow(const Vec3& feet, float reach) {
  const platform::physics::Capsule body = capsuleAt(feet);
  const auto hit = world_.cast(body, -Vec3::up(), reach);
  if (!hit) return std::nullopt;
  MoverGround g{hit->distance, hit->normal, hit->normal, hit->point.y};
  if (hit->normal.y >= kUpright) return g;
  // The sweep met a slope, an edge or a steep face. What decides is the surface under the
  // contact: the top of a step or a ledge is ground even where the rounded bottom touches its
  // edge, and a slope is itself.
  const Vec3 axis = body.center + Vec3{0, -hit->distance, 0};
  const Vec3 aside = normalized(Vec3{hit->point.x - axis.x, 0, hit->point.z - axis.z});
  if (aside == Vec3{}) return g;
  const Vec3 probe = hit->point + aside * kProbeAside + Vec3{0, kProbeAbove, 0};
  if (const auto under = world_.below(probe, 2 * kProbeAbove)) {
    g.normal = under->normal;
    g.height = under->point.y;
  }
  return g;
}

}  // namespace kit
