/*
 * Builds, combines, blends and measures rotations held as quaternions, and moves values toward
 * targets over time. Most of the rotation code expects unit quaternions. lookRotation makes three
 * perpendicular axes and lets fromBasis turn them into a quaternion, while eulerAngles undoes the
 * turn order of euler. Both smoothing functions take their factors from dampFactors, so a float
 * and a vector ease at the same rate.
 */
#include "platform/core/math.h"

#include <algorithm>

#include "platform/core/portable_math.h"

namespace platform {

Quat Quat::angleAxis(float degrees, const Vec3& axis) {
  const Vec3 n = normalized(axis);
  const float half = degrees * kDegToRad * 0.5f;
  const float s = portable::sin(half);
  return {n.x * s, n.y * s, n.z * s, portable::cos(half)};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
  // Applied about z first, then x, then y: q = qy * qx * qz.
  return angleAxis(yDeg, Vec3::up()) * angleAxis(xDeg, Vec3::right()) *
         angleAxis(zDeg, Vec3::forward());
}

// The product turns by b first and then by a, which is why euler writes its z turn last.
Quat operator*(const Quat& a, const Quat& b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Gives q * v * inverse(q) for a unit q with two cross products. A quarter turn about up, (0,
// 0.707, 0, 0.707), takes forward to right: t is (1.414, 0, 0), and (0, 0, 1) + (1, 0, 0) + (0, 0,
// -1) is (1, 0, 0).
Vec3 operator*(const Quat& q, const Vec3& v) {
  const Vec3 u{q.x, q.y, q.z};
  const Vec3 t = cross(u, v) * 2.0f;
  return v + t * q.w + cross(u, t);
}

Quat normalized(const Quat& q) {
  const float len = std::sqrt(dot(q, q));
  if (len < 1e-12f) return Quat::identity();
  return {q.x / len, q.y / len, q.z / len, q.w / len};
}

namespace {

// Rotation from an orthonormal basis given as its right, up and forward columns.
Quat fromBasis(const Vec3& r, const Vec3& u, const Vec3& f) {
  // Each branch divides by four times one component of the result, and the tests pick a component
  // that is well away from zero. A half turn about up has trace -1 and u.y as its largest diagonal
  // entry, so s is 4 and the result (0, 1, 0, 0).
  const float trace = r.x + u.y + f.z;
  Quat q;
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
  } else if (r.x > u.y && r.x > f.z) {
    const float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
    q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
  } else if (u.y > f.z) {
    const float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
    q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
  } else {
    const float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
    q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
  }
  return normalized(q);
}

}  // namespace

Quat Quat::lookRotation(const Vec3& forward, const Vec3& up) {
  const Vec3 f = normalized(forward);
  if (f == Vec3{}) return identity();
  Vec3 r = normalized(cross(up, f));
  if (r == Vec3{}) {
    // Looking straight along the up axis: any right axis perpendicular to it will do.
    r = normalized(cross(std::abs(f.y) < 0.9f ? Vec3::up() : Vec3::forward(), f));
  }
  // f and r are perpendicular unit vectors, so this needs no normalising. It replaces the given
  // up, which may lean toward f.
  const Vec3 u = cross(f, r);
  return fromBasis(r, u, f);
}

namespace {
float wrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  // A tiny negative remainder such as -0.000001 rounds to exactly 360 when 360 is added, and has
  // to read as 0.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}
}  // namespace

Vec3 Quat::eulerAngles() const {
  // Inverse of q = qy * qx * qz.
  const Quat q = normalized(*this);
  // Rounding can carry the sine slightly past 1, where asin would return NaN.
  const float sinX = std::clamp(2.0f * (q.w * q.x - q.y * q.z), -1.0f, 1.0f);
  float ex, ey, ez;
  // Within about a quarter degree of straight up or down, y and z turn about the same line, so
  // only their combination can be recovered: euler(90, 30, 10) reads back as (90, 20, 0).
  if (std::abs(sinX) > 0.99999f) {
    // Gimbal lock: fold the z turn into y.
    ex = std::copysign(90.0f, sinX);
    ey = portable::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) *
         kRadToDeg;
    ez = 0;
  } else {
    ex = portable::asin(sinX) * kRadToDeg;
    ey = portable::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) *
         kRadToDeg;
    ez = portable::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) *
         kRadToDeg;
  }
  return {wrapDegrees(ex), wrapDegrees(ey), wrapDegrees(ez)};
}

