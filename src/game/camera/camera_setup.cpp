// Set-up: the controller finds the player's kit roles once, before its first frame, and
// each frame step checks that they are all still there.

#include "game/camera/camera_control.h"
#include "game/camera/camera_internal.h"
#include "kit/origin_shifter.h"
#include "platform/animation/animator.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"

namespace game {

namespace {

// A null object and an absent component both give an empty reference, so start() can chain lookups
// without testing each one.
template <class T>
platform::Ref<T> componentOf(const platform::GameObject* object) {
  T* c = object ? object->getComponent<T>() : nullptr;
  return c ? platform::Ref<T>(c->ref()) : platform::Ref<T>();
}

}  // namespace

// Finds the references that resolveParts later checks each frame. Nothing is reported here when a
// role is absent; the frame step just doesn't run.
void CameraControl::start() {
  using platform::GameObject;
  myTransform = object();
  GameObject* player = playerObj.get();
  playerObjTransform = player ? player->ref() : platform::ObjectRef();
  GameObject* camera = platform::mainCamera(engine());
  mainCameraTransform = camera ? camera->ref() : platform::ObjectRef();

  playerVitals = componentOf<kit::PlayerVitals>(player);
  // Has to come before weaponObj is read for the sway and arsenal lookups below. Without vitals
  // the level data's weapon stays.
  if (const kit::PlayerVitals* vitals = playerVitals.get()) weaponObj = vitals->weaponObj;

  GameObject* parent = gameObject().parent();
  GameObject* weapon = weaponObj.get();
  lookController = componentOf<kit::LookController>(parent);
  weaponSway = componentOf<kit::WeaponSway>(weapon);
  playerMotor = componentOf<kit::PlayerMotor>(player);
  aimBob = componentOf<kit::AimBob>(player);
  viewAnimValues = componentOf<kit::ViewAnimValues>(parent);
  playerArsenal = componentOf<kit::PlayerArsenal>(weapon);
  InputComponent = componentOf<kit::InputState>(player);
  originShifter = componentOf<kit::OriginShifter>(player);
  animController = componentOf<platform::Animator>(&gameObject());

  // Starts at the full offset, so the first third-person view doesn't ease in from zero.
  offsetAmt = offset;
  currentDistance = 0;
  zoomDistance = 0;
  // Takes the starting mode as already logged: a level that begins in third person writes no line
  // until the mode changes.
  loggedThirdPerson_ = thirdPersonActive;
}

// originShifter, animController and weaponState are left out of the check, so their absence
// doesn't stop the frame step.
std::optional<CameraParts> resolveParts(const CameraControl& c) {
  platform::GameObject* self = c.myTransform.get();
  platform::GameObject* camera = c.mainCameraTransform.get();
  platform::GameObject* rig = camera ? camera->parent() : nullptr;
  platform::GameObject* player = c.playerObjTransform.get();
  kit::PlayerMotor* motor = c.playerMotor.get();
  kit::AimBob* bob = c.aimBob.get();
  kit::LookController* look = c.lookController.get();
  kit::PlayerVitals* vitals = c.playerVitals.get();
  kit::InputState* input = c.InputComponent.get();
  kit::WeaponSway* sway = c.weaponSway.get();
  kit::ViewAnimValues* anim = c.viewAnimValues.get();
  kit::PlayerArsenal* arsenal = c.playerArsenal.get();
  // The camera needs no test of its own: rig is null whenever camera is, so passing the rig test
  // means both exist before they are dereferenced.
  if (!self || !rig || !player || !motor || !bob || !look || !vitals || !input || !sway || !anim ||
      !arsenal)
    return std::nullopt;
  return CameraParts{*self, *camera, *rig,   *player, *motor, *bob,
                     *look, *vitals, *input, *sway,   *anim,  *arsenal};
}

}  // namespace game
