// Scene files: every field type read into components, references resolved after every
// object exists, and each kind of bad file refused with its file, pointer and reason.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "level_fixtures.h"
#include "platform/core/game_object.h"
#include "platform/level/content_scenes.h"

using namespace platform;
using namespace level_fixtures;

namespace {

// Holder refers to Later and Leaf before the file has defined them, so references cannot be
// resolved while reading in order. The values differ from the defaults in Everything, which makes
// a field that was skipped visible. Later is inactive and Leaf's Target is disabled, to show that
// references and events still reach them. The template refers to its own child with the "@" form
// of path.
const char* kEveryField = R"({
  "assets": {"textures": ["icon"], "audio": [{"name": "beep", "length": 0.25}],
             "meshes": {"ramp": {"vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1,2]}}},
  "objects": [
    {"name": "Holder", "tag": "Player", "layer": 8, "position": [1, 2, 3], "rotation": [0, 90, 0],
     "scale": [2, 2, 2],
     "components": [{"class": "Everything", "fields": {
        "flag": true, "number": -12, "ratio": 0.25, "label": "hello \"there\"",
        "offset": [1.5, -2, 3], "tint": [0.5, 0.25, 1], "mood": "Panic",
        "counts": [3, 1, 2],
        "route": [{"at": [1, 0, 0], "wait": 2, "marker": "/Later/Leaf"}, {"at": [0, 0, 5]}],
        "other": "/Later", "target": {"path": "/Later/Leaf", "class": "Target"},
        "onUse": [{"target": "/Later/Leaf", "class": "Target", "operation": "SetCount", "argument": 4},
                  {"target": "/Later/Leaf", "class": "Target", "operation": "Ping"}],
        "spots": ["/Later", null], "mask": 4294967295, "turn": [0, 90, 0]}}]},
    {"name": "Later", "active": false,
     "children": [{"name": "Leaf", "components": [{"class": "Target", "enabled": false}]}]}
  ],
  "templates": [
    {"name": "Crate", "components": [{"class": "Everything", "fields": {"other": "@Crate/Lid"}}],
     "children": [{"name": "Lid"}]}
  ]
})";

// No scene source is set, so the tests that use this engine build a parsed document into it
// themselves.
Engine makeEngine() {
  EngineConfig config;
  config.registry = &registry();
  return Engine(std::move(config));
}

}  // namespace

// Goes the whole way from text to live objects: parse, build into an engine, then look the objects
// up by path and compare their fields with the JSON.
TEST(SceneLoader, EveryFieldTypeReachesTheComponent) {
  level::LevelError error;
  auto doc = parseScene(kEveryField, &error);
  ASSERT_TRUE(doc) << error.toString();
  // 0.25 is exact in binary, so plain equality holds without a tolerance.
  EXPECT_EQ(doc->assets().audioClip("beep")->length, 0.25f);
  ASSERT_TRUE(doc->assets().mesh("ramp"));
  EXPECT_EQ(doc->assets().mesh("ramp")->indices.size(), 3u);

  Engine e = makeEngine();
  // The build runs between beginSceneBuild and endSceneBuild, and the lookups come after the end.
  e.beginSceneBuild();
  doc->build(e);
  e.endSceneBuild();

  GameObject* holder = e.findPath("/Holder");
  GameObject* later = e.findPath("/Later");
  GameObject* leaf = e.findPath("/Later/Leaf");
  // Stops the test here if a path is missing, since the lines below dereference all three
  // pointers.
  ASSERT_TRUE(holder && later && leaf);
  EXPECT_EQ(holder->tag(), "Player");
  EXPECT_EQ(holder->layer(), 8);
  EXPECT_FALSE(later->activeSelf());
  // Leaf's own entry says nothing about being active; it is inactive because its parent Later is.
  EXPECT_FALSE(leaf->activeInHierarchy());
  EXPECT_FALSE(leaf->getComponent<Target>()->enabled());
  EXPECT_NEAR(holder->position().x, 1, 1e-6);
  EXPECT_NEAR(holder->forward().x, 1, 1e-5);  // 90 degrees about y turns +z to +x
  EXPECT_EQ(holder->localScale().y, 2);

  auto* c = holder->getComponent<Everything>();
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->flag);
  EXPECT_EQ(c->number, -12);
  EXPECT_EQ(c->ratio, 0.25f);
  EXPECT_EQ(c->label, "hello \"there\"");
  EXPECT_EQ(c->offset.y, -2);
  EXPECT_EQ(c->tint.b, 1);
  // The file gives three numbers for the tint, so alpha is not read from it and has to come out as
  // 1.
  EXPECT_EQ(c->tint.a, 1);
  EXPECT_EQ(c->mood, Mood::Panic);
  EXPECT_EQ(c->counts, (std::vector<int>{3, 1, 2}));
  ASSERT_EQ(c->route.size(), 2u);
  EXPECT_EQ(c->route[0].wait, 2);
  EXPECT_EQ(c->route[0].marker.get(), leaf);
  EXPECT_EQ(c->route[1].at.z, 5);
  // The second waypoint leaves out its marker, which gives an empty reference and no error.
  EXPECT_FALSE(c->route[1].marker.get());
  EXPECT_EQ(c->other.get(), later);  // a reference to an object written later in the file
  // A component reference is written as a path plus a class name and resolves to the component
  // itself, not to the object that carries it.
  EXPECT_EQ(c->target.get(), leaf->getComponent<Target>());
  // 4294967295 is the largest 32-bit value and overflows a signed int, so this fails if the mask
  // is read as one.
  EXPECT_EQ(c->mask, 0xFFFFFFFFu);
  // The file gives a rotation as three angles in degrees, also for a quaternion field. Turning +z
  // by 90 degrees about y gives +x.
  EXPECT_NEAR((c->turn * Vec3::forward()).x, 1, 1e-6);
  ASSERT_EQ(c->spots.size(), 2u);
  EXPECT_EQ(c->spots[0].get(), later);
  // A null inside a list keeps its place as an empty reference, so the list still has two entries.
  EXPECT_FALSE(c->spots[1].get());

