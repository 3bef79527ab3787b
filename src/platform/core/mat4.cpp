/*
 * Builds model, camera and projection matrices from vectors and quaternions, and multiplies them
 * with each other and with points. The builders start from the identity that a Mat4 holds by
 * default and write only the entries that differ. Vectors are columns, so a chain reads from right
 * to left: perspective * view * pose takes a local point to clip space. The divide by w is left to
 * whoever takes apply's four numbers.
 */
#include "platform/core/mat4.h"

#include <cmath>

#include "platform/core/portable_math.h"

namespace platform {

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[i][k] * o.m[k][j];
      r.m[i][j] = s;
    }
  return r;
}

void Mat4::apply(const Vec3& v, float out[4]) const {
  for (int i = 0; i < 4; ++i) out[i] = m[i][0] * v.x + m[i][1] * v.y + m[i][2] * v.z + m[i][3];
}

Vec3 Mat4::transformPoint(const Vec3& v) const {
  float out[4];
  apply(v, out);
  return {out[0], out[1], out[2]};
}

Vec3 Mat4::transformVector(const Vec3& v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
          m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Mat4 Mat4::view(const Vec3& eye, const Quat& rotation) {
  // The rows are the camera's axes in world space, so that a world point's coordinates along
  // them are its camera-space coordinates.
  const Vec3 axes[3] = {rotation * Vec3::right(), rotation * Vec3::up(),
                        rotation * Vec3::forward()};
  Mat4 r;
  for (int i = 0; i < 3; ++i) {
    r.m[i][0] = axes[i].x;
    r.m[i][1] = axes[i].y;
    r.m[i][2] = axes[i].z;
    // Moves the eye to the origin. With no rotation and the eye at (0, 0, -10) the z entry is 10,
    // so the world origin lies 10 ahead.
    r.m[i][3] = -dot(axes[i], eye);
  }
  return r;
}

Mat4 Mat4::perspective(float verticalFovDegrees, float aspect, float nearPlane, float farPlane) {
  const float f = 1.0f / platform::portable::tan(verticalFovDegrees * kDegToRad * 0.5f);
  Mat4 r;
  r.m[0][0] = f / aspect;
  r.m[1][1] = f;
  // Chosen so that the divide by w = z gives -1 and 1 at the planes. Near 1 and far 3 make these
  // two entries 2 and -3: z = 1 gives -1 / 1, z = 3 gives 3 / 3. Equal planes would divide by
  // zero.
  r.m[2][2] = (farPlane + nearPlane) / (farPlane - nearPlane);
  r.m[2][3] = -2 * farPlane * nearPlane / (farPlane - nearPlane);
  r.m[3][2] = 1;  // w is the distance along the view: the engine looks down +z
  r.m[3][3] = 0;
  return r;
}

Mat4 Mat4::orthographic(float halfWidth, float halfHeight, float nearPlane, float farPlane) {
  Mat4 r;
  r.m[0][0] = 1 / halfWidth;
  r.m[1][1] = 1 / halfHeight;
  r.m[2][2] = 2 / (farPlane - nearPlane);
  r.m[2][3] = -(farPlane + nearPlane) / (farPlane - nearPlane);
  return r;
}

Mat4 Mat4::pose(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  // Scaling each axis after turning it equals scaling the local point before the rotation, so
  // scale stays along the object's own axes.
  const Vec3 axes[3] = {rotation * Vec3::right() * scale.x, rotation * Vec3::up() * scale.y,
                        rotation * Vec3::forward() * scale.z};
  Mat4 r;
  // Column j is where the local axis j goes.
  for (int j = 0; j < 3; ++j) {
    r.m[0][j] = axes[j].x;
    r.m[1][j] = axes[j].y;
    r.m[2][j] = axes[j].z;
  }
  r.m[0][3] = position.x;
  r.m[1][3] = position.y;
  r.m[2][3] = position.z;
  return r;
}

}  // namespace platform
