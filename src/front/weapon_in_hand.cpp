/*
 * Poses the held weapon's model for this frame and adds its parts to the draw list.
 * addWeaponInHand() goes from the player to the vitals, the holder object and the current weapon,
 * giving up at the first one absent, then looks up a model by name. It sums the motions of shot,
 * reload, switch and swing into one offset and turn, and applies these to the parts and the muzzle
 * alike. The motions are worked out afresh from `now` and the kit's timestamps, so nothing is kept
 * between frames.
 */
#include "front/weapon_in_hand.h"

#include <algorithm>
#include <cmath>

#include "kit/body_model.h"
#include "kit/player_arsenal.h"
#include "kit/player_vitals.h"
#include "kit/weapon_state.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace front {

namespace {

// One part of a model, in the hand's frame (metres; x right, y up, z along the barrel).
struct Part {
  Shape shape;
  Vec3 at, size;
  Color color;
  float pitch = 0;  // degrees about x: a grip's rake
};

constexpr Color kSteel{0.34f, 0.35f, 0.38f, 1};
constexpr Color kGrip{0.20f, 0.18f, 0.16f, 1};
constexpr Color kBlade{0.78f, 0.80f, 0.84f, 1};
constexpr Color kStock{0.36f, 0.24f, 0.14f, 1};

// `muzzle` is in the same hand frame as the parts, so it has to be moved along with them when a
// barrel changes length.
struct Model {
  const char* name;
  std::vector<Part> parts;
  Vec3 muzzle;
};

// Built on first use and kept for the whole run, which is why modelNamed() can return pointers
// into it.
const std::vector<Model>& models() {
  static const std::vector<Model> all = {
      {"pistol",
       {{Shape::Cube, {0, 0, 0.02f}, {0.045f, 0.05f, 0.20f}, kSteel},
        {Shape::Cube, {0, -0.065f, -0.045f}, {0.038f, 0.11f, 0.05f}, kGrip, -14},
        {Shape::Cube, {0, -0.03f, 0.0f}, {0.012f, 0.03f, 0.05f}, kGrip}},
       {0, 0.008f, 0.125f}},
      {"rifle",
       {{Shape::Cube, {0, 0, 0.04f}, {0.05f, 0.075f, 0.42f}, kSteel},
        {Shape::Cube, {0, 0.005f, 0.34f}, {0.022f, 0.022f, 0.26f}, kSteel},
        {Shape::Cube, {0, -0.015f, -0.28f}, {0.042f, 0.09f, 0.22f}, kStock},
        {Shape::Cube, {0, -0.09f, 0.10f}, {0.03f, 0.12f, 0.055f}, kGrip, 10},
        {Shape::Cube, {0, -0.08f, -0.07f}, {0.032f, 0.09f, 0.045f}, kGrip, -16}},
       {0, 0.005f, 0.48f}},
      {"knife",
       {{Shape::Cube, {0, 0, 0.12f}, {0.006f, 0.032f, 0.19f}, kBlade},
        {Shape::Cube, {0, -0.004f, -0.02f}, {0.026f, 0.032f, 0.10f}, kGrip},
        {Shape::Cube, {0, 0, 0.03f}, {0.05f, 0.012f, 0.012f}, kSteel}},
       {0, 0, 0.2f}},
  };
  return all;
}

// Compares the text exactly, case included; null when there is no match.
const Model* modelNamed(const std::string& name) {
  for (const Model& m : models())
    if (name == m.name) return &m;
  return nullptr;
}

// Where the hand holds the weapon in the weapon object's frame: low on the right, and in
// the middle under the eye while aiming down the sights.
constexpr Vec3 kHand{0.2f, -0.19f, 0.62f};
constexpr Vec3 kSights{0, -0.105f, 0.72f};

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

bool knownViewModel(const std::string& name) { return modelNamed(name) != nullptr; }

// `warn` must hold a callable, as it is called without a check.
WeaponInHand addWeaponInHand(DrawList& list, const platform::Engine& engine, const Camera& camera,
                             float now, const std::function<void(const std::string&)>& warn) {
  WeaponInHand out;
  const platform::GameObject* player = findPlayer(engine);
  const auto* vitals = player ? player->getComponent<kit::PlayerVitals>() : nullptr;
  if (!vitals || vitals->dead) return out;
  const platform::GameObject* holder = vitals->weaponObj.get();
  const auto* arsenal = holder ? holder->getComponent<kit::PlayerArsenal>() : nullptr;
  const kit::WeaponState* weapon = arsenal ? arsenal->current.get() : nullptr;
  if (!weapon || !holder->activeInHierarchy()) return out;
  // First person only: the view at the weapon, the body hidden.
  const auto* body = player->getComponentInChildren<kit::BodyModel>();
  // A player without a body model passes the first test, leaving the half metre between camera and
  // weapon object to decide.
  if ((body && body->visible) || platform::distance(camera.position, holder->position()) > 0.5f)
    return out;
  const Model* model = modelNamed(weapon->viewModel);
  if (!model) {
    warn(weapon->gameObject().path() + ": " +
         (weapon->viewModel.empty()
              ? std::string("the weapon has no viewModel: nothing is shown in hand")
              : "no view model \"" + weapon->viewModel +
                    "\" (pistol, rifle, knife): nothing is shown in hand"));
    return out;
  }

  // The hand's pose on top of the weapon object's: recoil, reload, switch and swing.
  Vec3 hand = vitals->zoomed ? kSights : kHand;
  float pitch = 0, yaw = 0, roll = 0;
  const float sinceShot = now - weapon->lastShotTime;
  // The lower bound ignores a shot stamped later than `now`. Melee weapons have no kick.
  if (!weapon->melee && sinceShot >= 0 && sinceShot < 0.16f) {
    // Squared, so the kick is strongest at the shot and eases out. After 0.08 s k is 0.25; a
    // recoilPitch of 3 gives strength 2, so the hand sits 0.0225 m back and pitched by -3.5
    // degrees.
    const float k = (1 - sinceShot / 0.16f) * (1 - sinceShot / 0.16f);
    const float strength = std::clamp(weapon->recoilPitch / 1.5f, 0.3f, 3.0f);
    hand.z -= 0.045f * k * strength;
    pitch -= 7 * k * strength;
  }
  if (weapon->reloading && weapon->reloadTime > 0) {
    // Progress is counted back from the end time and clamped, so a reload still flagged past its
    // end stays at 1.
    const float p = clamp01(1 - (weapon->reloadEndTime - now) / weapon->reloadTime);
    // Zero at both ends and 1 halfway, so the weapon leaves its rest pose and returns to it
    // without a jump. A 2 s reload with 1 s left is at the full 0.10 m dip.
    const float dip = std::sin(p * platform::kPi);
    hand.y -= 0.10f * dip;
    roll += 28 * dip;
    pitch += 12 * dip;
  }
  // Starts 0.22 m low and rises evenly to rest at `readyTime`; the test for a positive time also
  // guards the division.
  const float sinceSwitch = now - arsenal->switchTime;
  if (weapon->readyTime > 0 && sinceSwitch >= 0 && sinceSwitch < weapon->readyTime)
    hand.y -= 0.22f * (1 - sinceSwitch / weapon->readyTime);
  if (weapon->melee) {
    // The sweep outlasts the swing delay by 0.15 s and takes at least 0.3 s.
    const float length = std::max(weapon->meleeSwingDelay, 0.15f) + 0.15f;
    const float t = now - weapon->swingStartTime;
    if (t >= 0 && t < length) {
      const float p = t / length;
      // Yaw runs evenly from 70 to -70 degrees, crossing zero halfway, where the sideways shift
      // peaks at 0.12 m.
      yaw += 70 - 140 * p;
      hand.x -= 0.12f * std::sin(p * platform::kPi);
    }
  }
  // The rightmost turn acts first: roll about the barrel, then pitch, then yaw.
  const Quat handTurn = Quat::angleAxis(yaw, Vec3::up()) * Quat::angleAxis(pitch, Vec3::right()) *
                        Quat::angleAxis(roll, Vec3::forward());
  const Quat frame = holder->rotation();
  const Vec3 origin = holder->position();
  // A point is turned about the hand, shifted by the hand's offset, and only then taken into the
  // weapon object's frame. Adding `hand` before the turn would swing the weapon round the object's
  // origin instead.
  const auto world = [&](const Vec3& local) { return origin + frame * (hand + handTurn * local); };
  for (const Part& p : model->parts) {
    // A part's own pitch enters its orientation but not its position, so it tilts about its own
    // centre.
    const Quat turn = frame * handTurn * Quat::angleAxis(p.pitch, Vec3::right());
    list.inHand.push_back({p.shape, Mat4::pose(world(p.at), turn, p.size), p.color});
  }
  out.shown = true;
  // Goes through the same pose as the parts, so it stays at the drawn barrel's end during recoil
  // or a reload.
  out.muzzle = world(model->muzzle);
  return out;
}

}  // namespace front