  // The result is 2 for the two bindings: SetCount with 4, then Ping. Both take effect although
  // Leaf is inactive and its Target is disabled.
  EXPECT_EQ(c->onUse.invoke(), 2);
  EXPECT_EQ(leaf->getComponent<Target>()->count, 4);
  EXPECT_EQ(leaf->getComponent<Target>()->pings, 1);

  EXPECT_FALSE(e.findPath("/Crate"));  // templates are never found
  // Lid has no components, so the template's Everything is the last entry. Its path starts with
  // "@" instead of "/", which keeps templates apart from scene objects.
  EXPECT_EQ(doc->components().back().objectPath, "@Crate");
}

// A reference inside a template has to follow the copy. If it were copied as it stands, each new
// crate would point at the Lid of the template.
TEST(SceneLoader, InstantiatedTemplatesPointAtTheirOwnParts) {
  level::LevelError error;
  auto doc = parseScene(kEveryField, &error);
  ASSERT_TRUE(doc);
  Engine e = makeEngine();
  e.beginSceneBuild();
  const auto made = doc->build(e);
  e.endSceneBuild();
  // The list ends with Crate followed by its child Lid, which puts Crate second from the end.
  // Adding a template or a child to the JSON shifts this index.
  GameObject* crate = made[made.size() - 2];
  ASSERT_TRUE(crate->isTemplate());
  EXPECT_EQ(crate->getComponent<Everything>()->other.get(), crate->child("Lid"));
  GameObject* copy = e.instantiate(*crate, {5, 0, 0}, Quat());
  ASSERT_TRUE(copy);
  // The same field that named the template's Lid above now names the copy's Lid.
  EXPECT_EQ(copy->getComponent<Everything>()->other.get(), copy->child("Lid"));
}

// One row of the table below. The name becomes part of the test's name, so it has to be unique and
// made of letters, digits or underscores. The JSON is a std::string because one case contains a
// zero byte.
struct BadScene {
  const char* name;
  std::string json;
  std::string pointer;
  std::string says;  // part of the message
};

class SceneLoaderRefuses : public testing::TestWithParam<BadScene> {};

// The pointer must match exactly, while the message need only contain the given text. Faults in
// the JSON syntax have an empty pointer and give line and column in the message instead.
TEST_P(SceneLoaderRefuses, WithFilePointerAndReason) {
  level::LevelError error;
  EXPECT_FALSE(parseScene(GetParam().json, &error));
  EXPECT_EQ(error.file, "test.json");
  EXPECT_EQ(error.pointer, GetParam().pointer) << error.toString();
  EXPECT_NE(error.message.find(GetParam().says), std::string::npos) << error.toString();
}

