/*
 * Turns a pointer position or ray into a handle hit, and then into a new position or rotation.
 * gizmoHandleAt projects the handles to window coordinates and picks the nearest within reach;
 * GizmoDrag::begin keeps the starting pose and the place grabbed on the axis or ring. Later calls
 * measure the new ray against that start, so no error builds up from frame to frame. Picking and
 * the angle measure share planeBasis.
 */
#include "front/play_mode/gizmo.h"

#include <cmath>

namespace front {

namespace {

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len2 = dx * dx + dy * dy;
  // Equal end points leave no length to divide by; t = 0 then measures to the point itself.
  float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::fmax(0.0f, std::fmin(1.0f, t));
  return std::hypot(p.x - (a.x + dx * t), p.y - (a.y + dy * t));
}

// Two directions across `axis`, the second a quarter turn from the first about the axis, as
// Quat::angleAxis turns.
void planeBasis(const Vec3& axis, Vec3& first, Vec3& second) {
  // A reference parallel to the axis would give a zero cross product, so a nearly vertical axis
  // takes forward instead of up.
  const Vec3 reference = std::fabs(axis.y) > 0.9f ? Vec3::forward() : Vec3::up();
  first = platform::normalized(platform::cross(axis, reference));
  second = Quat::angleAxis(90, axis) * first;
}

constexpr int kRingSteps = 48;

}  // namespace

Mat4 GizmoView::viewProjection() const {
  return Mat4::perspective(camera.verticalFov, height > 0 ? width / height : 1, camera.nearPlane,
                           camera.farPlane) *
         Mat4::view(camera.position, camera.rotation);
}

Vec3 gizmoAxis(int axis) {
  return axis == 0 ? Vec3::right() : axis == 1 ? Vec3::up() : Vec3::forward();
}

float gizmoLength(const GizmoView& view, const Vec3& origin) {
  const float depth =
      platform::dot(origin - view.camera.position, view.camera.rotation * Vec3::forward());
  // The world height seen at this depth, shared among the window's pixels. With a 60 degree field,
  // depth 10 and height 720 that is 2 * 10 * 0.577 / 720 = 0.016 a pixel, so 90 pixels make 1.44.
  // The near plane is the least depth, which keeps an origin behind the camera from giving a
  // negative length.
  const float perPixel = 2 * std::fmax(depth, view.camera.nearPlane) *
                         std::tan(view.camera.verticalFov * platform::kDegToRad * 0.5f) /
                         std::fmax(view.height, 1.0f);
  return kGizmoPixels * perPixel;
}

std::optional<int> gizmoHandleAt(GizmoMode mode, const GizmoView& view, const Vec3& origin,
                                 Vec2 pointer) {
  const Mat4 vp = view.viewProjection();
  const float length = gizmoLength(view, origin);
  std::optional<int> best;
  // Starting at the grab reach makes it the limit as well. On a tie the later axis wins, since the
  // test below is <=.
  float bestDistance = kGizmoGrabPixels;
  for (int axis = 0; axis < 3; ++axis) {
    float d = 1e9f;
    if (mode == GizmoMode::Move) {
      const auto a = toWindow(vp, origin, view.width, view.height);
      const auto b = toWindow(vp, origin + gizmoAxis(axis) * length, view.width, view.height);
      if (a && b) d = segmentDistance(pointer, *a, *b);
    } else {
      Vec3 first, second;
      planeBasis(gizmoAxis(axis), first, second);
      std::optional<Vec2> last;
      // The last step comes back to the first point and closes the ring. A point that does not
      // project clears `last`, so no chord is measured across the gap.
      for (int i = 0; i <= kRingSteps; ++i) {
        const float t = 2 * platform::kPi * static_cast<float>(i) / kRingSteps;
        const auto p = toWindow(vp, origin + (first * std::cos(t) + second * std::sin(t)) * length,
                                view.width, view.height);
        if (p && last) d = std::fmin(d, segmentDistance(pointer, *last, *p));
        last = p;
      }
    }
    if (d <= bestDistance) {
      bestDistance = d;
      best = axis;
    }
  }
  return best;
}

float snapTo(float value, float step) { return step > 0 ? std::round(value / step) * step : value; }

std::optional<float> closestOnAxis(const Vec3& origin, const Vec3& axis, const Ray& ray) {
  const Vec3 w = origin - ray.origin;
  const float b = platform::dot(axis, ray.direction);
  // The squared sine of the angle between ray and axis, which holds only while both directions
  // have unit length. Near 0 the division below would blow up.
  const float across = 1 - b * b;
  if (across < 1e-6f) return std::nullopt;
  return (b * platform::dot(ray.direction, w) - platform::dot(axis, w)) / across;
}

std::optional<float> angleAboutAxis(const Vec3& origin, const Vec3& axis, const Ray& ray) {
  const float toward = platform::dot(axis, ray.direction);
  if (std::fabs(toward) < 1e-6f) return std::nullopt;
  const float s = platform::dot(axis, origin - ray.origin) / toward;
  // The plane is met behind the ray's start.
  if (s < 0) return std::nullopt;
  const Vec3 v = ray.origin + ray.direction * s - origin;
  Vec3 first, second;
  planeBasis(axis, first, second);
  return std::atan2(platform::dot(v, second), platform::dot(v, first)) * platform::kRadToDeg;
}

std::optional<GizmoDrag> GizmoDrag::begin(GizmoMode mode, int axis, const Vec3& position,
                                          const Quat& rotation, const Ray& ray) {
  const Vec3 a = gizmoAxis(axis);
  const auto grabbed =
      mode == GizmoMode::Move ? closestOnAxis(position, a, ray) : angleAboutAxis(position, a, ray);
  if (!grabbed) return std::nullopt;
  GizmoDrag d;
  d.mode_ = mode;
  d.axis_ = axis;
  d.position_ = position;
  d.rotation_ = rotation;
  d.grabbed_ = *grabbed;
  return d;
}

Vec3 GizmoDrag::position(const Ray& ray, float grid) const {
  const Vec3 a = gizmoAxis(axis_);
  const auto t = closestOnAxis(position_, a, ray);
  if (!t) return position_;
  // Only the way moved since the grab counts, so the object does not jump to the pointer. Started
  // at x = 1.3 and grabbed at 0.5, a ray at 1.0 gives 1.8, which a grid of 0.5 snaps to 2.0.
  Vec3 p = position_ + a * (*t - grabbed_);
  float& along = axis_ == 0 ? p.x : axis_ == 1 ? p.y : p.z;
  along = snapTo(along, grid);
  return p;
}

Quat GizmoDrag::rotation(const Ray& ray, float stepDegrees) const {
  const Vec3 a = gizmoAxis(axis_);
  const auto angle = angleAboutAxis(position_, a, ray);
  if (!angle) return rotation_;
  // atan2 jumps at 180 degrees: from 170 to -170 the difference is -340, which remainder brings
  // back to 20. One drag therefore turns at most half a turn either way.
  float turned = std::remainder(*angle - grabbed_, 360.0f);
  turned = snapTo(turned, stepDegrees);
  return Quat::angleAxis(turned, a) * rotation_;
}

}  // namespace front
