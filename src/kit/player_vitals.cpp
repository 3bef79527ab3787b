/*
 * Each frame turns the player's input into an aiming flag, a use and an order. Use and order start
 * from the same view ray: use asks inReach() for the first hit that counts and runs the operation
 * on what it gets back, while order only needs a point and passes it to the NPC directory. Death
 * sets `dead`, after which update() leaves before it touches the input, so whatever died() wrote
 * last stays as it is.
 */
#include "kit/player_vitals.h"

#include "kit/input_state.h"
#include "kit/kit_support.h"
#include "kit/npc_directory.h"
#include "kit/player_arsenal.h"
#include "kit/player_motor.h"
#include "kit/weapon_state.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_system.h"

namespace kit {

namespace {

constexpr const char* kUseOperation = "OnUse";

// Runs "OnUse" on every enabled component of the object that has it; how many ran.
int runUse(platform::GameObject& o) {
  // An operation may destroy the object or change its component list, so each pass resolves the
  // handle and reads the size again; a kept reference or iterator could dangle.
  int ran = 0;
  const platform::ObjectRef self = o.ref();
  for (std::size_t i = 0; platform::GameObject* live = self.get(); ++i) {
    if (i >= live->components().size()) break;
    platform::Component& c = *live->components()[i];
    const platform::ClassInfo* info = c.classInfo();
    const platform::OpInfo* op = info ? info->op(kUseOperation) : nullptr;
    // The call below passes an empty value, so an operation that expects parameters is skipped.
    if (!op || !op->params.empty() || !c.isActiveAndEnabled()) continue;
    op->invoke(c, platform::Value());
    ++ran;
  }
  return ran;
}

// Only asks and runs nothing, so inReach() can be called at any time without setting off a use.
bool usable(const platform::GameObject& o) {
  for (const auto& c : o.components()) {
    const platform::ClassInfo* info = c->classInfo();
    if (info && info->op(kUseOperation) && c->isActiveAndEnabled()) return true;
  }
  return false;
}

}  // namespace

void PlayerVitals::describe(platform::ClassBuilder<PlayerVitals>& b) {
  b.field("weaponObj", &PlayerVitals::weaponObj)
      .field("input", &PlayerVitals::input)
      .field("motor", &PlayerVitals::motor)
      .field("health", &PlayerVitals::health)
      .uses(platform::FieldUse::Optional)
      .field("deathScreen", &PlayerVitals::deathScreen)
      .uses(platform::FieldUse::Optional)
      .field("onPlayerDeath", &PlayerVitals::onPlayerDeath)
      .field("useDistance", &PlayerVitals::useDistance)
      .field("orderDistance", &PlayerVitals::orderDistance)
      .field("useMask", &PlayerVitals::useMask)
      .field("removePrefabRoot", &PlayerVitals::removePrefabRoot)
      .state("zoomed", &PlayerVitals::zoomed)
      .state("dead", &PlayerVitals::dead)
      .state("orderPosition", &PlayerVitals::orderPosition)
      .state("orderTime", &PlayerVitals::orderTime)
      .state("lastUsed", &PlayerVitals::lastUsed)
      .state("lastUseTime", &PlayerVitals::lastUseTime)
      .op("Use", &PlayerVitals::use)
      .op("Order", &PlayerVitals::order)
      .checkLinks([](const PlayerVitals& v) {
        std::vector<std::string> found;
        if (const platform::GameObject* w = v.weaponObj.get();
            w && !w->getComponent<PlayerArsenal>())
          found.push_back("the weapon object " + w->path() + " carries no PlayerArsenal");
        // Same fallback as awake(): an empty `health` is judged by the component found on the
        // player object.
        const CharacterHealth* h = v.health.get();
        if (!h) h = v.gameObject().getComponent<CharacterHealth>();
        if (!h)
          found.push_back("no CharacterHealth on " + v.gameObject().path() +
                          ": the player can never be hurt");
        else if (&h->gameObject() != &v.gameObject())
          found.push_back("the health " + h->gameObject().path() +
                          " must sit on the player object, beside the vitals");
        return found;
      });
}

void PlayerVitals::awake() {
  if (!health) {
    if (CharacterHealth* h = gameObject().getComponent<CharacterHealth>())
      health = h->refAs<CharacterHealth>();
  }
  if (removePrefabRoot && gameObject().parent()) gameObject().setParent(nullptr);
}

void PlayerVitals::update() {
  if (!health) sayOnce(*this, saidNoHealth_, "no CharacterHealth: the player cannot be hurt");
  if (dead) return;
  InputState* in = input.get();
  if (!in) return;
  in->refresh();
  const PlayerArsenal* arsenal = nullptr;
  if (const platform::GameObject* w = weaponObj.get()) arsenal = w->getComponent<PlayerArsenal>();
  const WeaponState* weapon = arsenal ? arsenal->current.get() : nullptr;
  const PlayerMotor* m = motor.get();
  // Worked out afresh each frame, so it drops by itself when the weapon goes, a throw starts or a
  // sprint begins. A weapon implies an arsenal, so `weapon` must be tested before `arsenal` is
  // dereferenced.
  zoomed = in->aimHold && weapon && weapon->canAim && !arsenal->offhandThrowActive &&
           !(m && m->sprintActive);
  // With no time passing, aiming is still kept current but presses do nothing.
  if (frameTime(*this) <= 0) return;
  if (in->usePress) use();
  if (in->orderPress) order();
}

void PlayerVitals::viewRay(platform::Vec3& from, platform::Vec3& dir) const {
  if (const platform::GameObject* cam = platform::mainCamera(engine())) {
    from = cam->position();
    dir = cam->forward();
    return;
  }
  const PlayerMotor* m = motor.get();
  from = gameObject().position() + platform::Vec3{0, m ? m->eyeHeight : 1.6f, 0};
  dir = gameObject().forward();
}

PlayerVitals::Reach PlayerVitals::inReach() const {
  auto* physics = engine().system<platform::PhysicsSystem>();
  if (!physics) return {};
  platform::Vec3 from, dir;
  viewRay(from, dir);
  const platform::ObjectRef self = object();
  // The first hit that passes is the answer, so this relies on hits coming nearest first. A plain
  // trigger at 0.5 m is passed over and a wall at 1 m is returned with `offers` false, hiding a
  // switch at 2 m.
  for (const platform::RaycastHit& h : physics->raycastAll(from, dir, useDistance, useMask)) {
    const auto* c = dynamic_cast<const platform::Collider*>(h.collider.get());
    if (!c || h.object == self) continue;
    const platform::GameObject& own = c->gameObject();
    const platform::GameObject* body = h.object.get();
    const bool offers = usable(own) || (body && body != &own && usable(*body));
    // A trigger volume is walked through, not used, unless it has a use of its own.
    if (c->isTrigger && !offers) continue;
    // Without a body both handles name the same object, which use() checks for.
    return {body ? body->ref() : own.ref(), own.ref(), offers};
  }
  return {};
}

void PlayerVitals::use() {
  lastUseTime = gameTime(*this);
  const Reach reach = inReach();
  // Written on a miss too, so an earlier target does not linger.
  lastUsed = reach.object;
  platform::GameObject* own = reach.own.get();
  if (!own) return;
  runUse(*own);
  // Resolved only now, since the first run may have destroyed the body; the comparison keeps one
  // object from being used twice.
  if (platform::GameObject* body = reach.object.get(); body && !(reach.object == reach.own))
    runUse(*body);
}

void PlayerVitals::order() {
  auto* physics = engine().system<platform::PhysicsSystem>();
  if (!physics) return;
  platform::Vec3 from, dir;
  viewRay(from, dir);
  const auto hit = physics->raycast(from, dir, orderDistance, {useMask, true, object()});
  // A miss still gives an order: from (0, 1.6, 0) looking along +z with 50 m, the point is (0,
  // 1.6, 50).
  orderPosition = hit ? hit->point : from + dir * orderDistance;
  orderTime = gameTime(*this);
  if (NpcDirectory* directory = findNpcDirectory(engine())) directory->MoveFollowers(orderPosition);
}

bool PlayerVitals::died(const DamageInfo&) {
  dead = true;
  // update() no longer recomputes this once `dead` is set, so a player killed while aiming would
  // stay zoomed without it.
  zoomed = false;
  if (InputState* in = input.get()) in->setEnabled(false);
  platform::setActive(deathScreen, true);
  // Raised last, so listeners find the flags set and the input already off.
  onPlayerDeath.invoke();
  return true;
}

}  // namespace kit