// Rows with an empty pointer fail as JSON text or at the root; the rest fail while the values are
// read. So 1e999 overflows a double and is malformed, but 1e39 parses and is refused at its field
// for not fitting a float. Columns count from 1: the 15 bytes of {"objects": []} put a following
// zero byte at column 16. That row passes the length 20 explicitly, or the string would end at the
// zero. In the mesh row a single vertex allows just index 0, so the 3 at position 2 is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoaderRefuses,
    testing::Values(
        BadScene{"MalformedJson", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}", "",
                 "malformed JSON at line 3, column 18"},
        BadScene{"NotAnObject", "[1]", "", "expected a scene object"},
        BadScene{"UnknownTopKey", R"({"objcts": []})", "/objcts", "unknown key"},
        BadScene{"UnknownClass",
                 R"({"objects": [{"name": "A", "components": [{"class": "Nope"}]}]})",
                 "/objects/0/components/0/class", "unknown class \"Nope\""},
        BadScene{
            "UnknownField",
            R"({"objects": [{"name": "A", "components": [{"class": "Target", "fields": {"cuont": 1}}]}]})",
            "/objects/0/components/0/fields/cuont", "it has count"},
        BadScene{
            "WrongType",
            R"({"objects": [{"name": "A", "components": [{"class": "Everything", "fields": {"number": "7"}}]}]})",
            "/objects/0/components/0/fields/number", "expected an integer, found a string"},
        BadScene{
            "WrongTypeDeepInARecord",
            R"({"objects": [{"name": "A", "components": [{"class": "Everything", "fields": {"route": [{"at": [1, 2]}]}}]}]})",
            "/objects/0/components/0/fields/route/0/at", "[x, y, z]"},
        BadScene{
            "MaskBeyond32Bits",
            R"({"objects": [{"name": "A", "components": [{"class": "Everything", "fields": {"mask": 4294967296}}]}]})",
            "/objects/0/components/0/fields/mask", "from 0 to 4294967295"},
        BadScene{
            "NegativeMask",
            R"({"objects": [{"name": "A", "components": [{"class": "Everything", "fields": {"mask": -1}}]}]})",
            "/objects/0/components/0/fields/mask", "from 0 to 4294967295"},
        BadScene{
            "UnknownEnumName",
            R"({"objects": [{"name": "A", "components": [{"class": "Everything", "fields": {"mood": "Happy"}}]}]})",
            "/objects/0/components/0/fields/mood", "Calm"},
        BadScene{
            "DanglingObjectReference",
            R"({"objects": [{"name": "A", "components": [{"class": "Everything", "fields": {"other": "/Nowhere"}}]}]})",
            "/objects/0/components/0/fields/other", "dangling reference"},
        BadScene{
            "ComponentReferenceToTheWrongClass",
            R"({"objects": [{"name": "A", "components": [{"class": "Everything", "fields": {"target": {"path": "/A", "class": "Everything"}}}]}]})",
            "/objects/0/components/0/fields/target", "that this field accepts"},
        BadScene{
            "DanglingEventTarget",
            R"({"objects": [{"name": "A", "components": [{"class": "Everything", "fields": {"onUse": [{"target": "/B", "class": "Target", "operation": "Ping"}]}}]}]})",
            "/objects/0/components/0/fields/onUse/0/target", "dangling reference"},
        BadScene{"TwoObjectsWithOnePath", R"({"objects": [{"name": "A"}, {"name": "A"}]})",
                 "/objects/1/name", "two objects have the path \"/A\""},
        BadScene{"TwoChildrenWithOnePath",
                 R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"name": "B"}]}]})",
                 "/objects/0/children/1/name", "\"/A/B\""},
        BadScene{"NameWithASlash", R"({"objects": [{"name": "A/B"}]})", "/objects/0/name", "'/'"},
        BadScene{"UnknownTag", R"({"objects": [{"name": "A", "tag": "Boss"}]})", "/objects/0/tag",
                 "not one of the project's tags"},
        BadScene{"LayerOutOfRange", R"({"objects": [{"name": "A", "layer": 32}]})",
                 "/objects/0/layer", "0 to 31"},
        BadScene{"NotFinite", R"({"objects": [{"name": "A", "position": [0, 1e999, 0]}]})", "",
                 "malformed JSON at line 1, column 44: number overflow"},
        BadScene{
            "BytesAfterTheDocument", R"({"objects": []} {"objects": []})", "",
            "malformed JSON at line 1, column 17: unexpected '{'; expected the end of the file"},
        BadScene{"NulByteAfterTheDocument", std::string("{\"objects\": []}\0junk", 20), "",
                 "malformed JSON at line 1, column 16: unexpected byte 0x00"},
        BadScene{"DuplicateKey", R"({"objects": [{"name": "A", "tag": "Player", "name": "B"}]})",
                 "/objects/0/name", "appears twice in one object"},
        BadScene{
            "DuplicateFieldName",
            R"({"objects": [{"name": "A", "components": [{"class": "Target", "fields": {"count": 1, "count": 2}}]}]})",
            "/objects/0/components/0/fields/count", "appears twice"},
        BadScene{"ControlCharacterInAString", "{\"objects\": [{\"name\": \"A\nB\"}]}", "",
                 "malformed JSON at line 1, column 25: a control character in a string"},
        BadScene{"IllFormedUtf8",
                 "{\"objects\": [{\"name\": \"A\xc0\xaf"
                 "B\"}]}",
                 "", "malformed JSON at line 1, column 25: ill-formed UTF-8"},
        BadScene{"LoneSurrogate", R"({"objects": [{"name": "A\udc00"}]})", "",
                 "malformed JSON at line 1, column 25: a \\u escape of a lone low surrogate"},
        BadScene{
            "FloatFieldAboveTheFloatRange",
            R"({"objects": [{"name": "A", "components": [{"class": "Everything", "fields": {"ratio": 1e39}}]}]})",
            "/objects/0/components/0/fields/ratio", "fits a float"},
        BadScene{
            "FloatFieldBelowTheFloatRange",
            R"({"objects": [{"name": "A", "components": [{"class": "Everything", "fields": {"ratio": -1e39}}]}]})",
            "/objects/0/components/0/fields/ratio", "fits a float"},
        BadScene{
            "VectorComponentOutOfTheFloatRange",
            R"({"objects": [{"name": "A", "components": [{"class": "Everything", "fields": {"offset": [0, 1e39, 0]}}]}]})",
            "/objects/0/components/0/fields/offset/1", "fits a float"},
        BadScene{
            "ColourComponentOutOfTheFloatRange",
            R"({"objects": [{"name": "A", "components": [{"class": "Everything", "fields": {"tint": [1, 1, 1, -1e39]}}]}]})",
            "/objects/0/components/0/fields/tint/3", "fits a float"},
        BadScene{
            "RecordFloatOutOfTheFloatRange",
            R"({"objects": [{"name": "A", "components": [{"class": "Everything", "fields": {"route": [{"wait": 1e39}]}}]}]})",
            "/objects/0/components/0/fields/route/0/wait", "fits a float"},
        BadScene{"PositionOutOfTheFloatRange",
                 R"({"objects": [{"name": "A", "position": [0, 1e39, 0]}]})",
                 "/objects/0/position/1", "fits a float"},
        BadScene{"AudioLengthOutOfTheFloatRange",
                 R"({"assets": {"audio": [{"name": "beep", "length": 1e39}]}})",
                 "/assets/audio/0/length", "zero or more seconds"},
        BadScene{"MeshIndexOutOfRange",
                 R"({"assets": {"meshes": {"m": {"vertices": [[0,0,0]], "indices": [0, 0, 3]}}}})",
                 "/assets/meshes/m/indices/2", "out of range"},
        BadScene{
            "ClassRefusesItsOwnData",
            R"({"objects": [{"name": "A", "components": [{"class": "Machine", "fields": {"states": ["Idle"], "start": "Run"}}]}]})",
            "/objects/0/components/0", "Machine: start state \"Run\""}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the refusals above: unusual but valid spellings must load, and with exact
