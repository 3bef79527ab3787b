/*
 * Turns animation clips into the matrices that place a model's nodes and joints. A caller samples
 * a clip into a vector of node transforms, may blend two such vectors, then chains the local
 * transforms through their parents and combines the result with the inverse bind matrices.
 * Sampling finds the pair of keys around the time once per channel, then interpolates each
 * component from it. Nothing is kept between calls: results go into the caller's vectors, which
 * are resized where the function fills them whole.
 */
#include "platform/animation/pose.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The keys either side of `seconds` and how far between them it lies (0 to 1).
struct KeySpan {
  std::size_t a = 0, b = 0;
  float t = 0;
  float gap = 0;  // seconds between the keys
};

KeySpan spanAt(const std::vector<float>& times, float seconds) {
  KeySpan s;
  // Written as a negation so that a NaN time also lands on the first key. Here and past the last
  // key a equals b, which tells callers not to interpolate.
  if (times.empty() || !(seconds > times.front())) return s;
  if (seconds >= times.back()) {
    s.a = s.b = times.size() - 1;
    return s;
  }
  // Needs times in ascending order. The time is now strictly between the first and last key, so
  // the result is neither begin nor end and b - 1 is valid. With times 0, 0.5, 1 and 0.75 seconds:
  // b = 2, a = 1, gap = 0.5, t = 0.5.
  const auto next = std::upper_bound(times.begin(), times.end(), seconds);
  s.b = static_cast<std::size_t>(next - times.begin());
  s.a = s.b - 1;
  s.gap = times[s.b] - times[s.a];
  s.t = s.gap > 0 ? (seconds - times[s.a]) / s.gap : 0.0f;
  return s;
}

// Component `c` of key `k`'s value (the middle of the three spline entries).
float valueAt(const ClipChannel& ch, std::size_t k, std::size_t width, std::size_t c) {
  // A spline key stores in-tangent, value and out-tangent, each `width` floats. Key 2, component 1
  // of a vector is at 2 * 9 + 3 + 1 = 22; without a spline it is at 2 * 3 + 1 = 7.
  const std::size_t stride = ch.interpolation == Interpolation::CubicSpline ? 3 * width : width;
  const std::size_t offset = ch.interpolation == Interpolation::CubicSpline ? width : 0;
  const std::size_t i = k * stride + offset + c;
  return i < ch.values.size() ? ch.values[i] : 0.0f;
}

// The out-tangent of key k (`out` true) or its in-tangent, component c.
float tangentAt(const ClipChannel& ch, std::size_t k, std::size_t width, std::size_t c, bool out) {
  const std::size_t i = k * 3 * width + (out ? 2 * width : 0) + c;
  return i < ch.values.size() ? ch.values[i] : 0.0f;
}

// Component c of the channel at the span: step, linear or the cubic Hermite spline.
float component(const ClipChannel& ch, const KeySpan& s, std::size_t width, std::size_t c) {
  const float p0 = valueAt(ch, s.a, width, c);
  if (s.a == s.b || ch.interpolation == Interpolation::Step) return p0;
  const float p1 = valueAt(ch, s.b, width, c);
  if (ch.interpolation == Interpolation::Linear) return p0 + (p1 - p0) * s.t;
  const float t = s.t, t2 = t * t, t3 = t2 * t;
  // Tangents are slopes per second, while t runs from 0 to 1 across the span, so they are scaled
  // by its length in seconds.
  const float m0 = tangentAt(ch, s.a, width, c, true) * s.gap;
  const float m1 = tangentAt(ch, s.b, width, c, false) * s.gap;
  return (2 * t3 - 3 * t2 + 1) * p0 + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * p1 +
         (t3 - t2) * m1;
}

Vec3 lerpVec(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

}  // namespace

Mat4 toMatrix(const NodeTransform& t) { return Mat4::pose(t.translation, t.rotation, t.scale); }

Vec3 sampleVector(const ClipChannel& ch, float seconds) {
  const KeySpan s = spanAt(ch.times, seconds);
  return {component(ch, s, 3, 0), component(ch, s, 3, 1), component(ch, s, 3, 2)};
}

