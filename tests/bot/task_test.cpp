// Which errand the bot runs in a level, for levels written out by hand, with the length of
// the way to each place given by the test (no way: unreachable).

#include "bot/task.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace bot {
namespace {

Spot spot(const std::string& path, Press press = Press::None) {
  Spot s;
  s.path = path;
  s.press = press;
  return s;
}

// The time and the flag are given separately, so a zone can be idle (6, false), counting down (3,
// true) or used up (0, false).
Zone zone(const std::string& path, bool stay, int timeLeft, bool counting) {
  Zone z;
  z.spot = spot(path);
  z.stay = stay;
  z.timeLeft = timeLeft;
  z.counting = counting;
  return z;
}

struct Case {
  const char* name;
  LevelReading level;
  // Lengths are keyed by path alone, so places in one level need different paths.
  std::map<std::string, float> ways;  // a path missing here has no way
  bool insideLeaveZone;
  Task::Kind kind;
  Task::Urgency urgency;
  std::string path;
};

// Every kind of errand except zones, open exits and threats, which the cases add to their own
// copy. The second test also relies on the order here: crate, case, key, ghoul.
LevelReading withWork() {
  LevelReading l;
  l.pickups = {spot("/Crate", Press::Use), spot("/Case", Press::Use)};
  l.lookItems = {LookItem{{}, "/Key", {}}};
  l.targets = {Target{{}, "/Ghoul", {}}};
  l.laterExits = {spot("/Done/Exit", Press::Use)};
  l.triggers = {spot("/Lever", Press::Use)};
  return l;
}

TEST(TaskChoice, TheMostUrgentReachableErrandFirst) {
  using K = Task::Kind;
  using U = Task::Urgency;
  LevelReading returnToZone = withWork();
  returnToZone.zones = {zone("/Shelter", false, 3, true)};
  returnToZone.exits = {spot("/Exit", Press::Use)};
  LevelReading exitOpen = withWork();
  // The nearer exit is listed second, so taking the first one listed would fail the case; the two
  // guards below are arranged the same way.
  exitOpen.exits = {spot("/Far", Press::Use), spot("/Near", Press::Fire)};
  LevelReading ending = withWork();
  ending.endingByItself = true;
  LevelReading hold = withWork();
  // Shelter is neither counting nor a zone to stay in, so it must be passed over for Radio.
  hold.zones = {zone("/Shelter", false, 6, false), zone("/Radio", true, 5, false)};
  LevelReading heldOut = withWork();
  heldOut.zones = {zone("/Radio", true, 0, false)};
  LevelReading hunted = exitOpen;
  hunted.threats = {Target{{}, "/Guard1", {}}, Target{{}, "/Guard2", {}}};
  LevelReading huntedInTheZone = hunted;
  huntedInTheZone.zones = {zone("/Shelter", false, 3, true)};
  // Starts empty instead of from withWork(): with no work left at all, the later exit is expected
  // even though the untried lever is nearer (1 against 2).
  LevelReading nothingLeft;
  nothingLeft.laterExits = {spot("/Done/Exit", Press::Use)};
  nothingLeft.triggers = {spot("/Lever", Press::Use)};

  // Lengths are set against the urgency: Lever (1) and the later exit (2) are nearer than any
  // work, and Case (3) is nearer than Shelter (9), Near (12) or Radio (7). Choosing by distance
  // alone would therefore fail most cases.
  const std::map<std::string, float> all = {
      {"/Shelter", 9}, {"/Exit", 4},    {"/Far", 30},   {"/Near", 12}, {"/Radio", 7},
      {"/Crate", 8},   {"/Case", 3},    {"/Key", 5},    {"/Ghoul", 6}, {"/Done/Exit", 2},
      {"/Lever", 1},   {"/Guard1", 15}, {"/Guard2", 10}};
  // With Case, Key and Ghoul gone, Crate at 8 is the only work that still has a way.
  std::map<std::string, float> onlyFarWork = all;
  onlyFarWork.erase("/Case");
  onlyFarWork.erase("/Key");
  onlyFarWork.erase("/Ghoul");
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
  };
  for (const Case& c : cases) {
    // Stands in for path finding. The reason is written through the pointer without a null check,
    // so chooseTask has to pass a real string whenever a place may be out of reach.
    const Reach reach = [&](const Task& t, std::string* why) -> std::optional<float> {
      const auto it = c.ways.find(t.path);
      if (it == c.ways.end()) {
        *why = "no way";
        return std::nullopt;
      }
      return it->second;
    };
    // A fresh memory and time 0 for each case: no trigger counts as tried, no way is blocked, and
    // nothing carries over from the case before.
    const TaskChoice choice = chooseTask(c.level, reach, TaskMemory{}, 0, c.insideLeaveZone);
    EXPECT_EQ(choice.task.kind, c.kind) << c.name;
    EXPECT_EQ(choice.task.urgency, c.urgency) << c.name;
    EXPECT_EQ(choice.task.path, c.path) << c.name;
  }
}

TEST(TaskChoice, WorkOutOfReachIsReportedAndTriedTriggersAndBlockedWaysAreLeftAlone) {
  const LevelReading level = withWork();
  // Lever and the later exit get the same length, so urgency and memory decide between them, not
  // distance.
  const Reach onlyLever = [](const Task& t, std::string* why) -> std::optional<float> {
    if (t.path == "/Lever" || t.path == "/Done/Exit") return 1.0f;
    *why = "no way";
    return std::nullopt;
  };
  TaskMemory memory;
  TaskChoice choice = chooseTask(level, onlyLever, memory, 0, false);
  EXPECT_EQ(choice.task.path, "/Lever");
  // Only the work is reported, in the order of the level's lists, each as its path and the reason
  // given by the reach function.
  EXPECT_EQ(choice.unreachable, (std::vector<std::string>{"/Crate: no way", "/Case: no way",
                                                          "/Key: no way", "/Ghoul: no way"}));

  // The same memory is used to the end of the test, so the lever stays tried in the checks below.
  memory.triedTriggers.insert("/Lever");
  choice = chooseTask(level, onlyLever, memory, 0, false);
  EXPECT_EQ(choice.task.urgency, Task::Urgency::Prepare) << "nothing left to try: wait at the end";
  EXPECT_EQ(choice.task.press, Press::None) << "an exit not open yet needs no button";

  // All lengths are equal here, so the first work listed wins: Crate, or Case while Crate is set
  // aside.
  const Reach everywhere = [](const Task&, std::string*) -> std::optional<float> { return 1.0f; };
  memory.blockedUntil["/Crate"] = 10;
  choice = chooseTask(level, everywhere, memory, 5, false);
  EXPECT_EQ(choice.task.path, "/Case") << "the crate's way is set aside until 10 s";
  // At 11 the block until 10 has run out by itself; the entry is still in the memory passed in.
  choice = chooseTask(level, everywhere, memory, 11, false);
  EXPECT_EQ(choice.task.path, "/Crate");
}

}  // namespace
}  // namespace bot