// values.
TEST(SceneLoader, StringsAndNumbersReadExactly) {
  level::LevelError error;
  auto doc = parseScene(
      R"({"objects": [{"name": "A", "components": [{"class": "Everything", "fields": {
           "label": "caf\u00e9 \ud83d\ude00\t\"\\\/", "number": -0,
           "ratio": 3.4e38, "offset": [1e-999, -2.5E+1, 0.125]}}]}]})",
      &error);
  ASSERT_TRUE(doc) << error.toString();
  Engine e = makeEngine();
  e.beginSceneBuild();
  doc->build(e);
  e.endSceneBuild();
  const auto* c = e.findPath("/A")->getComponent<Everything>();
  EXPECT_EQ(c->label, "caf\xc3\xa9 \xf0\x9f\x98\x80\t\"\\/");
  EXPECT_EQ(c->number, 0);
  // 3.4e38 lies just under the largest float, about 3.4028e38, so the range check must let it
  // through.
  EXPECT_EQ(c->ratio, 3.4e38f);
  EXPECT_EQ(c->offset, (Vec3{0, -25, 0.125f}));  // far below the smallest double: zero
}

// A level as deep as the format allows loads; one nested thousands deep (a hostile file)
// is refused quickly, with its place, without exhausting the stack or the memory.
TEST(SceneLoader, NestingIsLimitedAndTheLimitIsUsable) {
  // Adds two brackets per level, the object and its children array. With the two outer ones and
  // the five from the leaf object down to its vector, 60 levels give 2 + 120 + 5 = 127.
  const auto nested = [](int levels) {
    std::string json = R"({"objects": [)";
    for (int i = 0; i < levels; ++i) json += R"({"name": "N", "children": [)";
    json +=
        R"({"name": "Leaf", "components": [{"class": "Everything", "fields": {"offset": [1, 2, 3]}}]})";
    for (int i = 0; i < levels; ++i) json += "]}";
    return json + "]}";
  };
  level::LevelError error;
  // The leaf is the 61st generation: its vector is the 127th level of arrays and objects.
  auto doc = parseScene(nested(60), &error);
  ASSERT_TRUE(doc) << error.toString();
  Engine e = makeEngine();
  e.beginSceneBuild();
  doc->build(e);
  e.endSceneBuild();
  std::string leaf;
  // Repeating the name N is allowed because each one sits under a different parent, so the paths
  // differ.
  for (int i = 0; i < 60; ++i) leaf += "/N";
  ASSERT_TRUE(e.findPath(leaf + "/Leaf"));
  EXPECT_EQ(e.findPath(leaf + "/Leaf")->getComponent<Everything>()->offset.z, 3);

  EXPECT_FALSE(parseScene(nested(12000), &error));
  // The pointer is empty because the text is refused while parsing, before any of its values are
  // read as a scene.
  EXPECT_EQ(error.pointer, "");
  // The 129th open bracket is the 64th generation's object: after the 13 bytes of
  // `{"objects": [` and 63 generations of the 27 bytes of `{"name": "N", "children": [`.
  EXPECT_EQ(
      error.message,
      "malformed JSON at line 1, column 1715: arrays and objects nest deeper than 128 levels");
}