Quat slerpClamped(const Quat& a, const Quat& bIn, float t) {
  t = clamp01(t);
  Quat b = bIn;
  float c = dot(a, b);
  // A quaternion and its negative are the same rotation. Flipping b when the dot product is
  // negative makes the blend take the shorter way round.
  if (c < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    c = -c;
  }
  // Rotations less than about 3.6 degrees apart are blended linearly and renormalised, because the
  // sine divided by below approaches zero.
  if (c > 0.9995f) {
    return normalized(Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                           a.w + (b.w - a.w) * t});
  }
  const float theta = portable::acos(c);
  const float s = portable::sin(theta);
  const float wa = portable::sin((1 - t) * theta) / s;
  const float wb = portable::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float stepTowardNoOvershoot(float x, float target, float maxStep) {
  if (std::abs(target - x) <= maxStep) return target;
  return x + (target > x ? maxStep : -maxStep);
}

namespace {

// The smoothing's frame factors: w and e of the formula in math.h.
struct DampFactors {
  float omega, e;
};
DampFactors dampFactors(float smoothTime, float dt) {
  // Below this the step would divide by almost nothing.
  constexpr float kMinSmoothTime = 0.0001f;
  const float omega = 2.0f / std::max(smoothTime, kMinSmoothTime);
  const float k = omega * dt;
  // The fraction approximates exp(-k). A smooth time of 0.2 and a step of 0.02 give k = 0.2 and e
  // = 0.819. For k >= 0 it stays between 0 and 1, so a long frame cannot make the step grow.
  return {omega, 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k)};
}

}  // namespace

float smoothDampNoOvershoot(float x, float target, float& velocity, float smoothTime, float dt) {
  const auto [omega, e] = dampFactors(smoothTime, dt);
  const float c = x - target;
  const float u = (velocity + omega * c) * dt;
  float out = (x - c) + (c + u) * e;
  velocity = (velocity - omega * u) * e;
  // Tests for a pass from either side: from 0 toward 1, an out of 1.1 gives true == true; from 2
  // toward 1, an out of 0.9 gives false == false. Clearing the velocity keeps the next step from
  // carrying on past the target.
  if ((target - x > 0.0f) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}

Vec3 smoothDampNoOvershoot(const Vec3& x, const Vec3& target, Vec3& velocity, float smoothTime,
                           float dt) {
  const auto [omega, e] = dampFactors(smoothTime, dt);
  const Vec3 c = x - target;
  const Vec3 u = (velocity + c * omega) * dt;
  Vec3 out = (x - c) + (c + u) * e;
  velocity = (velocity - u * omega) * e;
  if (dot(target - x, out - target) > 0.0f) {
    out = target;
    velocity = Vec3{};
  }
  return out;
}

float clampAngleRemainder(float angleDegrees, float min, float max) {
  // The remainder keeps its sign, so with bounds of -80 and 80 an angle of 370 gives 10, while
  // -350 stays -350 and is clamped to -80.
  const float r = std::fmod(angleDegrees, 360.0f);
  if (r < min) return min;
  return r > max ? max : r;
}

float angleBetween(const Quat& a, const Quat& b) {
  // The absolute value treats q and -q as one rotation, and the cap keeps rounding from pushing
  // acos outside its domain. The doubling below is needed because quaternions hold half angles.
  const float c = std::min(std::abs(dot(normalized(a), normalized(b))), 1.0f);
  return 2.0f * portable::acos(c) * kRadToDeg;
}

float angleBetween(const Vec3& a, const Vec3& b) {
  const float d = length(a) * length(b);
  if (d < 1e-12f) return 0;
  return portable::acos(std::clamp(dot(a, b) / d, -1.0f, 1.0f)) * kRadToDeg;
}

}  // namespace platform
