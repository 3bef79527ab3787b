// `missions autoplay` end to end on small content folders written by the test: the terms
// and a play button in a menu, a level that ends by itself, a next-mission screen to press
// on, a lost mission, and a level the bot cannot move in. Each level ends in a line on the
// timeline and a row of the closing table, and the exit code says whether all were
// completed.

#include "app/autoplay_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/platform_setup.h"
#include "content_run.h"

namespace {

namespace fs = std::filesystem;

// Two array elements without the enclosing brackets, to be spliced into a scene's "objects". The
// floor's collider is centred at -0.5 and 1 high, so its top lies at y = 0. The player carries no
// PlayerMotor, which the "walk" case depends on.
const char* kFloorAndPlayer = R"(
    {"name": "Floor", "components": [{"class": "BoxCollider", "fields": {"size": [10, 1, 10], "center": [0, -0.5, 0]}}]},
    {"name": "Player", "tag": "Player", "position": [0, 1, 0], "components": [{"class": "CharacterController"}]})";

// The FadeOut trigger leaves the looping Idle state, and the event at second 1 reports the end of
// the fade. The expected "auto completed after 1." line goes with that length.
const char* kFade =
    R"({"class": "Animator", "fields": {"parameters": [{"name": "FadeOut", "type": "Trigger"}],
        "states": [{"name": "Idle", "loop": true}, {"name": "FadeOut", "length": 1.0, "events": [{"time": 1, "function": "OnFadeComplete"}]}],
        "transitions": [{"from": "Idle", "to": "FadeOut", "conditions": [{"parameter": "FadeOut", "mode": "If"}]}],
        "defaultState": "Idle"}})";

// Builds one object whose Button and Text share a rect, so the label covers the clickable area.
// The object's name is what follows the last slash of the path. Rows are 80 pixels apart and 60
// high: row 1 starts at y = 280, leaving a gap of 20. Text in `more` must begin with a comma,
// because it continues the component list.
std::string button(const std::string& path, const std::string& label, const std::string& binding,
                   const std::string& more = "", int row = 0) {
  const std::string name = path.substr(path.rfind('/') + 1);
  const std::string rect =
      R"({"x": 540, "y": )" + std::to_string(200 + 80 * row) + R"(, "w": 200, "h": 60})";
  return R"({"name": ")" + name + R"(", "components": [
      {"class": "Button", "fields": {"rect": )" +
         rect + R"(, "onClick": [)" + binding + R"(]}},
      {"class": "Text", "fields": {"text": ")" +
         label + R"(", "rect": )" + rect + "}}" + more + "]}";
}

// Maps each scene name to its JSON text; the names have to agree with the list in build.json and
// with the nextLevel fields that lead from one scene to another.
std::map<std::string, std::string> scenes() {
  std::map<std::string, std::string> s;
  // PolicyMenu brings up the consent dialog, and Play leads to "auto", so this scene starts the
  // longest path through the content.
  s["menu"] =
      R"({"objects": [
    {"name": "Menu", "components": [{"class": "PolicyMenu"}]},
    {"name": "Canvas", "children": [)" +
      button("/Canvas/Play", "Play",
             R"({"target": "/Canvas/Play", "class": "BackButton", "operation": "BackButtonMenu"})",
             R"(, {"class": "BackButton", "fields": {"nextLevel": "auto"}})") +
      "]}]}";
  // Contains no button: the level has to finish through its animator alone, which is why the test
  // expects 0 inputs. The animator field points back at the object that holds it.
  s["auto"] = std::string(R"({"objects": [)") + kFloorAndPlayer + R"(,
    {"name": "MissionComplete", "children": [{"name": "Exit", "components": [
      {"class": "EndAutoUnlockLevel", "fields": {"releasedLevel": 2, "nextLevel": "end", "animator": {"path": "/MissionComplete/Exit", "class": "Animator"}}},
      )" + kFade +
              "]}]}]}";
  // The counterpart to "auto": this level goes on only when Next Mission is pressed, hence the 1
  // input expected.
  s["screen"] =
      std::string(R"({"objects": [)") + kFloorAndPlayer + R"(,
    {"name": "LevelSound", "components": [{"class": "AudioSource"}]},
    {"name": "MissionComplete", "components": [{"class": "LevelEndNextMM", "fields": {"LevelSound": "/LevelSound", "releasedLevel": 2, "nextLevel": "end"}}],
     "children": [)" +
      button(
          "/MissionComplete/Next", "Next Mission",
          R"({"target": "/MissionComplete", "class": "LevelEndNextMM", "operation": "StartNewLevel"})") +
      "]}]}";
  s["failed"] = std::string(R"({"objects": [)") + kFloorAndPlayer + R"(,
    {"name": "LevelSound", "components": [{"class": "AudioSource"}]},
    {"name": "Failed", "components": [{"class": "MissionFailedNew", "fields": {"LevelSound": "/LevelSound"}}]}]})";
  // The crate's trigger reaches from 2.5 to 3.5 in x and z while the player stands at 0, so the
  // ammo cannot be collected without walking.
  s["walk"] = std::string(R"({"objects": [)") + kFloorAndPlayer + R"(,
    {"name": "Crate", "tag": "Ammo", "position": [3, 1, 3], "components": [
      {"class": "BoxCollider", "fields": {"size": [1, 2, 1], "isTrigger": true}},
      {"class": "AmmoCollect"}]}]})";
  // The end screen lists the two levels that can be completed without moving; it sets the
  // time going again after the frozen next-mission screen, as a main menu does.
  std::string entries;
  int row = 0;
  // The row number rises with each button so that the two do not overlap, and the comma goes in
  // front of every entry but the first to keep the JSON valid.
  for (const char* level : {"auto", "screen"}) {
    entries +=
        std::string(entries.empty() ? "" : ",\n") +
        button(
            std::string("/Canvas/") + level, level,
            R"({"target": "/Canvas/)" + std::string(level) +
                R"(", "class": "LevelManagerUnlocked", "operation": "LevelSelect", "argument": ")" +
                level + "\"}",
            R"(, {"class": "LevelManagerUnlocked", "fields": {"Level": 1}})", row++);
  }
  s["end"] = R"({"objects": [{"name": "Menu", "components": [{"class": "MainMenuKorvel"}]},
    {"name": "Canvas", "children": [)" +
             entries + "]}]}";
  return s;
}

