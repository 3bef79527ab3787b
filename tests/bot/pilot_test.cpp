// The bot in small levels written for one rule each: it takes what it can reach and says
// why it cannot finish the rest (an item on a pillar, an exit walled in), tries a lever when
// the way is shut, shoots what a kill counter waits for, holds a zone for its count, and
// presses what an exit needs. Each level is played from its own content folder whose end
// screen lists only it, so the run ends with the level.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay_command.h"
#include "app/platform_setup.h"
#include "content_run.h"
#include "rig_json.h"

namespace {

namespace fs = std::filesystem;

// The slab is 1 m thick with its centre at y = -0.5, so its top is the ground at y = 0. It reaches
// from -15 to 15 in x and z, and what a case places has to stay inside that.
const char* kFloor = R"(
    {"name": "Floor", "components": [{"class": "BoxCollider", "fields": {"size": [30, 1, 30], "center": [0, -0.5, 0]}}]})";

// An exit that names this animator leaves Idle when its "FadeOut" trigger is set, and the event at
// 1 s, the very end of the state, calls OnFadeComplete. It has to sit on the same object as the
// exit script, because exitAt refers to it by the exit's own path.
const char* kFade =
    R"({"class": "Animator", "fields": {"parameters": [{"name": "FadeOut", "type": "Trigger"}],
        "states": [{"name": "Idle", "loop": true}, {"name": "FadeOut", "length": 1.0, "events": [{"time": 1, "function": "OnFadeComplete"}]}],
        "transitions": [{"from": "Idle", "to": "FadeOut", "conditions": [{"parameter": "FadeOut", "mode": "If"}]}],
        "defaultState": "Idle"}})";

// A completion trigger of `cls` at (x, z), inside an object "MissionComplete" that starts
// `active` or not.
std::string exitAt(const std::string& cls, float x, float z, bool active) {
  // The flag goes on the parent, so a script that activates "/MissionComplete" brings the exit
  // into play with it. The parent has no position, which makes x and z world coordinates. The
  // volume is 3 m high and centred at 1.5, so it stands on a ground at y = 0.
  std::ostringstream o;
  o << R"({"name": "MissionComplete", "active": )" << (active ? "true" : "false")
    << R"(, "children": [{"name": "Exit", "position": [)" << x << ", 1.5, " << z
    << R"(], "components": [
      {"class": "BoxCollider", "fields": {"size": [2, 3, 2], "isTrigger": true}},
      {"class": ")"
    << cls
    << R"(", "fields": {"releasedLevel": 2, "nextLevel": "end", "animator": {"path": "/MissionComplete/Exit", "class": "Animator"}}},
      )"
    << kFade << "]}]}";
  return o.str();
}

// The position is the centre and the size is the full extent: a box at y = 3 with sy = 6 fills 0
// to 6. It is not a trigger, so it blocks.
std::string box(const std::string& name, float x, float y, float z, float sx, float sy, float sz) {
  std::ostringstream o;
  o << R"({"name": ")" << name << R"(", "position": [)" << x << ", " << y << ", " << z
    << R"(], "components": [{"class": "BoxCollider", "fields": {"size": [)" << sx << ", " << sy
    << ", " << sz << "]}}]}";
  return o.str();
}

// Four walls round a 3 x 3 m room at (8, 8); the south one is "/Room/Door".
std::string room() {
  // Each wall is 4.4 m long and its centre lies 2 m from (8, 8), so the walls overlap at the
  // corners (North covers x 5.8 to 10.2, East 9.8 to 10.2) and leave no gap to slip through.
  // Taking away "/Room/Door" alone opens the south side.
  return R"({"name": "Room", "children": [)" + box("North", 8, 1.5f, 10, 4.4f, 3, 0.4f) + ", " +
         box("Door", 8, 1.5f, 6, 4.4f, 3, 0.4f) + ", " + box("East", 10, 1.5f, 8, 0.4f, 3, 4.4f) +
         ", " + box("West", 6, 1.5f, 8, 0.4f, 3, 4.4f) + "]}";
}