// The names are refused for their form, whether or not a file is there to be found.
TEST(SceneLoader, SceneNamesStayInsideTheContentFolder) {
  TempContent content;
  content.scene("main", R"({"objects": [{"name": "A"}]})");
  // Lies one level above the scenes folder, exactly where "../secret" would lead. A missing file
  // therefore cannot be the reason for the refusal.
  content.write("secret.json", R"({"objects": [{"name": "Leaked"}]})");
  const level::ContentFolder folder = content.open();
  for (const std::string& name :
       std::vector<std::string>{"../secret", "..", "/etc/passwd", "scenes/main", "a\\b", "",
                                ".hidden", std::string("ma\0in", 5)}) {
    // Declared inside the loop so that the text of an earlier refusal cannot satisfy the check for
    // this name.
    std::string why;
    EXPECT_FALSE(folder.sceneFile(name, &why)) << name;
    EXPECT_NE(why.find("refused"), std::string::npos);
  }
  // An ordinary name is accepted, and the reason may be left out by passing null.
  EXPECT_TRUE(folder.sceneFile("main", nullptr));

  // The engine refuses too, and keeps the current scene.
  EngineConfig config;
  config.registry = &registry();
  Engine e(std::move(config));
  e.setSceneSource(std::make_shared<level::ContentScenes>(folder, registry()));
  // A scene has to be loaded first, or there would be nothing to keep when the next load is
  // refused.
  ASSERT_TRUE(e.loadSceneNow("main"));
  std::string error;
  EXPECT_FALSE(e.loadSceneNow("../secret", &error));
  EXPECT_EQ(e.sceneName(), "main");
  EXPECT_FALSE(e.find("Leaked"));
}

