#include "kit/slide_solver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/core/portable_math.h"

namespace kit {

using platform::Vec3;

namespace {

// A normal built for a surface exactly at the slope limit lands within a few float steps of
// cos(limit); such a surface is still ground.
constexpr float kWalkableTolerance = 1e-5f;
// A candidate motion may miss a plane by this much (float error in the projections).
constexpr float kFeasibleTolerance = 1e-5f;
// Planes closer to parallel than this give no crease or corner of their own.
constexpr float kDegenerate = 1e-6f;

// The body's constraint from one plane: dot(normal, d) >= bound.
struct Constraint {
  Vec3 normal;
  float bound;
};

Constraint constraintFor(const SlidePlane& p, const SlideRule& rule) {
  const Vec3 n = p.normal;
  const float gap = p.gap;
  if (rule.grounded && n.y >= 0 && !isWalkable(n, rule.slopeLimit)) {
    // Held back horizontally: moving straight at the plane's foot closes the gap along its
    // normal by only |horizontal part| per metre, so the skin is kept after a horizontal
    // way of (gap - skin) / |horizontal part|.
    const float across = std::sqrt(n.x * n.x + n.z * n.z);
    return {{n.x / across, 0, n.z / across}, (rule.skin - gap) / across};
  }
  return {n, rule.skin - gap};
}

bool allows(std::span<const Constraint> all, const Vec3& d) {
  for (const Constraint& c : all)
    if (dot(c.normal, d) < c.bound - kFeasibleTolerance) return false;
  return true;
}

// The point nearest to w on the plane of one constraint, the crease of two, or the corner of
// three.
Vec3 onOne(const Vec3& w, const Constraint& a) {
  return w + a.normal * (a.bound - dot(a.normal, w));
}

std::optional<Vec3> onTwo(const Vec3& w, const Constraint& a, const Constraint& b) {
  const float ab = dot(a.normal, b.normal);
  const float det = 1 - ab * ab;
  if (det < kDegenerate) return std::nullopt;
  const float ra = a.bound - dot(a.normal, w);
  const float rb = b.bound - dot(b.normal, w);
  const float ka = (ra - ab * rb) / det;
  const float kb = (rb - ab * ra) / det;
  return w + a.normal * ka + b.normal * kb;
}

std::optional<Vec3> onThree(const Constraint& a, const Constraint& b, const Constraint& c) {
  const Vec3 bc = cross(b.normal, c.normal);
  const float det = dot(a.normal, bc);
  if (std::abs(det) < kDegenerate) return std::nullopt;
  return (bc * a.bound + cross(c.normal, a.normal) * b.bound +
          cross(a.normal, b.normal) * c.bound) /
         det;
}

}  // namespace

bool isWalkable(const Vec3& normal, float slopeLimit) {
  return normal.y >= platform::portable::cos(slopeLimit * platform::kDegToRad) - kWalkableTolerance;
}

Vec3 solveSlide(const Vec3& wanted, std::span<const SlidePlane> planes, const SlideRule& rule) {
  std::array<SlidePlane, kMaxSlidePlanes> nearest{};
  const std::size_t n = std::min(planes.size(), nearest.size());
  std::partial_sort_copy(planes.begin(), planes.end(), nearest.begin(), nearest.begin() + n,
                         [](const SlidePlane& x, const SlidePlane& y) { return x.gap < y.gap; });
  std::array<Constraint, kMaxSlidePlanes> cs{};
  for (std::size_t i = 0; i < n; ++i) cs[i] = constraintFor(nearest[i], rule);
  const std::span<const Constraint> all(cs.data(), n);
  if (allows(all, wanted)) return wanted;

  // The allowed region is an intersection of half-spaces, so the nearest allowed motion lies
  // on the plane, crease or corner of the constraints it presses against: try each, keep the
  // nearest that breaks none.
  std::optional<Vec3> best;
  float bestDistance = 0;
  const auto consider = [&](const std::optional<Vec3>& d) {
    if (!d || !allows(all, *d)) return;
    const float dist = distance(*d, wanted);
    if (!best || dist < bestDistance) {
      best = d;
      bestDistance = dist;
    }
  };
  for (std::size_t i = 0; i < n; ++i) {
    consider(onOne(wanted, cs[i]));
    for (std::size_t j = i + 1; j < n; ++j) {
      consider(onTwo(wanted, cs[i], cs[j]));
      for (std::size_t k = j + 1; k < n; ++k) consider(onThree(cs[i], cs[j], cs[k]));
    }
  }
  return best.value_or(Vec3{});
}

}  // namespace kit
