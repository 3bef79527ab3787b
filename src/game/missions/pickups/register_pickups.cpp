/*
 * Ties the names of the pick-up and counter classes to their types, so that the registry can find
 * each by its string. The counter names match the `counter` strings in the pick-up tables.
 */
#include "game/missions/pickups/register_pickups.h"

#include "game/missions/pickups/fuse_raycast.h"
#include "game/missions/pickups/mission_counter.h"
#include "game/missions/pickups/pickup.h"

namespace game {

void registerPickupClasses(platform::ClassRegistry& r) {
  r.add<AmmoCollect>("AmmoCollect");
  r.add<BombDefuse>("BombDefuse");
  r.add<BriefcaseCollect>("BriefcaseCollect");
  r.add<FoodCollect>("FoodCollect");
  r.add<FuseCollect>("FuseCollect");
  r.add<GasCollect>("GasCollect");
  r.add<PageCollect>("PageCollect");
  r.add<SaveCivilian>("SaveCivilian");

  r.add<AmmoMission>("AmmoMission");
  r.add<BossKillMission>("BossKillMission");
  r.add<BriefcaseMission>("BriefcaseMission");
  r.add<CivilianSaveMission>("CivilianSaveMission");
  r.add<DefuseBombMission>("DefuseBombMission");
  // Shares the count name "bombCount" with `DefuseBombMission`, but is a separate template
  // instance and so keeps a separate count.
  r.add<DefuseBombMission2>("DefuseBombMission2");
  r.add<EnemyKillMission>("EnemyKillMission");
  r.add<FoodMission>("FoodMission");
  r.add<FuseMission>("FuseMission");
  r.add<GasMission>("GasMission");
  r.add<PageMission>("PageMission");

  r.add<FuseRaycast>("FuseRaycast");
}

}  // namespace game