// Goes in as a child of the main camera through Case::viewChildren. The icon, the sound and
// "/Unused" that it names are all declared by writeCase, so renaming one there means renaming it
// here.
const std::string kKeySeeker =
    R"({"name": "KeySeeker", "components": [{"class": "Objective1Script", "fields": {
      "textureIcon": "hand_icon", "pickupSound": "pickup", "fontToUse": {"fontSize": 24},
      "ObjTrigger1": "/Unused", "ObjTrigger2": "/Unused", "ObjTrigger3": "/MissionComplete"}}]})";

// Carries the "Objective" tag and a trigger volume of 0.4 m; y is the height of its centre, not of
// its underside.
std::string key(const std::string& name, float x, float y, float z) {
  std::ostringstream o;
  o << R"({"name": ")" << name << R"(", "tag": "Objective", "position": [)" << x << ", " << y
    << ", " << z
    << R"(], "components": [{"class": "BoxCollider", "fields": {"size": [0.4, 0.4, 0.4], "isTrigger": true}}]})";
  return o.str();
}

// One level and what its run must give. The members are filled by position in the tables below, so
// a new one belongs at the end with a default value.
struct Case {
  const char* name;
  std::vector<std::string> objects;
  std::string viewChildren;
  // What autoplayContent must return: 0 where the level is completed, 1 where the bot ends stuck.
  int code;
  // Fragments the output must contain in this order; other output may come between them.
  std::vector<std::string> inOrder;
  std::string floor = kFloor;  // the ground the level stands on
  float playerX = 0, playerY = 0, playerZ = -10;
};

// Writes the whole content folder and returns its root, which the caller removes. Test name, case
// name and process id make the folder name, so cases and parallel test processes do not write over
// each other. Each stream is a temporary that closes at the end of its statement, so the files are
// complete before the run reads them.
fs::path writeCase(const Case& c, const std::string& playerExtra = "") {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string folder = std::string("missions-pilot-") + test->name() + "-" + c.name + "-" +
                       std::to_string(::getpid());
  std::replace(folder.begin(), folder.end(), ' ', '_');
  const fs::path root = fs::temp_directory_path() / folder;
  fs::create_directories(root / "scenes");
  std::ofstream(root / "build.json") << R"({"scenes": ["level", "end"]})";
  // Holds every tag the rig and the cases give their objects; a case with a new tag needs it added
  // here.
  std::ofstream(root / "project.json")
      << R"({"tags": ["Player", "MainCamera", "Objective", "Ammo", "Flesh", "Guide", "Ally"]})";
  // An empty floor drops its comma as well, or the list would begin with one. The rig always
  // follows, so everything after it can bring a leading comma.
  std::string objects =
      (c.floor.empty() ? "" : c.floor + ",\n") +
      bot_test::playerRigJson(c.playerX, c.playerZ, 0, c.viewChildren, c.playerY, playerExtra) +
      R"(,
    {"name": "Unused"},
    {"name": "LevelSound", "components": [{"class": "AudioSource"}]})";
  // Each entry must be one or more complete JSON objects without a comma at either end.
  for (const std::string& o : c.objects) objects += ",\n" + o;
  std::ofstream(root / "scenes" / "level.json")
      << R"({"assets": {"textures": ["hand_icon"], "audio": [{"name": "pickup", "length": 0.5}]},
  "objects": [)"
      << objects << "]}";
  // The exits name "end" as their next level. Its single button leads back to "level", so there is
  // no other level to go on to.
  std::ofstream(root / "scenes" / "end.json") << R"({"objects": [{"name": "Canvas", "children": [
    {"name": "Level", "components": [
      {"class": "Button", "fields": {"rect": {"x": 540, "y": 300, "w": 200, "h": 60}, "onClick": [{"target": "/Canvas/Level", "class": "LevelManagerUnlocked", "operation": "LevelSelect", "argument": "level"}]}},
      {"class": "Text", "fields": {"text": "Level", "rect": {"x": 540, "y": 300, "w": 200, "h": 60}}},
      {"class": "LevelManagerUnlocked", "fields": {"Level": 1}}]}]}]})";
  return root;
}