Quat sampleRotation(const ClipChannel& ch, float seconds) {
  const KeySpan s = spanAt(ch.times, seconds);
  const auto key = [&](std::size_t k) {
    return Quat{valueAt(ch, k, 4, 0), valueAt(ch, k, 4, 1), valueAt(ch, k, 4, 2),
                valueAt(ch, k, 4, 3)};
  };
  if (s.a == s.b || ch.interpolation == Interpolation::Step) return normalized(key(s.a));
  if (ch.interpolation == Interpolation::Linear) return slerpClamped(key(s.a), key(s.b), s.t);
  // The spline runs on the four components separately, which does not keep unit length, hence the
  // normalising.
  return normalized(Quat{component(ch, s, 4, 0), component(ch, s, 4, 1), component(ch, s, 4, 2),
                         component(ch, s, 4, 3)});
}

// Writes only what the clip animates, so `pose` must come in sized and filled, for instance with
// the rest pose; other nodes and paths keep their values.
void samplePose(const AnimationClip& clip, float seconds, std::vector<NodeTransform>& pose) {
  for (const ClipChannel& ch : clip.channels) {
    if (ch.node < 0 || static_cast<std::size_t>(ch.node) >= pose.size()) continue;
    NodeTransform& t = pose[static_cast<std::size_t>(ch.node)];
    switch (ch.path) {
      case ChannelPath::Translation:
        t.translation = sampleVector(ch, seconds);
        break;
      case ChannelPath::Rotation:
        t.rotation = sampleRotation(ch, seconds);
        break;
      case ChannelPath::Scale:
        t.scale = sampleVector(ch, seconds);
        break;
    }
  }
}

void blendPoses(const std::vector<NodeTransform>& from, const std::vector<NodeTransform>& to,
                float weight, std::vector<NodeTransform>& out) {
  const std::size_t n = std::min(from.size(), to.size());
  out.resize(n);
  const float w = clamp01(weight);
  for (std::size_t i = 0; i < n; ++i) {
    // Copies, so that `out` may be the same vector as `from` or `to`.
    const NodeTransform a = from[i], b = to[i];
    out[i] = {lerpVec(a.translation, b.translation, w), slerpClamped(a.rotation, b.rotation, w),
              lerpVec(a.scale, b.scale, w)};
  }
}

// Works in one pass, which relies on parents being listed before their children. A node without an
// entry in `parents` counts as a root.
void modelMatrices(const std::vector<int>& parents, const std::vector<NodeTransform>& local,
                   std::vector<Mat4>& out) {
  out.resize(local.size());
  for (std::size_t i = 0; i < local.size(); ++i) {
    const int p = i < parents.size() ? parents[i] : -1;
    const Mat4 own = toMatrix(local[i]);
    // A parent at or after the node would be read before it is made: treat it as a root.
    out[i] =
        p >= 0 && static_cast<std::size_t>(p) < i ? out[static_cast<std::size_t>(p)] * own : own;
  }
}

// `out` must not be the vector passed as `model`, which is still being read while `out` is
// written. A joint without an inverse bind matrix gets its node's model matrix unchanged.
void jointMatrices(const std::vector<int>& joints, const std::vector<Mat4>& inverseBind,
                   const std::vector<Mat4>& model, std::vector<Mat4>& out) {
  out.resize(joints.size());
  for (std::size_t j = 0; j < joints.size(); ++j) {
    const int n = joints[j];
    const Mat4 placed = n >= 0 && static_cast<std::size_t>(n) < model.size()
                            ? model[static_cast<std::size_t>(n)]
                            : Mat4{};
    out[j] = j < inverseBind.size() ? placed * inverseBind[j] : placed;
  }
}

float clipTimeAt(double normalised, bool loop, float duration) {
  if (!(duration > 0) || !(normalised > 0)) return 0;
  // With a duration of 2 seconds, 2.5 gives 1 second when looping and 2 seconds, the end, when
  // not. A looping clip at exactly 1 is back at 0.
  const double phase = loop ? normalised - std::floor(normalised) : std::min(normalised, 1.0);
  return static_cast<float>(phase * duration);
}

}  // namespace platform
