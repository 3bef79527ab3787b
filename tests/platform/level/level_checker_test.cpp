// The checker's findings on a scene that loads but would quietly misbehave.

#include "platform/level/level_checker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "level_fixtures.h"
#include "sound_bytes.h"

using namespace platform;
using namespace level_fixtures;

namespace {

// Returns the bytes of a file from the real content folder, whose path the build passes in as
// MISSIONS_CONTENT_DIR. Binary mode keeps pictures and models unchanged on platforms that
// translate line ends. A file that cannot be opened gives an empty string.
std::string sampleFile(const std::string& relative) {
  std::ifstream in(std::string(MISSIONS_CONTENT_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the checker and cuts the temporary folder's path off the front of each finding, since that
// path is different on every run. This relies on each finding's text starting with the folder,
// which leaves lines such as "/scenes/main.json: ...".
std::vector<std::string> linesOf(const TempContent& content) {
  std::vector<std::string> lines;
  for (const auto& f : level::checkContent(content.open(), registry()))
    lines.push_back(f.toString().substr(content.root().string().size()));
  return lines;
}

}  // namespace

TEST(LevelChecker, ReportsWhatTheGameWouldSilentlyIgnore) {
  TempContent content(R"({"scenes": ["main", "second"]})");
  // Good and Bad carry the same classes where it matters, and Good sets every checked value
  // correctly, so a finding on Good would be a false alarm. The build list has two scenes, which
  // makes index 1 the last valid one and index 2 the first that is not. Of the seven onUse
  // bindings, numbers 0 to 5 each break one rule, while number 6 passes "1 2 3" to an operation
  // that takes a vector3 and must stay unreported.
  content.scene("main", R"({
    "assets": {"textures": ["icon"], "audio": [{"name": "beep", "length": 1}]},
    "objects": [
      {"name": "Good", "components": [
        {"class": "Volume", "fields": {"isTrigger": true}},
        {"class": "Picky", "fields": {"nextScene": "second", "nextIndex": 1, "icon": "icon",
                                      "sound": "beep", "needed": "/Good"}}]},
      {"name": "Bad", "components": [
        {"class": "Volume", "fields": {"isTrigger": false}},
        {"class": "Picky", "fields": {"nextScene": "level9", "nextIndex": 2, "icon": "missing",
                                      "sound": "boom"}},
        {"class": "Everything", "fields": {"onUse": [
          {"target": "/Good", "class": "Target", "operation": "Ping"},
          {"target": "/Target", "class": "Target", "operation": "Pong"},
          {"target": "/Target", "class": "Target", "operation": "SetCount", "argument": "many"},
          {"target": "/Target", "class": "Target", "operation": "Ping", "argument": 3},
          {"target": "/Target", "class": "Target", "operation": "MoveTo", "argument": "1 2 3"},
          {"target": "/Target", "class": "Target", "operation": "Aim", "argument": "1 2"},
          {"target": "/Target", "class": "Target", "operation": "Aim", "argument": "1 2 3"}]}}]},
      {"name": "Target", "components": [{"class": "Target"}]},)" +
                            std::string(kWayOut) + "]}");
  // The second scene has to exist and have a way out, or it would add findings of its own.
  content.scene("second", std::string(R"({"objects": [)") + kWayOut + "]}");
  // Real picture and sound data stand behind the two listed assets, and the tone lasts the 1
  // second the scene states, so the asset list itself gives no finding.
  content.write("textures/icon.png", sampleFile("textures/lock.png"));
  content.write("sounds/beep.wav", sound_bytes::toneWav(1));
  const auto findings = level::checkContent(content.open(), registry());
  std::vector<std::string> lines;
  for (const auto& f : findings)
    lines.push_back(f.toString().substr(content.root().string().size()));
  // The order is part of the check: Picky's fields in the order its describe lists them, then its
  // trigger rule, then the bindings by index. Everything's unset references do not appear because
  // they are marked optional, while Picky.needed is not marked and does appear.
  const std::vector<std::string> expected = {
      "/scenes/main.json: /Bad: Picky.nextScene loads scene \"level9\" which is not in the build "
      "list",
      "/scenes/main.json: /Bad: Picky.nextIndex loads build index 2 but the build list has 2 "
      "scenes",
      "/scenes/main.json: /Bad: Picky.icon names texture \"missing\" which the scene's assets lack",
      "/scenes/main.json: /Bad: Picky.sound names audio clip \"boom\" which the scene's assets "
      "lack",
      "/scenes/main.json: /Bad: Picky.needed is an empty object reference",
      "/scenes/main.json: /Bad: Picky acts on trigger contacts but the object has no enabled "
      "trigger "
      "collider",
      "/scenes/main.json: /Bad: Everything.onUse binding 0 targets /Good which has no Target",
      "/scenes/main.json: /Bad: Everything.onUse binding 1 calls Target.Pong which is not an "
      "operation of that class",
      "/scenes/main.json: /Bad: Everything.onUse binding 2 passes \"many\" to Target.SetCount "
      "which "
      "takes an int argument",
      "/scenes/main.json: /Bad: Everything.onUse binding 3 passes \"3\" to Target.Ping which takes "
      "no "
      "argument",
      "/scenes/main.json: /Bad: Everything.onUse binding 4 calls Target.MoveTo which takes "
      "(vector3, bool); a binding passes one argument at most",
      "/scenes/main.json: /Bad: Everything.onUse binding 5 passes \"1 2\" to Target.Aim which "
      "takes a vector3 argument",
  };
  EXPECT_EQ(lines, expected);
}

TEST(LevelChecker, ReportsClipsWithoutASoundTheGameCanPlay) {
  TempContent content;
  // Each clip is one case. "fine" states its true length, "unstated" gives no length and so has
  // nothing to disagree with, "gone" has no file, "empty" has a file of 0 bytes, and "long" claims
  // 2 seconds for a 1 second tone.
  content.scene("main", R"({
    "assets": {"audio": [{"name": "fine", "length": 0.5}, {"name": "unstated"},
                         {"name": "gone", "length": 1}, {"name": "empty"},
                         {"name": "long", "length": 2}, {"name": "../escape"}]},
    "objects": [)" + std::string(kWayOut) +
                            "]}");
  content.write("sounds/fine.wav", sound_bytes::toneWav(0.5));
  content.write("sounds/unstated.wav", sound_bytes::toneWav(0.25));
  content.write("sounds/empty.wav", "");
  content.write("sounds/long.wav", sound_bytes::toneWav(1));
  // This file sits exactly where "../escape" would lead from the sounds folder, so the finding
  // must come from the name being refused and not from a file that was not found.
  content.write("escape.wav", sound_bytes::toneWav(1));
  std::vector<std::string> lines;
  for (const auto& f : level::checkContent(content.open(), registry()))
    lines.push_back(f.toString());
  // The folder's path also turns up in the middle of these messages, so the expected lines are
  // built from full paths instead of cutting off the front.
  const std::string file = (content.root() / "scenes/main.json").string();
  const std::string sounds = (content.root() / "sounds").string();
  const std::vector<std::string> expected = {
      file + ": audio clip \"gone\" has no file in " + sounds +
          " (looked for gone.ogg or gone.wav)",
      file + ": audio clip \"empty\" " + sounds + "/empty.wav is empty (0 bytes)",
      file + ": audio clip \"long\" is given 2 s in the scene but its file lasts 1 s (" + sounds +
          "/long.wav)",
      file +
          ": audio clip \"../escape\" is refused as a clip name: it may not name \".\" or "
          "\"..\": a clip stays inside the sounds folder",
  };
  EXPECT_EQ(lines, expected);
}

TEST(LevelChecker, AHardErrorIsAFindingAndACleanFolderHasNone) {
  TempContent content(R"({"scenes": ["main", "broken"]})");
  content.scene("main",
                std::string(R"({"objects": [{"name": "T", "components": [{"class": "Target"}]},)") +
                    kWayOut + "]}");
  // A scene that cannot be parsed becomes a finding instead of ending the run. It has no way out
  // either, yet one finding is expected, so the checks on a scene's contents do not run once its
  // parsing has failed.
  content.scene("broken", R"({"objects": [{"name": "T", "layer": 99}]})");
  const auto findings = level::checkContent(content.open(), registry());
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_NE(
      findings[0].toString().find("broken.json: at /objects/0/layer: expected a layer number"),
      std::string::npos)
      << findings[0].toString();

  // Writes over the same file, so the second check sees the same folder with the error gone.
  content.scene("broken", std::string(R"({"objects": [)") + kWayOut + "]}");
  EXPECT_TRUE(level::checkContent(content.open(), registry()).empty());
}

TEST(LevelChecker, AClassCheckSeesWhatItsReferencesPointAt) {
  TempContent content;
  // Good points at an object with a Target. Loose has no partner, which the class allows. Bad
  // points at itself, and the only component it carries is Wired, so it alone is reported.
  content.scene("main", R"({"objects": [
    {"name": "Good", "components": [{"class": "Wired", "fields": {"partner": "/T"}}]},
    {"name": "Loose", "components": [{"class": "Wired"}]},
    {"name": "Bad", "components": [{"class": "Wired", "fields": {"partner": "/Bad"}}]},
    {"name": "T", "components": [{"class": "Target"}]},)" +
                            std::string(kWayOut) + "]}");
  const auto findings = level::checkContent(content.open(), registry());
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].objectPath, "/Bad");
  // The text after "Wired: " is what the class's own checkLinks function returned; the checker
  // puts the class name in front.
  EXPECT_EQ(findings[0].what, "Wired: /Bad carries no Target");
}

