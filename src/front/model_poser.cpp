/*
 * Works out where a model stands and how its nodes and skins are posed, as plain matrices with no
 * drawing. ModelPoser::pose() looks the model up, has bound() check the animator's clips, places
 * the model in the world, picks one base pose, blends a flinch over it and turns the result into
 * matrices. bound() remembers its verdict in bindings_, which is also what keeps a failure from
 * being reported each frame. poseDeath() repeats only the last part on an instance made earlier,
 * leaving its world matrix and bounds as they were.
 */
#include "front/model_poser.h"

#include <algorithm>
#include <cmath>

#include "kit/character_health.h"
#include "platform/animation/animator.h"
#include "platform/animation/pose.h"
#include "platform/assets/asset_library.h"
#include "platform/assets/model.h"
#include "platform/assets/model_renderer.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace front {

namespace {

using platform::AnimationClip;
using platform::NodeTransform;

// The pose of one animator state at its normalised time, over the rest pose.
void statePose(const platform::assets::Model& m, const platform::AnimatorStateDef* state,
               double normalised, std::vector<NodeTransform>& out) {
  // Set before the early returns, so that a null state, or one without a clip, gives the rest pose
  // and not what out held before.
  out = m.restPose();
  if (!state || state->clip.empty()) return;
  if (const AnimationClip* clip = m.clip(state->clip))
    platform::samplePose(*clip, platform::clipTimeAt(normalised, state->loop, clip->duration), out);
}

}  // namespace

// Takes the box round all eight corners, since a rotation can make any of them the outermost. The
// bits of k pick the corner: k = 5 gives hi.x, lo.y, hi.z. The outputs are written while lo and hi
// are still being read, so they must be separate objects.
void worldBounds(const Mat4& world, const Vec3& lo, const Vec3& hi, Vec3& outLo, Vec3& outHi) {
  bool first = true;
  for (int k = 0; k < 8; ++k) {
    const Vec3 corner{k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z};
    const Vec3 w = world.transformPoint(corner);
    if (first) {
      outLo = outHi = w;
      first = false;
      continue;
    }
    outLo = {std::min(outLo.x, w.x), std::min(outLo.y, w.y), std::min(outLo.z, w.z)};
    outHi = {std::max(outHi.x, w.x), std::max(outHi.y, w.y), std::max(outHi.z, w.z)};
  }
}

bool ModelPoser::bound(const platform::Engine&, const platform::GameObject& o,
                       const platform::ModelRenderer& r, const platform::assets::Model& m) {
  // The generation sets apart components that use the same index in turn, and the model name makes
  // a renderer that changes its model be checked again.
  const auto key =
      std::pair{(std::uint64_t{r.ref().index()} << 32) | r.ref().generation(), r.model};
  // The verdict stands for this key from then on: animator states changed later are not checked
  // again.
  if (auto it = bindings_.find(key); it != bindings_.end()) return it->second;
  bool ok = true;
  if (const auto* animator = o.getComponentInParent<platform::Animator>()) {
    for (const platform::AnimatorStateDef& s : animator->states) {
      // A state without a clip is allowed; statePose() shows it as the rest pose.
      if (s.clip.empty() || m.clip(s.clip)) continue;
      ok = false;
      if (reporter_)
        reporter_(r.model + ": the Animator of " + animator->gameObject().path() +
                  " plays clip \"" + s.clip + "\" (state '" + s.name +
                  "'), which the model lacks; " + o.path() + " is drawn as its colliders");
      break;
    }
  }
  bindings_.emplace(key, ok);
  return ok;
}

