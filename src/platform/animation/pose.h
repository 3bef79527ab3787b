#pragma once
// A skeleton's pose from animation clips, as pure functions over plain data: a clip's
// channels sampled at a time, two poses blended for a cross-fade, local transforms composed
// down the node hierarchy, and the joint matrices a skinned mesh is drawn with.
//
// Nodes are numbered so that a parent comes before its children (the model loader orders
// them so), which lets the hierarchy be composed in one pass. Every transform is in the
// engine's frame (left-handed, y up, z forward).

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/mat4.h"
#include "platform/core/math.h"

namespace platform {

struct NodeTransform {
  Vec3 translation;
  Quat rotation;
  Vec3 scale = Vec3::one();
  constexpr bool operator==(const NodeTransform&) const = default;
};

Mat4 toMatrix(const NodeTransform& t);

enum class ChannelPath { Translation, Rotation, Scale };
enum class Interpolation { Step, Linear, CubicSpline };

// One animated property of one node. `times` ascend; `values` hold, per key, the value
// (3 floats for translation and scale, 4 for a rotation's x, y, z, w); a cubic spline holds
// in-tangent, value and out-tangent per key.
struct ClipChannel {
  int node = -1;
  ChannelPath path = ChannelPath::Translation;
  Interpolation interpolation = Interpolation::Linear;
  std::vector<float> times;
  std::vector<float> values;
};

struct AnimationClip {
  std::string name;
  float duration = 0;  // seconds: the last key of any channel
  std::vector<ClipChannel> channels;
};

// The channel's value at `seconds`: before the first key the first value, after the last the
// last. Linear rotations take the shorter arc; spline rotations are normalised.
Vec3 sampleVector(const ClipChannel& channel, float seconds);
Quat sampleRotation(const ClipChannel& channel, float seconds);

// Writes every channel of `clip` at `seconds` into `pose` (one transform per node, holding
// the rest pose where the clip does not animate). Channels of nodes outside the pose are
// skipped.
void samplePose(const AnimationClip& clip, float seconds, std::vector<NodeTransform>& pose);

// `from` and `to` mixed by `weight` (0: all `from`, 1: all `to`): translations and scales
// linearly, rotations along the shorter arc. `out` may be either input.
void blendPoses(const std::vector<NodeTransform>& from, const std::vector<NodeTransform>& to,
                float weight, std::vector<NodeTransform>& out);

// Each node's transform in the model's frame: its parent's times its own. `parents[i]` is -1
// for a root and otherwise below i.
void modelMatrices(const std::vector<int>& parents, const std::vector<NodeTransform>& local,
                   std::vector<Mat4>& out);

// The matrix per joint that moves a vertex from its bind place to the posed skeleton's,
// in the model's frame: the joint node's model matrix times its inverse bind matrix.
void jointMatrices(const std::vector<int>& joints, const std::vector<Mat4>& inverseBind,
                   const std::vector<Mat4>& model, std::vector<Mat4>& out);

// Where in a clip of `duration` seconds a state stands at normalised time `normalised`
// (1 per pass of the state): a looping state wraps, any other holds its last pose. The clip
// is laid over the state's length, so a state longer or shorter than its clip stretches it.
float clipTimeAt(double normalised, bool loop, float duration);

}  // namespace platform
