#pragma once
// Vectors, quaternions and colours for scene transforms. Rotations follow the engines
// the game was written for: Euler angles in degrees, applied about z, then x, then y,
// in a left-handed frame where +z is forward, +y up and +x right.

#include <cmath>
#include <cstdint>

namespace platform {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
  Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
  Vec3& operator*=(float s) { return *this = *this * s; }
  constexpr bool operator==(const Vec3&) const = default;

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
};

constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }
constexpr float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scaled(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float length(const Vec3& v) { return std::sqrt(dot(v, v)); }
inline float distance(const Vec3& a, const Vec3& b) { return length(a - b); }
// A vector too short to have a direction normalises to zero rather than to NaN.
inline Vec3 normalized(const Vec3& v) {
  const float len = length(v);
  return len > 1e-5f ? v / len : Vec3{};
}
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Quat&) const = default;

  static constexpr Quat identity() { return {}; }
  static Quat angleAxis(float degrees, const Vec3& axis);
  // z first, then x, then y (all in degrees).
  static Quat euler(float xDeg, float yDeg, float zDeg);
  static Quat euler(const Vec3& deg) { return euler(deg.x, deg.y, deg.z); }
  // Rotation whose forward axis points along `forward` and whose up axis is as close to
  // `up` as the forward axis allows. A zero forward gives the identity.
  static Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3::up());

  // Euler angles in degrees, each in [0, 360), that euler() turns back into this rotation.
  Vec3 eulerAngles() const;
  Quat inverse() const { return {-x, -y, -z, w}; }
};

Quat operator*(const Quat& a, const Quat& b);
Vec3 operator*(const Quat& q, const Vec3& v);
inline float dot(const Quat& a, const Quat& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
Quat normalized(const Quat& q);
// Spherical interpolation along the shorter arc, t clamped to [0, 1]: "turn a toward b by t".
Quat slerpClamped(const Quat& a, const Quat& b, float t);
// Angle in degrees between two rotations.
float angleBetween(const Quat& a, const Quat& b);
// Unsigned angle in degrees between two directions.
float angleBetween(const Vec3& a, const Vec3& b);

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// Screen rectangle in pixels, origin at the top left.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const Rect&) const = default;
  constexpr bool contains(float px, float py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
};

struct Vec2 {
  float x = 0, y = 0;
  constexpr bool operator==(const Vec2&) const = default;
};

inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// ---- moving a value toward a target, frame by frame ----
// Each names how it is limited. They are the formulas the game's feel was tuned with, so
// they are written out exactly, in 32-bit floats.

// "Ease a toward b by t": linear interpolation with t clamped to [0, 1], so a factor that
// grows with the frame time never carries the value past b.
inline float lerpClamped(float a, float b, float t) { return a + (b - a) * clamp01(t); }

// "Step x toward target by at most maxStep" (maxStep >= 0): lands on the target once it is
// within reach, never passes it.
float stepTowardNoOvershoot(float x, float target, float maxStep);

// Critically damped smoothing of x toward target over dt, with no speed limit. `velocity`
// is the smoothed value's own state, kept by the caller between frames. With T the smooth
// time floored to 0.0001, w = 2 / T, k = w dt, e = 1 / (1 + k + 0.48 k^2 + 0.235 k^3),
// c = x - target and u = (velocity + w c) dt, the result is (x - c) + (c + u) e and the new
// velocity (velocity - w u) e. A result that would pass the target lands on it with velocity
// 0. A smooth time of 0 therefore comes within about 3e-5 of the target in one 0.02 s step
// (not exactly onto it).
float smoothDampNoOvershoot(float x, float target, float& velocity, float smoothTime, float dt);
// The same per component with one shared velocity vector; "passing" is judged on the
// whole vector: the result lies beyond the target along the way from x to it.
Vec3 smoothDampNoOvershoot(const Vec3& x, const Vec3& target, Vec3& velocity, float smoothTime,
                           float dt);

// An angle in degrees reduced by the floating-point remainder of a division by 360 (its sign
// is the angle's, so -360 < r < 360; no wrapping into a fixed range), then clamped to
// [min, max] (min wins if the bounds cross).
float clampAngleRemainder(float angleDegrees, float min, float max);

}  // namespace platform