// In the solvable levels the exit appears or opens through a chain of scripts, and the expected
// lines follow that chain. The crate's onDie, for example, calls the counter "/Crates", which
// activates "/MissionComplete", and the exit then stores its releasedLevel as "pref Level = 2".
TEST(Pilot, TakesWhatItCanReachAndSaysWhyItCannotFinishTheRest) {
  app::registerAllClasses(platform::ClassRegistry::instance());
  // The pillar's top is at 6 m and the centre of its key at 6.3 m. From close beside the pillar,
  // 1.3 m from its axis, an eye at 1.6 m is only about 4.9 m from the key, but the pillar hides
  // it. The line to the key's centre clears the edge only from some 15.7 m away, far beyond the 5
  // m allowed. The first key can be reached, so the message must name the second one.
  const Case cases[] = {
      {"a key on a pillar",
       {key("Key1", 5, 1.5f, 0), box("Pillar", 0, 3, 5, 2, 6, 2), key("PillarKey", 0, 6.3f, 5),
        exitAt("EndUnlockLevel", -8, 8, false)},
       kKeySeeker,
       1,
       {"autoplay: level stuck", "/PillarKey: no place on the ground sees it within 5 m"}},
      {"an exit walled in",
       {room(), exitAt("EnterUnlockLevel", 8, 8, true)},
       "",
       1,
       {"autoplay: level stuck",
        "/MissionComplete/Exit: no way there for the player's capsule (the nearest it gets is"}},
      {"a lever opens the way",
       {room(), exitAt("EnterUnlockLevel", 8, 8, true),
        R"({"name": "Lever", "position": [-6, 1, 0], "components": [
          {"class": "BoxCollider", "fields": {"size": [2, 3, 2], "isTrigger": true}},
          {"class": "NewTrigger2", "fields": {"ObjTrigger": "/Room/Door"}}]})"},
       "",
       0,
       {"deactivate /Room/Door", "autoplay: level completed"}},
      {"an enemy a kill counter waits for",
       {R"({"name": "Ghoul", "tag": "Flesh", "position": [4, 0, 6], "components": [
          {"class": "CapsuleCollider", "fields": {"center": [0, 1, 0]}},
          {"class": "CharacterHealth", "fields": {"health": 50, "destroyDelay": 0.5, "onDeath": [{"target": "/Kills", "class": "EnemyKillMission", "operation": "CountingKills"}]}}]})",
        R"({"name": "Kills", "components": [{"class": "Text"}, {"class": "EnemyKillMission", "fields": {"ObjTrigger": "/MissionComplete"}}]})",
        exitAt("EndAutoUnlockLevel", 0, 0, false)},
       "",
       0,
       {"activate /MissionComplete", "autoplay: level completed"}},
      {"a zone held for its count",
       {R"({"name": "Radio", "position": [6, 1, 0], "components": [
          {"class": "BoxCollider", "fields": {"size": [3, 3, 3], "isTrigger": true}},
          {"class": "DefendTruckTimer", "fields": {"timeLeft": 3, "countdownText": {"path": "/Count", "class": "Text"}, "ObjTrigger": "/MissionComplete", "TextObj": "/Count"}}]})",
        R"({"name": "Count", "active": false, "components": [{"class": "Text"}]})",
        exitAt("EndAutoUnlockLevel", 0, 0, false)},
       "",
       0,
       {"activate /Count", "activate /MissionComplete", "autoplay: level completed after "}},
      {"a pick-up, then an exit that wants Fire",
       {R"({"name": "Crate", "tag": "Ammo", "position": [-5, 1, 0], "components": [
          {"class": "BoxCollider", "fields": {"size": [1.5, 2, 1.5], "isTrigger": true}},
          {"class": "AmmoCollect", "fields": {"ammoSound": "pickup", "onDie": [{"target": "/Crates", "class": "AmmoMission", "operation": "SaveCivilian"}]}}]})",
        R"({"name": "Crates", "components": [{"class": "Text"}, {"class": "AmmoMission", "fields": {"ObjTrigger": "/MissionComplete"}}]})",
        exitAt("EndUnlockLevelNew", 6, 6, false)},
       "",
       0,
       {"activate /MissionComplete", "pref Level = 2", "autoplay: level completed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = writeCase(c);
    app::AutoplayCommandOptions o;
    o.run.content = root.string();
    o.run.scene = "level";
    o.levelSeconds = 60;
    std::ostringstream out, err;
    // The checks are EXPECTs, so a failing case still gets to its clean-up and the later cases
    // still run.
    EXPECT_EQ(app::autoplayContent(o, out, err), c.code) << err.str() << out.str();
    EXPECT_EQ(content_run::missingInOrder(out.str(), c.inOrder), "") << out.str();
    fs::remove_all(root);
  }
}