TEST(LevelChecker, ASceneWithNoWayOutIsReported) {
  // One object carries both the door and the event bound to it. The %s marks the place of the
  // operation's name, so two cases can differ in that word alone.
  const std::string bound = R"({"name": "Exit", "components": [{"class": "Door"},
    {"class": "Everything", "fields": {"onUse": [{"target": "/Exit", "class": "Door", "operation": "%s"}]}}]})";
  // Works on a copy, so the pattern can be used again. The 2 is the length of "%s".
  const auto binding = [&](const char* op) {
    std::string s = bound;
    s.replace(s.find("%s"), 2, op);
    return s;
  };
  // A scene counts as having a way out if a binding calls an operation marked as leaving on a
  // target that really has that class, or if a component's leadsOut test says yes. The binding to
  // a Door that Exit lacks could never run, so it does not count. An inactive object does count,
  // because something may switch it on later. A Timer with an empty next leads nowhere.
  const struct {
    const char* name;
    std::string objects;
    bool stranded;
  } cases[] = {
      {"nothing at all", "", true},
      {"a scene with things but nothing that leads out",
       R"({"name": "T", "components": [{"class": "Target"}]})", true},
      {"a binding to an operation that loads a scene", binding("Leave"), false},
      {"a binding to one that does not", binding("Knock"), true},
      {"a binding to a leaving operation of a class its target lacks",
       R"({"name": "Exit", "components": [{"class": "Everything", "fields": {"onUse": [
         {"target": "/Exit", "class": "Door", "operation": "Leave"}]}}]})",
       true},
      {"a way out not yet switched on still counts",
       R"({"name": "Later", "active": false, "components": [{"class": "Timer", "fields": {"next": "x"}}]})",
       false},
      {"a class that leads out once wired to somewhere",
       R"({"name": "T", "components": [{"class": "Timer", "fields": {"next": "x"}}]})", false},
      {"the same class with nowhere to go", R"({"name": "T", "components": [{"class": "Timer"}]})",
       true},
  };
  for (const auto& c : cases) {
    // A new folder for each case keeps one case's files from reaching the next.
    TempContent content;
    content.scene("main", R"({"objects": [)" + c.objects + "]}");
    const auto findings = level::checkContent(content.open(), registry());
    std::size_t stranded = 0;
    // Some cases give other findings too, such as the binding whose target lacks a Door. So only
    // findings about the scene as a whole, which have no object path, and with this wording are
    // counted.
    for (const auto& f : findings)
      if (f.objectPath.empty() && f.what.find("can never leave it") != std::string::npos)
        ++stranded;
    // One finding at most: a stranded scene is reported once, however many objects it holds.
    EXPECT_EQ(stranded, c.stranded ? 1u : 0u) << c.name;
  }
}

