// Which errand the bot runs in a level, for levels written out by hand, with the length of
// the way to each place given by the test (no way: unreachable).

#include "bot/task.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace bot {
namespace {

// The path is also the key under which the tests look up the length of the way.
Spot spot(const std::string& path, Press press = Press::None) {
  Spot s;
  s.path = path;
  s.press = press;
  return s;
}

// `stay` true is a zone to remain in until its time is up; false is one whose count calls the
// player back, as "/Shelter" in the cases.
Zone zone(const std::string& path, bool stay, int timeLeft, bool counting) {
  Zone z;
  z.spot = spot(path);
  z.stay = stay;
  z.timeLeft = timeLeft;
  z.counting = counting;
  return z;
}

// One reading of a level and the errand that must come out of it; kind, urgency and path are all
// compared.
struct Case {
  const char* name;
  LevelReading level;
  std::map<std::string, float> ways;  // a path missing here has no way
  bool insideLeaveZone;
  Task::Kind kind;
  Task::Urgency urgency;
  std::string path;
};

// A move trigger of the guide /Guide, at `x` on a line; the guide stands at `guideAt`.
Escort stop(const std::string& path, float x, float guideAt, bool sent, bool arrived) {
  // The volume is 2 m wide round `x`, so a guide at 10 stands inside the stop at 10. Each stop
  // carries its own copy of the guide's position, and the stops of one reading should agree on it.
  Escort e;
  e.spot = spot(path);
  e.spot.volume = {{x - 1, 0, -1}, {x + 1, 2, 1}};
  e.guidePath = "/Guide";
  e.guideAt = {guideAt, 0, 0};
  e.sent = sent;
  e.arrived = arrived;
  return e;
}

// Four pieces of work (two pick-ups, an item to look at, a target), an exit not open yet and an
// untried trigger. The cases add to this, so a more urgent errand has to win against work that is
// really there.
LevelReading withWork() {
  LevelReading l;
  l.pickups = {spot("/Crate", Press::Use), spot("/Case", Press::Use)};
  l.lookItems = {LookItem{{}, "/Key", {}}};
  l.targets = {Target{{}, "/Ghoul", {}}};
  l.laterExits = {spot("/Done/Exit", Press::Use)};
  l.triggers = {spot("/Lever", Press::Use)};
  return l;
}

// The lengths are chosen so that nearness alone would often give another answer: the shelter is 9
// m away and the exit 4 m, yet the counting zone must win. Between errands of the same urgency,
// the shorter way mostly decides.
TEST(TaskChoice, TheMostUrgentReachableErrandFirst) {
  using K = Task::Kind;
  using U = Task::Urgency;
  LevelReading returnToZone = withWork();
  returnToZone.zones = {zone("/Shelter", false, 3, true)};
  returnToZone.exits = {spot("/Exit", Press::Use)};
  LevelReading exitOpen = withWork();
  exitOpen.exits = {spot("/Far", Press::Use), spot("/Near", Press::Fire)};
  LevelReading ending = withWork();
  ending.endingByItself = true;
  // The shelter is not counting and so asks for nothing. The radio, 7 m away, must still come
  // before the case at 3 m.
  LevelReading hold = withWork();
  hold.zones = {zone("/Shelter", false, 6, false), zone("/Radio", true, 5, false)};
  // The same zone with no time left must drop out of the choice.
  LevelReading heldOut = withWork();
  heldOut.zones = {zone("/Radio", true, 0, false)};
  LevelReading hunted = exitOpen;
  hunted.threats = {Target{{}, "/Guard1", {}}, Target{{}, "/Guard2", {}}};
  LevelReading huntedInTheZone = hunted;
  huntedInTheZone.zones = {zone("/Shelter", false, 3, true)};
  // The lever is nearer than the exit, 1 m against 2 m, but with no work left there is no reason
  // to try it.
  LevelReading nothingLeft;
  nothingLeft.laterExits = {spot("/Done/Exit", Press::Use)};
  nothingLeft.triggers = {spot("/Lever", Press::Use)};
  // A guide at 0 with stops at 0 (done), 10 and 20; the one at 10 has sent it on and it has not
  // got there yet, or it has.
  LevelReading underWay = withWork();
  underWay.escorts = {stop("/Stop0", 0, 6, true, true), stop("/Stop1", 10, 6, true, false),
                      stop("/Stop2", 20, 6, false, false)};
  LevelReading waiting = underWay;
  // The guide has now arrived at 10, so its position is changed in the other two stops as well.
  // The next stop is 2 m away and beats the case at 3 m as ordinary work.
  waiting.escorts[1] = stop("/Stop1", 10, 10, true, true);
  waiting.escorts[2].guideAt = waiting.escorts[0].guideAt = {10, 0, 0};
  // Waiting at its first stop, the guide is led on from the nearest of those not sent.
  LevelReading firstStop;
  // The guide at 1 is 1 m from "/Here" and 29 m from "/Far". The player's way to "/Here" is the
  // longer one, which must not matter.
  firstStop.escorts = {stop("/Far", 30, 1, false, false), stop("/Here", 0, 1, false, false)};
  LevelReading plate = withWork();
  // The plate's tag matches the ally's, so there is someone to send. The plate is 5 m away and the
  // lever 1 m, both of Trigger urgency, and the plate must still win.
  AllyPlate p;
  p.spot = spot("/Plate");
  p.tags = {"Ally"};
  plate.plates = {p};
  plate.allies = {Ally{{}, "/Ally", "Ally", {}, false, false, 2.5f}};

  const std::map<std::string, float> all = {
      {"/Shelter", 9}, {"/Exit", 4},    {"/Far", 30},    {"/Near", 12}, {"/Radio", 7},
      {"/Crate", 8},   {"/Case", 3},    {"/Key", 5},     {"/Ghoul", 6}, {"/Done/Exit", 2},
      {"/Lever", 1},   {"/Guard1", 15}, {"/Guard2", 10}, {"/Guide", 3}, {"/Stop1", 4},
      {"/Stop2", 2},   {"/Far", 25},    {"/Here", 40},   {"/Plate", 5}};
  // Leaves the crate, at 8 m, as the only work with a way to it.
  std::map<std::string, float> onlyFarWork = all;
  onlyFarWork.erase("/Case");
  onlyFarWork.erase("/Key");
  onlyFarWork.erase("/Ghoul");
  // Takes away all four pieces of work but keeps the lever, the plate and the later exit in reach.
  std::map<std::string, float> noWork = all;
  for (const char* p : {"/Crate", "/Case", "/Key", "/Ghoul"}) noWork.erase(p);

  const Case cases[] = {
      {"a zone counting down comes before the exit", returnToZone, all, false, K::Enter,
       U::ReturnToZone, "/Shelter"},
      {"the nearer open exit, whatever work is left", exitOpen, all, false, K::Enter, U::Exit,
       "/Near"},
      {"the nearer enemy after the player before an open exit", hunted, all, false, K::Shoot,
       U::Threat, "/Guard2"},
      {"a zone counting down before an enemy after the player", huntedInTheZone, all, false,
       K::Enter, U::ReturnToZone, "/Shelter"},
      {"a level ending by itself: wait", ending, all, false, K::Wait, U::Ending, ""},
      {"a zone to hold before the work", hold, all, false, K::Stay, U::Zone, "/Radio"},
      {"a held-out zone is done: the nearest work", heldOut, all, false, K::Enter, U::Work,
       "/Case"},
      {"work by the length of the way, not by kind", withWork(), onlyFarWork, false, K::Enter,
       U::Work, "/Crate"},
      {"no work reachable: a trigger not tried yet", withWork(), noWork, false, K::Enter,
       U::Trigger, "/Lever"},
      {"no work reachable, inside a zone being held: stay put", withWork(), noWork, true, K::Wait,
       U::Idle, ""},
      {"all done: wait where the level will end", nothingLeft, all, false, K::Enter, U::Prepare,
       "/Done/Exit"},
      {"a guide under way is kept company before the work", underWay, all, false, K::Escort,
       U::Escort, "/Guide"},
      {"a guide at a stop is led on from the next, nearest work first", waiting, all, false,
       K::Stay, U::Work, "/Stop2"},
      {"a guide is led on from the stop nearest to it, whatever the walk", firstStop, all, false,
       K::Stay, U::Work, "/Here"},
      {"no work reachable: an ally onto a plate before a trigger", plate, noWork, false, K::Send,
       U::Trigger, "/Plate"},
  };
  for (const Case& c : cases) {
    // Stands in for finding a real way: it answers from the case's table by path. It writes the
    // reason through `why` without a check, so the caller must pass a valid string.
    const Reach reach = [&](const Task& t, std::string* why) -> std::optional<float> {
      const auto it = c.ways.find(t.path);
      if (it == c.ways.end()) {
        *why = "no way";
        return std::nullopt;
      }
      return it->second;
    };
    // A fresh memory at time 0: no trigger has been tried and no way is blocked, so only the
    // reading and the ways decide.
    const TaskChoice choice = chooseTask(c.level, reach, TaskMemory{}, 0, c.insideLeaveZone);
    EXPECT_EQ(choice.task.kind, c.kind) << c.name;
    EXPECT_EQ(choice.task.urgency, c.urgency) << c.name;
    EXPECT_EQ(choice.task.path, c.path) << c.name;
  }
}

// One memory is carried through all the steps and added to between choices, so their order
// matters.
TEST(TaskChoice, WorkOutOfReachIsReportedAndTriedTriggersAndBlockedWaysAreLeftAlone) {
  const LevelReading level = withWork();
  const Reach onlyLever = [](const Task& t, std::string* why) -> std::optional<float> {
    if (t.path == "/Lever" || t.path == "/Done/Exit") return 1.0f;
    *why = "no way";
    return std::nullopt;
  };
  TaskMemory memory;
  TaskChoice choice = chooseTask(level, onlyLever, memory, 0, false);
  EXPECT_EQ(choice.task.path, "/Lever");
  // The reasons come in the order of the reading, pick-ups first, then look items, then targets,
  // each as the path followed by what `why` was given.
  EXPECT_EQ(choice.unreachable, (std::vector<std::string>{"/Crate: no way", "/Case: no way",
                                                          "/Key: no way", "/Ghoul: no way"}));

  // With its only trigger tried, the level has nothing left but the closed exit. That spot asks
  // for Use, yet the errand must carry no press.
  memory.triedTriggers.insert("/Lever");
  choice = chooseTask(level, onlyLever, memory, 0, false);
  EXPECT_EQ(choice.task.urgency, Task::Urgency::Prepare) << "nothing left to try: wait at the end";
  EXPECT_EQ(choice.task.press, Press::None) << "an exit not open yet needs no button";

  // Every way is now 1 m long, so the lengths tie and the first in the list, the crate, wins
  // unless it is set aside.
  const Reach everywhere = [](const Task&, std::string*) -> std::optional<float> { return 1.0f; };
  // Blocked until 10: at time 5 the choice passes to the case, at 11 the crate is back without
  // anything being cleared.
  memory.blockedUntil["/Crate"] = 10;
  choice = chooseTask(level, everywhere, memory, 5, false);
  EXPECT_EQ(choice.task.path, "/Case") << "the crate's way is set aside until 10 s";
  choice = chooseTask(level, everywhere, memory, 11, false);
  EXPECT_EQ(choice.task.path, "/Crate");
}

}  // namespace
}  // namespace bot