std::optional<ModelInstance> ModelPoser::pose(const platform::Engine& engine,
                                              const platform::GameObject& o,
                                              const platform::ModelRenderer& r) {
  if (r.model.empty() || !r.enabled()) return std::nullopt;
  platform::SceneSource* source = engine.sceneSource();
  platform::assets::AssetLibrary* library = source ? source->assetLibrary() : nullptr;
  const platform::assets::Model* m = library ? library->model(r.model) : nullptr;
  if (!m || !bound(engine, o, r, *m)) return std::nullopt;

  ModelInstance out;
  out.model = m;
  // The renderer's own offset, rotation and scale apply inside the object's frame, so they move
  // with the object.
  out.world = Mat4::pose(o.position(), o.rotation(), o.lossyScale()) *
              Mat4::pose(r.offset, r.rotation, r.scale);
  out.tint = r.tint;
  out.castShadows = r.castShadows;
  worldBounds(out.world, m->boundsMin, m->boundsMax, out.boundsMin, out.boundsMax);

  std::vector<NodeTransform> pose = m->restPose();
  if (!m->clips.empty()) {
    const auto now = static_cast<float>(engine.time().time);
    const auto* animator = o.getComponentInParent<platform::Animator>();
    const auto* health = o.getComponentInParent<kit::CharacterHealth>();
    const AnimationClip* death = m->clip("death");
    // Death comes before the animator, and runs from the last blow: hit at 10.0 s with a 1.5 s
    // clip, the pose at 10.4 is 0.4 s in, and from 11.5 on it stays at the end. A dead character
    // whose model has no such clip goes on to the animator or idle branch.
    if (health && health->isDead() && death) {
      pose = m->restPose();
      platform::samplePose(*death, std::clamp(now - health->lastDamageTime, 0.0f, death->duration),
                           pose);
    } else if (animator) {
      const platform::AnimatorPlayback p = animator->playback();
      statePose(*m, p.state, p.normalised, pose);
      if (p.next) {
        std::vector<NodeTransform> next;
        statePose(*m, p.next, p.nextNormalised, next);
        platform::blendPoses(pose, next, p.nextWeight, pose);
      }
    } else if (const AnimationClip* idle = m->clip("idle"); idle && idle->duration > 0) {
      platform::samplePose(*idle, std::fmod(now, idle->duration), pose);
    }
    // A flinch over whatever it was doing, strongest half-way through the clip.
    const AnimationClip* hit = m->clip("hit");
    if (health && !health->isDead() && hit && hit->duration > 0) {
      const float since = now - health->lastDamageTime;
      // A blow timed later than now would give a negative weight below.
      if (since >= 0 && since < hit->duration) {
        std::vector<NodeTransform> flinch = m->restPose();
        platform::samplePose(*hit, since, flinch);
        // The sine goes from 0 up to 1 and back, so the flinch neither starts nor ends with a
        // jump: in a 0.4 s clip the weight is about 0.71 at 0.1 s and 1 at 0.2 s.
        platform::blendPoses(pose, flinch, std::sin(platform::kPi * since / hit->duration), pose);
      }
    }
  }
  // Runs for models without clips too, on the rest pose. The node matrices must come first, as the
  // joint matrices are made from them.
  platform::modelMatrices(m->parents(), pose, out.nodes);
  out.skins.resize(m->skins.size());
  for (std::size_t s = 0; s < m->skins.size(); ++s)
    platform::jointMatrices(m->skins[s].joints, m->skins[s].inverseBind, out.nodes, out.skins[s]);
  return out;
}

// The clip is looked up before anything is written, which is what leaves the instance untouched on
// false. The instance's model pointer must still be valid, however long the body lies.
bool poseDeath(ModelInstance& instance, float since) {
  const platform::assets::Model* m = instance.model;
  const AnimationClip* death = m ? m->clip("death") : nullptr;
  if (!death) return false;
  std::vector<NodeTransform> pose = m->restPose();
  platform::samplePose(*death, std::clamp(since, 0.0f, death->duration), pose);
  platform::modelMatrices(m->parents(), pose, instance.nodes);
  instance.skins.resize(m->skins.size());
  for (std::size_t s = 0; s < m->skins.size(); ++s)
    platform::jointMatrices(m->skins[s].joints, m->skins[s].inverseBind, instance.nodes,
                            instance.skins[s]);
  return true;
}

}  // namespace front