// Only regular files of the folder are read: a pipe would block the load for ever, a device
// would never end, and a link leading out of the folder would reach any file.
TEST(SceneLoader, OnlyRegularFilesInsideTheFolderAreRead) {
  namespace fs = std::filesystem;
  // The build list names each case, so a refusal comes from the file itself and not from a scene
  // that is missing from the list.
  TempContent content(R"({"scenes": ["pipe", "device", "folder", "huge", "outside", "alias"]})");
  const fs::path scenes = content.root() / "scenes";
  // Nothing ever opens the other end of this pipe, so a plain blocking open for reading would hang
  // the test.
  ASSERT_EQ(::mkfifo((scenes / "pipe.json").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", scenes / "device.json");
  fs::create_directory(scenes / "folder.json");
  content.write("scenes/huge.json", "{}");
  // Sets the length to one byte over the limit without writing the content, which tests the
  // boundary itself.
  fs::resize_file(scenes / "huge.json", level::kMaxTextFileBytes + 1);
  // A sibling of the content folder whose path begins with the same characters as the root.
  // Comparing paths as plain text would take it for a file inside, so the check has to go by whole
  // path components.
  const fs::path elsewhere = content.root().string() + "-elsewhere.json";
  std::ofstream(elsewhere) << R"({"objects": [{"name": "Leaked"}]})";
  fs::create_symlink(elsewhere, scenes / "outside.json");
  content.write("shared/level.json", R"({"objects": [{"name": "Shared"}]})");
  // A relative link is resolved from the folder that holds it, here scenes, so it leads to
  // shared/level.json under the root.
  fs::create_symlink("../shared/level.json", scenes / "alias.json");

  const level::ContentScenes folder(content.open(), registry());
  struct Case {
    const char* scene;
    const char* says;
  };
  for (const Case& c : {Case{"pipe", "is a pipe, not a regular file"},
                        Case{"device", "leads out of the content folder (to /dev/zero)"},
                        Case{"folder", "is a folder, not a regular file"},
                        Case{"huge", "is larger than the 32 MiB"},
                        Case{"outside", "leads out of the content folder"}}) {
    level::LevelError error;
    EXPECT_FALSE(folder.read(c.scene, &error)) << c.scene;
    // The error names the file in the scenes folder, even where that is a link and the trouble
    // lies in its target.
    EXPECT_EQ(error.file, (scenes / (std::string(c.scene) + ".json")).string());
    EXPECT_NE(error.message.find(c.says), std::string::npos) << error.toString();
  }
  // A link that stays inside the folder is followed.
  level::LevelError error;
  EXPECT_TRUE(folder.read("alias", &error)) << error.toString();
  // Lies outside the temporary folder, so the destructor of TempContent does not remove it.
  fs::remove(elsewhere);
  // Files named outside any folder (an input script) are held to the rest of the rule.
  std::string text, why;
  // No folder is involved in this call, so the refusal is about the kind of file and not about
  // leading out of the folder.
  EXPECT_FALSE(level::readTextFile("/dev/zero", text, &why));
  EXPECT_EQ(why, "is a device, not a regular file");
}

// The list is checked when the folder is opened, before a scene is requested.
TEST(SceneLoader, ABuildListNamingAFileOutsideIsRefused) {
  TempContent content(R"({"scenes": ["main", "../../etc/passwd"]})");
  level::LevelError error;
  // Calls ContentFolder::open directly, because the helper in TempContent expects opening to
  // succeed.
  EXPECT_FALSE(level::ContentFolder::open(content.root(), &error));
  // Entry 1 is the path that leads out. The file for "main" was never written, yet the error is
  // not about entry 0.
  EXPECT_EQ(error.pointer, "/scenes/1");
}

// The new file has to be read and validated before the old scene is given up, or a bad file would
// leave the engine with no scene.
TEST(SceneLoader, ABadSceneIsRefusedBeforeTheCurrentOneIsUnloaded) {
  TempContent content(R"({"scenes": ["main", "broken"]})");
  content.scene("main", R"({"objects": [{"name": "Keep"}]})");
  content.scene("broken", R"({"objects": [{"name": "X", "components": [{"class": "Nope"}]}]})");
  EngineConfig config;
  config.registry = &registry();
  Engine e(std::move(config));
  e.setSceneSource(std::make_shared<level::ContentScenes>(content.open(), registry()));
  ASSERT_TRUE(e.loadSceneNow("main"));
  // Returns true although the file is bad: the call accepts the request, and the file's contents
  // are not judged here.
  ASSERT_TRUE(e.loadScene("broken"));
  // The pending load is taken up during this frame, and this is where it fails.
  e.runFrame(1.0 / 60);
  EXPECT_EQ(e.sceneName(), "main");
  // The object must have survived as well, since the scene's name alone would not show that its
  // contents were unloaded.
  EXPECT_TRUE(e.find("Keep"));
}