// The player's motor steps 0.4 m, jumps 0.625 m up, and a jump at a sprint carries 3.5 m.
TEST(Pilot, JumpsAndDropsWhereTheWayNeedsIt) {
  // Every test registers the classes itself, so each can be run alone with a filter.
  app::registerAllClasses(platform::ClassRegistry::instance());
  // The volume fills y 0.5 to 2.5, so it rests on the 0.5 m ledge of the first case and is still
  // in reach of a 2 m capsule on ground at 0.
  const std::string crate =
      R"({"name": "Crate", "tag": "Ammo", "position": [8, 1.5, 0], "components": [
          {"class": "BoxCollider", "fields": {"size": [1.5, 2, 1.5], "isTrigger": true}},
          {"class": "AmmoCollect", "fields": {"ammoSound": "pickup", "onDie": [{"target": "/Crates", "class": "AmmoMission", "operation": "SaveCivilian"}]}}]})";
  const std::string crates =
      R"({"name": "Crates", "components": [{"class": "Text"}, {"class": "AmmoMission", "fields": {"ObjTrigger": "/MissionComplete"}}]})";
  const std::vector<std::string> taken = {"activate /MissionComplete", "autoplay: level completed"};
  // A pit 4 m deep under a gap: whoever falls in stays there.
  const std::string pit = box("Pit", 0, -4.5f, 0, 30, 1, 30);
  // The ledge's top is at 0.5 m, above the 0.4 m step and below the 0.625 m jump. The gap runs
  // from x = -1.25 to 1.25, within the 3.5 m of a sprinting jump. The high ground ends at x = 0
  // with its top at 2 m, beside low ground at 0. The last two cases pass an empty floor, since the
  // default slab would fill the gap and run through the high ground.
  Case cases[] = {
      {"a crate up a ledge higher than a step",
       {box("Ledge", 9, 0.25f, 0, 12, 0.5f, 30), crate, crates,
        exitAt("EndAutoUnlockLevel", -8, 8, false)},
       "",
       0,
       taken},
      {"a crate across a gap 2.5 m wide",
       {box("West", -8.125f, -0.5f, 0, 13.75f, 1, 30), box("East", 8.125f, -0.5f, 0, 13.75f, 1, 30),
        pit, crate, crates, exitAt("EndAutoUnlockLevel", -8, 8, false)},
       "",
       0,
       {"bot: jumps a link at a sprint", "activate /MissionComplete", "autoplay: level completed"},
       ""},
      {"an exit down a ledge 2 m high",
       {box("High", -7.5f, 0.5f, 0, 15, 3, 30), box("Low", 7.5f, -0.5f, 0, 15, 1, 30),
        exitAt("EnterUnlockLevel", 8, 8, true)},
       "",
       0,
       {"bot: walks off a ledge", "autoplay: level completed"},
       ""},
  };
  // These indices follow the order of the table above. The default start, (0, -10), would be over
  // the gap.
  cases[1].playerX = -8;
  cases[1].playerZ = 0;
  // Starts on top of the high ground: y must equal its surface, 2 m, as y = 0 would put the player
  // inside the box.
  cases[2].playerX = -8;
  cases[2].playerY = 2;
  cases[2].playerZ = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = writeCase(c);
    app::AutoplayCommandOptions o;
    o.run.content = root.string();
    o.run.scene = "level";
    o.levelSeconds = 60;
    // Some expected lines begin with "bot:", the bot's account of what it decides, so the
    // explanation is asked for here.
    o.explain = true;
    std::ostringstream out, err;
    EXPECT_EQ(app::autoplayContent(o, out, err), c.code) << err.str() << out.str();
    EXPECT_EQ(content_run::missingInOrder(out.str(), c.inOrder), "") << out.str();
    // HasFailure looks at the whole test so far, not at this case: after one failure the folders
    // of later cases are kept and printed too, even if those pass.
    if (!::testing::Test::HasFailure())
      fs::remove_all(root);
    else
      std::cerr << root << '\n';
  }
}