TEST(LevelChecker, ReportsPicturesModelsAndClipsThatCannotBeShown) {
  TempContent content;
  // The files cover the ways an asset can fail: icon is a real picture, notes.png has the right
  // name but holds plain text, cut.glb is the first 100 bytes of a real model, and neither
  // absent.png nor none.glb is written.
  content.write("textures/icon.png", sampleFile("textures/lock.png"));
  content.write("textures/notes.png", "not a picture at all");
  content.write("models/humanoid.glb", sampleFile("models/humanoid.glb"));
  content.write("models/cut.glb", sampleFile("models/crate.glb").substr(0, 100));
  // Guard holds the Animator while its child Body holds the model, so the clip check has to bring
  // together a parent's states and a child's file. Idle names a clip the model has, Fly names one
  // it lacks, and Wait names none and is left alone.
  content.scene("main", R"({
    "assets": {"textures": ["icon", "absent", "notes"]},
    "objects": [
      {"name": "Crate", "components": [{"class": "ModelRenderer", "fields": {"model": "models/none.glb"}}]},
      {"name": "Cut", "components": [{"class": "ModelRenderer", "fields": {"model": "models/cut.glb"}}]},
      {"name": "Guard", "components": [
        {"class": "Animator", "fields": {
          "states": [{"name": "Idle", "clip": "idle"}, {"name": "Fly", "clip": "fly"}, {"name": "Wait"}],
          "defaultState": "Idle"}}],
       "children": [{"name": "Body", "components": [{"class": "ModelRenderer", "fields": {"model": "models/humanoid.glb"}}]}]},)" +
                            std::string(kWayOut) + "]}");
  // The scene's asset list is reported first, then the objects in document order. The clip finding
  // is placed on Body, whose model lacks the clip, and names Guard as the owner of the state.
  const std::vector<std::string> expected = {
      "/scenes/main.json: texture \"absent\" has no picture file (textures/absent.png)",
      "/scenes/main.json: texture \"notes\": textures/notes.png is not a PNG or JPEG picture",
      "/scenes/main.json: /Crate: ModelRenderer.model names model \"models/none.glb\", which "
      "cannot "
      "be shown: cannot be read (No such file or directory)",
      "/scenes/main.json: /Cut: ModelRenderer.model names model \"models/cut.glb\", which cannot "
      "be "
      "shown: is not a readable glTF file",
      "/scenes/main.json: /Guard/Body: Animator state 'Fly' of /Guard plays clip \"fly\", which "
      "models/humanoid.glb lacks (it has idle, walk, run, attack, hit, death, jump)",
  };
  // The cut at " (" applies to the cut.glb line alone, because the none.glb line also has a
  // bracketed reason and that one is compared in full.
  std::vector<std::string> lines = linesOf(content);
  // The truncated file's reason goes on with tinygltf's own words.
  for (std::string& l : lines)
    if (l.find("cut.glb") != std::string::npos) l = l.substr(0, l.find(" (", l.find("readable")));
  EXPECT_EQ(lines, expected);
}

TEST(LevelChecker, AModelPathThatLeavesTheFolderIsRefusedAtLoad) {
  TempContent content;
  content.scene("main", R"({"objects": [{"name": "Crate", "components": [
    {"class": "ModelRenderer", "fields": {"model": "../outside/crate.glb"}}]}]})");
  const std::vector<std::string> lines = linesOf(content);
  // The scene has no way out, but that is not reported as well: the bad path stops the scene from
  // loading, and the later checks need a loaded scene.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("is not a plain path inside the content folder"), std::string::npos)
      << lines[0];
}
