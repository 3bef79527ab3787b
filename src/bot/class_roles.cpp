/*
 * Maps a component's class name to what it asks of the player, through one constant table and a
 * linear scan. roleOf hands back a reference to a row with static storage, so a caller may hold it
 * without copying. readLevel branches on the row's role, copies its press into the spots it builds
 * and collects its tag for look scripts and kill counters. A name with no row gets an empty one,
 * which readLevel takes as the cue to ask the class itself whether triggers drive it.
 */
#include "bot/class_roles.h"

#include <algorithm>
#include <iterator>

namespace bot {
namespace {

// Names match whole and by case, so EndLevel (press nothing) and EndLevel2 (hold "Use") are
// separate rows. If a name stood in two rows, the first would win. A look script or kill counter
// needs its tag filled in, because readLevel finds the items or targets by that tag alone; the
// other roles leave it empty.
constexpr ClassRole kRoles[] = {
    // Pick-ups and rescues: stand in holding "Use".
    {"AmmoCollect", Role::Pickup, Press::Use, {}},
    {"BombDefuse", Role::Pickup, Press::Use, {}},
    {"BriefcaseCollect", Role::Pickup, Press::Use, {}},
    {"FoodCollect", Role::Pickup, Press::Use, {}},
    {"FuseCollect", Role::Pickup, Press::Use, {}},
    {"GasCollect", Role::Pickup, Press::Use, {}},
    {"PageCollect", Role::Pickup, Press::Use, {}},
    {"SaveCivilian", Role::Pickup, Press::Use, {}},
    {"Flashlight", Role::Pickup, Press::Use, {}},
    // Completion triggers and the end-of-level fades.
    {"EndUnlockLevel", Role::Exit, Press::Use, {}},
    {"EndUnlockLevelNew", Role::Exit, Press::Fire, {}},
    {"EnterUnlockLevel", Role::Exit, Press::None, {}},
    {"EndLevel", Role::Exit, Press::None, {}},
    {"EndLevel2", Role::Exit, Press::Use, {}},
    {"EndLevelSlow", Role::Exit, Press::None, {}},
    {"EndAutoUnlockLevel", Role::AutoExit, Press::None, {}},
    {"LevelEndNextMM", Role::NextMission, Press::None, {}},
    {"LevelEndNextMM1", Role::NextMission, Press::None, {}},
    {"LevelEndNextMM2", Role::NextMission, Press::None, {}},
    {"MissionFailedNew", Role::Failure, Press::None, {}},
    // Items taken by looking at them.
    {"Objective1Script", Role::LookScript, Press::Use, "Objective"},
    {"Objective2Script", Role::LookScript, Press::Use, "Objective"},
    {"Objective3Script", Role::LookScript, Press::Use, "Objective"},
    {"Objective4Script", Role::LookScript, Press::Use, "Objective"},
    {"FuseRaycast", Role::LookScript, Press::Use, "Objective"},
    // Kill missions and the enemies-cleared watcher.
    {"EnemyKillMission", Role::KillCounter, Press::None, "Flesh"},
    {"BossKillMission", Role::KillCounter, Press::None, "BossZombie"},
    {"LevelManager", Role::KillCounter, Press::None, "Flesh"},
    // Defend zones.
    {"DefendAmmoMission", Role::LeaveZone, Press::None, {}},
    {"DefendCiviliansMission", Role::LeaveZone, Press::None, {}},
    {"DefendFoodMission", Role::LeaveZone, Press::None, {}},
    {"DefendTruckMission", Role::LeaveZone, Press::None, {}},
    {"DefendTruckTimer", Role::StayZone, Press::None, {}},
    // Scene and text triggers: those fired by "Use" held inside, then those fired on entry.
    {"NewTrigger", Role::Trigger, Press::Use, {}},
    {"NewTrigger2", Role::Trigger, Press::Use, {}},
    {"NewTrigger2a", Role::Trigger, Press::Use, {}},
    {"NewTriggerExp", Role::Trigger, Press::Use, {}},
    {"NewTriggerFinal", Role::Trigger, Press::Use, {}},
    {"NewTriggerKey", Role::Trigger, Press::Use, {}},
    {"NewTriggerKey1", Role::Trigger, Press::Use, {}},
    {"NewTriggerSoldier", Role::Trigger, Press::Use, {}},
    {"DestroyWall", Role::Trigger, Press::Use, {}},
    {"TextTriggerNew2", Role::Trigger, Press::Use, {}},
    {"TextTriggerNew3", Role::Trigger, Press::Use, {}},
    {"New2TriggerSoldier", Role::Trigger, Press::None, {}},
    {"NewTrigger3", Role::Trigger, Press::None, {}},
    {"NewTriggerEnd", Role::Trigger, Press::None, {}},
    {"NewTriggerEndSound", Role::Trigger, Press::None, {}},
    {"NewTriggerKeyOBJ", Role::Trigger, Press::None, {}},
    {"NewTriggerObjective3", Role::Trigger, Press::None, {}},
    {"Jumpscare", Role::Trigger, Press::None, {}},
    {"TextTriggerNew1", Role::Trigger, Press::None, {}},
    {"NoTimeTextTrigger", Role::Trigger, Press::None, {}},
    {"TriggerBox2", Role::TagTrigger, Press::None, {}},
    // Escorts.
    {"NpcMoveTrigger", Role::MoveTrigger, Press::None, {}},
};

// The shared answer for a miss: empty name, Role::None, Press::None. It lives outside roleOf
// because a reference to a local would dangle.
constexpr ClassRole kNone{};

}  // namespace

const ClassRole& roleOf(std::string_view className) {
  const auto it = std::find_if(std::begin(kRoles), std::end(kRoles),
                               [&](const ClassRole& r) { return r.className == className; });
  // Both arms are const lvalues of one type, so the result binds to the stored row and not to a
  // temporary copy.
  return it == std::end(kRoles) ? kNone : *it;
}

}  // namespace bot