TEST(Pilot, PlansAfreshWhenTheWorldMovesAndSaysWhenNothingHasChangedFor10s) {
  app::registerAllClasses(platform::ClassRegistry::instance());
  // The floor reaches from x = -10 to 90 and the exit is at 80, so a threshold of 20 m is passed
  // more than once on the way, and the list asks for two moves. The second level has no animator
  // for its exit, so waiting is all that happens there.
  Case cases[] = {
      // 80 m of floor and an origin shifter that recentres the level every 20 m walked.
      {"a long level recentred on the way",
       {box("Long", 40, -0.5f, 0, 100, 1, 10), exitAt("EnterUnlockLevel", 80, 0, true)},
       "",
       0,
       {"bot: the world moved by ", "bot: the world moved by ", "autoplay: level completed"},
       ""},
      // An automatic exit without the fade it ends the level with: it never ends.
      {"an automatic exit that never comes",
       {R"({"name": "MissionComplete", "children": [{"name": "Exit", "components": [
          {"class": "EndAutoUnlockLevel", "fields": {"releasedLevel": 2, "nextLevel": "end"}}]}]})"},
       "",
       1,
       {"autoplay: level stuck after 10.0",
        "no decision has changed for 10 s of game time while waiting"}},
  };
  // The long floor is only 10 m wide, z -5 to 5, and the default start at z = -10 would miss it.
  cases[0].playerZ = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Picks the case by the text of its name, so renaming it in the table alone would leave the
    // level without its shifter. The extra component begins with a comma because it is appended to
    // the player's list.
    const fs::path root =
        writeCase(c, c.name == std::string("a long level recentred on the way")
                         ? R"(, {"class": "OriginShifter", "fields": {"threshold": 20}})"
                         : "");
    app::AutoplayCommandOptions o;
    o.run.content = root.string();
    o.run.scene = "level";
    o.levelSeconds = 60;
    o.explain = true;
    std::ostringstream out, err;
    EXPECT_EQ(app::autoplayContent(o, out, err), c.code) << err.str() << out.str();
    EXPECT_EQ(content_run::missingInOrder(out.str(), c.inOrder), "") << out.str();
    fs::remove_all(root);
  }
}

