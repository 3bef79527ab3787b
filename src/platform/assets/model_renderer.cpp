/*
 * Registers ModelRenderer with its fields and supplies the check that describe attaches to them.
 * The check looks only at the text of the path and never opens the file, so a well-formed path to
 * no file passes.
 */
#include "platform/assets/model_renderer.h"

#include "platform/assets/asset_path.h"
#include "platform/core/registry.h"

namespace platform {

namespace {

// The length is compared first, as the subtraction would wrap round for a string shorter than the
// tail.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void ModelRenderer::describe(ClassBuilder<ModelRenderer>& c) {
  c.field("model", &ModelRenderer::model)
      .uses(FieldUse::Model)
      .field("offset", &ModelRenderer::offset)
      .field("rotation", &ModelRenderer::rotation)
      .field("scale", &ModelRenderer::scale)
      .field("tint", &ModelRenderer::tint)
      .field("castShadows", &ModelRenderer::castShadows)
      .validate(&ModelRenderer::check);
}

std::string ModelRenderer::check(const ModelRenderer& r) {
  // An empty result means no complaint, so a renderer with no model set is accepted.
  if (r.model.empty()) return {};
  if (!assets::isSafeAssetPath(r.model))
    return "model \"" + r.model +
           "\" is not a plain path inside the content folder (names of letters, digits, spaces, "
           "'_', '-' and '.', separated by '/', without \"..\")";
  if (!endsWith(r.model, ".glb") && !endsWith(r.model, ".gltf"))
    return "model \"" + r.model + "\" is not a glTF file (.glb or .gltf)";
  return {};
}

void registerAssetClasses(ClassRegistry& registry) { registry.add<ModelRenderer>("ModelRenderer"); }

}  // namespace platform
