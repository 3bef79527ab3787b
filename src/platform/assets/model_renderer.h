#pragma once
// "ModelRenderer": shows a model file where its object is ("models/crate.glb", a path inside
// the content folder), placed in the object's frame by `offset`, `rotation` and `scale`. It
// changes nothing the game does: collision stays with the object's colliders (a MeshCollider
// can take the model's triangles), and headless runs never read the file.
//
// A skinned model is posed by the nearest Animator on its object or above it: each state's
// `clip` names one of the model's animation clips, played over the state's length at the
// state's normalised time and cross-faded over the transition's duration.

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class ClassRegistry;
template <class T>
class ClassBuilder;

class ModelRenderer final : public Component {
 public:
  std::string model;
  Vec3 offset;
  Quat rotation;
  Vec3 scale = Vec3::one();
  Color tint = Color::white();  // multiplies the model's own colours
  bool castShadows = true;

  static void describe(ClassBuilder<ModelRenderer>& c);
  // A model is named by a plain path in the content folder ending in .glb or .gltf.
  static std::string check(const ModelRenderer& r);
};

void registerAssetClasses(ClassRegistry& registry);

}  // namespace platform
