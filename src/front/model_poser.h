#pragma once
// The models a scene shows, posed for the frame, without a graphics library: each enabled
// ModelRenderer's model (from the content folder's asset library) placed where its object is,
// and a skinned one posed by the nearest Animator on its object or above it. Each state's
// `clip` is played over the state's length at its normalised time, a cross-fade blends the
// two states by how far it has come, and a character's CharacterHealth adds what no
// parameter says: the "hit" clip over the pose just after a blow, the "death" clip once it
// has died. A model without an animator plays its "idle" clip, if it has one, in game time.
//
// A model that cannot be shown (its file refused, or an animator state naming a clip the
// model lacks) gives nothing, so that its object is drawn as its colliders; the reason goes
// to the reporter once per component.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "front/view_math.h"
#include "platform/core/handle.h"

namespace platform {
class Engine;
class GameObject;
class ModelRenderer;
namespace assets {
struct Model;
}  // namespace assets
}  // namespace platform

namespace front {

struct ModelInstance {
  const platform::assets::Model* model = nullptr;
  Mat4 world;  // the model's frame in the world
  Color tint = Color::white();
  bool castShadows = true;
  // Every node's matrix in the model's frame, posed; and per skin, its joint matrices.
  std::vector<Mat4> nodes;
  std::vector<std::vector<Mat4>> skins;
  // The world box round the model's rest pose.
  Vec3 boundsMin, boundsMax;
};

// Poses `instance` as its model's "death" clip `since` seconds in (its last frame after the
// end), for a body whose object is gone (world_effects keeps it lying). False, and nothing
// changed, when the model has no such clip.
bool poseDeath(ModelInstance& instance, float since);

class ModelPoser {
 public:
  using Reporter = std::function<void(const std::string& line)>;
  void setReporter(Reporter r) { reporter_ = std::move(r); }

  // The renderer's model posed for this frame, or nullopt: draw the object's colliders.
  std::optional<ModelInstance> pose(const platform::Engine& engine, const platform::GameObject& o,
                                    const platform::ModelRenderer& r);

 private:
  bool bound(const platform::Engine& engine, const platform::GameObject& o,
             const platform::ModelRenderer& r, const platform::assets::Model& m);

  Reporter reporter_;
  // Whether each renderer's animator fits its model, by component and model file.
  std::map<std::pair<std::uint64_t, std::string>, bool> bindings_;
};

// The world box of a model box placed by `world`.
void worldBounds(const Mat4& world, const Vec3& lo, const Vec3& hi, Vec3& outLo, Vec3& outHi);

}  // namespace front
