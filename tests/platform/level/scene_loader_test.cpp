// Scene files: every field type read into components, references resolved after every
// object exists, and each kind of bad file refused with its file, pointer and reason.

#include <gtest/gtest.h>

#include "level_fixtures.h"
#include "platform/core/game_object.h"
#include "platform/level/content_scenes.h"

using namespace platform;
using namespace level_fixtures;

namespace {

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
        "spots": ["/Later", null]}}]},
    {"name": "Later", "active": false,
     "children": [{"name": "Leaf", "components": [{"class": "Target", "enabled": false}]}]}
  ],
  "templates": [
    {"name": "Crate", "components": [{"class": "Everything", "fields": {"other": "@Crate/Lid"}}],
     "children": [{"name": "Lid"}]}
  ]
})";

Engine makeEngine() {
  EngineConfig config;
  config.registry = &registry();
  return Engine(std::move(config));
}

}  // namespace

TEST(SceneLoader, EveryFieldTypeReachesTheComponent) {
  level::LevelError error;
  auto doc = parseScene(kEveryField, &error);
  ASSERT_TRUE(doc) << error.toString();
  EXPECT_EQ(doc->assets().audioClip("beep")->length, 0.25f);
  ASSERT_TRUE(doc->assets().mesh("ramp"));
  EXPECT_EQ(doc->assets().mesh("ramp")->indices.size(), 3u);

  Engine e = makeEngine();
  e.beginSceneBuild();
  doc->build(e);
  e.endSceneBuild();

  GameObject* holder = e.findPath("/Holder");
  GameObject* later = e.findPath("/Later");
  GameObject* leaf = e.findPath("/Later/Leaf");
  ASSERT_TRUE(holder && later && leaf);
  EXPECT_EQ(holder->tag(), "Player");
  EXPECT_EQ(holder->layer(), 8);
  EXPECT_FALSE(later->activeSelf());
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
  EXPECT_EQ(c->tint.a, 1);
  EXPECT_EQ(c->mood, Mood::Panic);
  EXPECT_EQ(c->counts, (std::vector<int>{3, 1, 2}));
  ASSERT_EQ(c->route.size(), 2u);
  EXPECT_EQ(c->route[0].wait, 2);
  EXPECT_EQ(c->route[0].marker.get(), leaf);
  EXPECT_EQ(c->route[1].at.z, 5);
  EXPECT_FALSE(c->route[1].marker.get());
  EXPECT_EQ(c->other.get(), later);  // a reference to an object written later in the file
  EXPECT_EQ(c->target.get(), leaf->getComponent<Target>());
  ASSERT_EQ(c->spots.size(), 2u);
  EXPECT_EQ(c->spots[0].get(), later);
  EXPECT_FALSE(c->spots[1].get());

  EXPECT_EQ(c->onUse.invoke(), 2);
  EXPECT_EQ(leaf->getComponent<Target>()->count, 4);
  EXPECT_EQ(leaf->getComponent<Target>()->pings, 1);

  EXPECT_FALSE(e.findPath("/Crate"));  // templates are never found
  EXPECT_EQ(doc->components().back().objectPath, "@Crate");
}

TEST(SceneLoader, InstantiatedTemplatesPointAtTheirOwnParts) {
  level::LevelError error;
  auto doc = parseScene(kEveryField, &error);
  ASSERT_TRUE(doc);
  Engine e = makeEngine();
  e.beginSceneBuild();
  const auto made = doc->build(e);
  e.endSceneBuild();
  GameObject* crate = made[made.size() - 2];
  ASSERT_TRUE(crate->isTemplate());
  EXPECT_EQ(crate->getComponent<Everything>()->other.get(), crate->child("Lid"));
  GameObject* copy = e.instantiate(*crate, {5, 0, 0}, Quat());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->getComponent<Everything>()->other.get(), copy->child("Lid"));
}

struct BadScene {
  const char* name;
  std::string json;
  std::string pointer;
  std::string says;  // part of the message
};

class SceneLoaderRefuses : public testing::TestWithParam<BadScene> {};

TEST_P(SceneLoaderRefuses, WithFilePointerAndReason) {
  level::LevelError error;
  EXPECT_FALSE(parseScene(GetParam().json, &error));
  EXPECT_EQ(error.file, "test.json");
  EXPECT_EQ(error.pointer, GetParam().pointer) << error.toString();
  EXPECT_NE(error.message.find(GetParam().says), std::string::npos) << error.toString();
}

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
        BadScene{"MeshIndexOutOfRange",
                 R"({"assets": {"meshes": {"m": {"vertices": [[0,0,0]], "indices": [0, 0, 3]}}}})",
                 "/assets/meshes/m/indices/2", "out of range"},
        BadScene{
            "ClassRefusesItsOwnData",
            R"({"objects": [{"name": "A", "components": [{"class": "Machine", "fields": {"states": ["Idle"], "start": "Run"}}]}]})",
            "/objects/0/components/0", "Machine: start state \"Run\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SceneLoader, SceneNamesStayInsideTheContentFolder) {
  TempContent content;
  content.scene("main", R"({"objects": [{"name": "A"}]})");
  content.write("secret.json", R"({"objects": [{"name": "Leaked"}]})");
  const level::ContentFolder folder = content.open();
  for (const std::string& name :
       std::vector<std::string>{"../secret", "..", "/etc/passwd", "scenes/main", "a\\b", "",
                                ".hidden", std::string("ma\0in", 5)}) {
    std::string why;
    EXPECT_FALSE(folder.sceneFile(name, &why)) << name;
    EXPECT_NE(why.find("refused"), std::string::npos);
  }
  EXPECT_TRUE(folder.sceneFile("main", nullptr));

  // The engine refuses too, and keeps the current scene.
  EngineConfig config;
  config.registry = &registry();
  Engine e(std::move(config));
  e.setSceneSource(std::make_shared<level::ContentScenes>(folder, registry()));
  ASSERT_TRUE(e.loadSceneNow("main"));
  std::string error;
  EXPECT_FALSE(e.loadSceneNow("../secret", &error));
  EXPECT_EQ(e.sceneName(), "main");
  EXPECT_FALSE(e.find("Leaked"));
}

TEST(SceneLoader, ABuildListNamingAFileOutsideIsRefused) {
  TempContent content(R"({"scenes": ["main", "../../etc/passwd"]})");
  level::LevelError error;
  EXPECT_FALSE(level::ContentFolder::open(content.root(), &error));
  EXPECT_EQ(error.pointer, "/scenes/1");
}

TEST(SceneLoader, ABadSceneIsRefusedBeforeTheCurrentOneIsUnloaded) {
  TempContent content(R"({"scenes": ["main", "broken"]})");
  content.scene("main", R"({"objects": [{"name": "Keep"}]})");
  content.scene("broken", R"({"objects": [{"name": "X", "components": [{"class": "Nope"}]}]})");
  EngineConfig config;
  config.registry = &registry();
  Engine e(std::move(config));
  e.setSceneSource(std::make_shared<level::ContentScenes>(content.open(), registry()));
  ASSERT_TRUE(e.loadSceneNow("main"));
  ASSERT_TRUE(e.loadScene("broken"));
  e.runFrame(1.0 / 60);
  EXPECT_EQ(e.sceneName(), "main");
  EXPECT_TRUE(e.find("Keep"));
}