// Company: a guide led from stop to stop by its move triggers until it stands on the plate
// that opens the exit; an ally that must hold a plate down so that the door to the exit
// opens, sent there with "Use" (it follows) and "Order".
TEST(Pilot, LeadsAGuideAndSendsAnAllyOntoAPlate) {
  app::registerAllClasses(platform::ClassRegistry::instance());
  const std::string manager =
      R"({"name": "NPC Manager", "components": [{"class": "NpcDirectory"}]})";
  // NPCs halt within their arrival distance (2.5 m) of where they are sent: a plate they are
  // to stand on is wider than that.
  const auto trigger = [](const std::string& name, float x, float z, const std::string& cls,
                          const std::string& fields, float size = 2) {
    // `size` is used for both x and z, and the volume fills y 0 to 2. `fields` is pasted between
    // braces, so it holds bare members separated by commas.
    std::ostringstream o;
    o << R"({"name": ")" << name << R"(", "layer": 2, "position": [)" << x << ", 1, " << z
      << R"(], "components": [
        {"class": "BoxCollider", "fields": {"size": [)"
      << size << ", 2, " << size << R"(], "isTrigger": true}},
        {"class": ")"
      << cls << R"(", "fields": {)" << fields << "}}]}";
    return o.str();
  };
  const auto stop = [](const std::string& name, float x, float z) {
    std::ostringstream o;
    o << R"({"name": ")" << name << R"(", "position": [)" << x << ", 0, " << z << "]}";
    return o.str();
  };
  // Shared by both move triggers; each appends its own destination, with the comma in front.
  const std::string guide =
      R"("guide": {"path": "/Guide", "class": "AI"}, "runToDestination": false)";
  // The first stop sends the guide to (-6, 6), where the second trigger lies, and that one sends
  // it to (6, 6), the centre of the plate. The plate reaches 2.75 m to each side, so a guide
  // halting 2.5 m short along either axis still stands on it. `isEnabled` decides what a plate
  // does to its target: true activates the exit, false deactivates the door.
  Case cases[] = {
      {"a guide led to the plate that opens the exit",
       {manager, bot_test::npcJson("Guide", "Guide", -6, -4, R"("factionNum": 1)"),
        trigger("Stop1", -6, -6, "NpcMoveTrigger", guide + R"(, "destination": "/Stops/One")"),
        trigger("Stop2", -6, 6, "NpcMoveTrigger", guide + R"(, "destination": "/Stops/Two")"),
        R"({"name": "Stops", "children": [)" + stop("One", -6, 6) + ", " + stop("Two", 6, 6) + "]}",
        trigger(
            "Plate", 6, 6, "TriggerBox2",
            R"("triggerByTag1": "Guide", "triggerByTag2": "Guide", "targetObject": "/MissionComplete", "isEnabled": true)",
            5.5f),
        exitAt("EnterUnlockLevel", 6, -8, false)},
       "",
       0,
       {"bot: leading /Guide on from /Stop1", "bot: keeping near /Guide",
        "bot: leading /Guide on from /Stop2", "activate /MissionComplete",
        "autoplay: level completed"}},
      {"an ally held on a plate opens the door",
       {manager,
        bot_test::npcJson("Ally", "Ally", -4, -6, R"("factionNum": 1, "followOnUse": true)"),
        room(), exitAt("EnterUnlockLevel", 8, 8, true),
        trigger(
            "Plate", -6, 4, "TriggerBox2",
            R"("triggerByTag1": "Ally", "triggerByTag2": "Ally", "targetObject": "/Room/Door", "isEnabled": false)",
            4)},
       "",
       0,
       {"bot: sending an ally onto /Plate", "bot: asks /Ally to follow",
        "bot: orders /Ally onto /Plate", "deactivate /Room/Door", "autoplay: level completed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = writeCase(c);
    app::AutoplayCommandOptions o;
    o.run.content = root.string();
    o.run.scene = "level";
    // More than the 60 s of the other tests: the guide alone has legs of 10 m and 12 m to walk,
    // one after the other.
    o.levelSeconds = 90;
    o.explain = true;
    std::ostringstream out, err;
    EXPECT_EQ(app::autoplayContent(o, out, err), c.code) << err.str() << out.str();
    EXPECT_EQ(content_run::missingInOrder(out.str(), c.inOrder), "") << out.str();
    if (!::testing::Test::HasFailure())
      fs::remove_all(root);
    else
      std::cerr << root << '\n';
  }
}

}  // namespace