fs::path writeContent() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // The test's name and the process id keep tests that run at the same time out of each other's
  // folders.
  const fs::path root =
      fs::temp_directory_path() /
      ("missions-autoplay-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
  fs::create_directories(root / "scenes");
  // The temporary stream closes at the end of the statement, so the file is complete before
  // anything reads it.
  std::ofstream(root / "build.json")
      << R"({"scenes": ["menu", "auto", "screen", "failed", "walk", "end"]})";
  // Both tags used by the scenes are declared here, and the host of the two link addresses is on
  // the allowlist.
  std::ofstream(root / "project.json")
      << R"({"tags": ["Player", "Ammo"], "settings": {"links": {"terms": "https://example.org/terms", "privacy": "https://example.org/privacy"}, "allowedLinkHosts": ["example.org"]}})";
  for (const auto& [name, text] : scenes())
    std::ofstream(root / "scenes" / (name + ".json")) << text;
  return root;
}

struct Outcome {
  int code;
  std::string out, err;
};

Outcome autoplay(const fs::path& content, const std::string& scene) {
  // Runs before every playthrough, several times in one process, so registration has to bear
  // repetition.
  app::registerAllClasses(platform::ClassRegistry::instance());
  app::AutoplayCommandOptions o;
  o.run.content = content.string();
  o.run.scene = scene;
  std::ostringstream out, err;
  const int code = app::autoplayContent(o, out, err);
  return {code, out.str(), err.str()};
}

struct Case {
  const char* scene;
  int code;
  // Fragments expected in the output in this order; repeated ones such as "completed" stand for
  // separate table rows.
  std::vector<std::string> inOrder;
};

TEST(AutoplayCommand, EachLevelEndsInALineAndARowAndTheCodeSaysWhetherAllWereCompleted) {
  const fs::path content = writeContent();
  // The exit code is 0 when the campaign ends with its levels completed and 1 when the bot is
  // defeated or stuck. Starting at "menu" plays "auto" before "screen", and starting at "screen"
  // reverses them, so both ways through the end screen are covered.
  const Case cases[] = {
      {"menu",
       0,
       {"consent dialog shown", "consent dialog accepted", "scene auto", "pref Level = 2",
        "scene end", "autoplay: auto completed after 1.", "s of game time, 0 inputs",
        "scene screen", "scene end", "autoplay: screen completed", "autoplay: the campaign is over",
        "end of run", "\nlevel ", "\nauto ", "completed", "\nscreen ", "completed", "\ntotal ",
        "the campaign is over"}},
      {"screen",
       0,
       {"time scale 0", "scene end",
        "autoplay: screen completed after 0.02 s of game time, 1 inputs", "time scale 1",
        "scene auto", "scene end", "autoplay: auto completed", "autoplay: the campaign is over"}},
      {"failed",
       1,
       {"autoplay: failed defeated after 0.00 s of game time, 0 inputs: the mission failed "
        "(/Failed)",
        "a level defeated the bot", "\nfailed ", "defeated", "the mission failed (/Failed)"}},
      {"walk",
       1,
       {"autoplay: walk stuck", "/Player has no PlayerMotor: input cannot move it",
        "a level left the bot stuck"}},
  };
  for (const Case& c : cases) {
    // Names the scene in a failure message, as all cases share the same assertions.
    SCOPED_TRACE(c.scene);
    const Outcome r = autoplay(content, c.scene);
    EXPECT_EQ(r.code, c.code) << r.err << r.out;
    // An empty string means that no fragment was missing; otherwise the whole output is printed to
    // show where the run departed.
    EXPECT_EQ(content_run::missingInOrder(r.out, c.inOrder), "") << r.out;
  }
  // Compares two complete outputs, so anything that varies between runs, such as a wall-clock
  // time, would fail here if it were printed.
  const Outcome again = autoplay(content, "menu");
  EXPECT_EQ(again.out, autoplay(content, "menu").out) << "the same seed plays the same run";
  // Reached even after a failed expectation, because EXPECT macros do not leave the test.
  fs::remove_all(content);
}

TEST(AutoplayCommand, ContentThatCannotBeUsedExitsWithAClearMessage) {
  const Outcome r = autoplay("/nonexistent/content", "");
  // Unusable content has a code of its own, apart from the 1 for a level that was not completed.
  EXPECT_EQ(r.code, 2);
  // Matches the whole error text, so an additional message would fail the test as well.
  EXPECT_EQ(r.err,
            "missions: /nonexistent/content/build.json: cannot be read (No such file or "
            "directory)\n");
}

}  // namespace
