// Live field values written back as a level file holds them: each text is what a designer's
// edit puts into the file, and it must read back as the same value.

#include "platform/level/field_json.h"

#include <gtest/gtest.h>

#include "level_fixtures.h"
#include "platform/level/json_to_value.h"

using namespace platform;
using namespace level_fixtures;

namespace {

// Holder comes before the objects it refers to, so its references can be resolved only once the
// whole scene has been built. Some values are left short on purpose: tint has three numbers, the
// second waypoint gives only "at", one binding's argument is a bare number and the other binding
// has none.
const char* kScene = R"({"objects": [
  {"name": "Holder", "components": [{"class": "Everything", "fields": {
     "flag": true, "number": -12, "ratio": 0.1, "label": "hello \"there\"",
     "offset": [1.5, -2, 3e-05], "tint": [0.5, 0.25, 1], "mood": "Panic", "counts": [3, 1, 2],
     "route": [{"at": [1, 0, 0], "wait": 2, "marker": "/Later/Leaf"}, {"at": [0, 0, 5]}],
     "other": "/Later", "target": {"path": "/Later/Leaf", "class": "Target"},
     "onUse": [{"target": "/Later/Leaf", "class": "Target", "operation": "SetCount", "argument": 4},
               {"target": "/Later/Leaf", "class": "Target", "operation": "Ping"}],
     "spots": ["/Later", null], "mask": 4294967295, "turn": [0, 90, 0]}}]},
  {"name": "Later", "children": [{"name": "Leaf", "components": [{"class": "Target"}]}]}
]})";

// The component pointer reaches into the engine's scene, so it is good only while this object
// lives and Holder is not destroyed.
struct Built {
  explicit Built(EngineConfig config) : engine(std::move(config)) {}
  Engine engine;
  Everything* everything = nullptr;
};

// Parses kScene and builds it between beginSceneBuild and endSceneBuild, then picks out the
// component under test. The result lives on the heap, so the engine keeps its address when the
// pointer is handed to the caller.
std::unique_ptr<Built> build() {
  level::LevelError error;
  auto doc = parseScene(kScene, &error);
  EXPECT_TRUE(doc) << error.toString();
  EngineConfig config;
  config.registry = &registry();
  auto out = std::make_unique<Built>(std::move(config));
  out->engine.beginSceneBuild();
  doc->build(out->engine);
  out->engine.endSceneBuild();
  out->everything = out->engine.findPath("/Holder")->getComponent<Everything>();
  return out;
}

}  // namespace

TEST(FieldJson, EachTypeIsWrittenAsTheLevelFormatWritesIt) {
  const auto b = build();
  const ClassInfo& cls = *registry().find("Everything");
  // Where the output differs from kScene, it is the full form of the same value: tint gains its
  // fourth number, 1; the second waypoint gains wait 0 and marker null; and the bare argument 4
  // becomes the string "4". Ping's binding has no argument, so no such key is written. The field
  // turn is not listed here and is covered by the round trip in the next test.
  const std::pair<const char*, const char*> expected[] = {
      {"flag", "true"},
      {"number", "-12"},
      {"ratio", "0.1"},
      {"label", R"("hello \"there\"")"},
      {"offset", "[1.5, -2, 3e-05]"},
      {"tint", "[0.5, 0.25, 1, 1]"},
      {"mood", R"("Panic")"},
      {"counts", "[3, 1, 2]"},
      {"route", R"([{"at": [1, 0, 0], "wait": 2, "marker": "/Later/Leaf"}, )"
                R"({"at": [0, 0, 5], "wait": 0, "marker": null}])"},
      {"other", R"("/Later")"},
      {"target", R"({"path": "/Later/Leaf", "class": "Target"})"},
      {"onUse", R"([{"target": "/Later/Leaf", "class": "Target", "operation": "SetCount", )"
                R"("argument": "4"}, {"target": "/Later/Leaf", "class": "Target", )"
                R"("operation": "Ping"}])"},
      {"spots", R"(["/Later", null])"},
      {"mask", "4294967295"},
  };
  for (const auto& [name, json] : expected) {
    const FieldInfo* f = cls.field(name);
    ASSERT_TRUE(f) << name;
    EXPECT_EQ(level::fieldJson(*f->type, f->get(b->everything)), json) << name;
  }
}

TEST(FieldJson, WhatIsWrittenReadsBackAsTheSameValue) {
  const auto b = build();
  const ClassInfo& cls = *registry().find("Everything");
  // Stands in for the scene's own lookup: it finds the object by path in the live engine and
  // returns a reference to it or, for a component field, to its component of the named class. The
  // failing branch uses the comma operator to set the error and return an empty Value in one
  // statement.
  const level::ReferenceResolver resolve = [&](const level::ReferenceText& r, const TypeInfo& type,
                                               std::string* error) -> Value {
    GameObject* o = b->engine.findPath(r.path);
    if (!o) return *error = "no object", Value();
    if (type.kind == TypeKind::Object) return Value(o->ref());
    return Value(o->getComponent(r.className)->ref());
  };
  // Goes through the registered fields rather than a list of names, so a field added to Everything
  // is covered without a change here.
  for (const FieldInfo& f : cls.fields) {
    const Value live = f.get(b->everything);
    const std::string json = level::fieldJson(*f.type, live);
    level::LevelError error;
    const auto tree = level::JsonTree::parse(json, "field", &error);
    ASSERT_TRUE(tree) << f.name << ": " << json << ": " << error.toString();
    Value back;
    level::ValueError why;
    ASSERT_TRUE(level::jsonToValue(tree->root(), *f.type, resolve, back, why))
        << f.name << ": " << why.message;
    // Set on a fresh component, the text gives the live component's value.
    Everything fresh;
    // Going through set and get on a new component also proves that the parsed value has the type
    // the field accepts. The two sides are compared by their text.
    f.set(&fresh, back);
    EXPECT_EQ(f.get(&fresh).toString(), live.toString()) << f.name << ": " << json;
  }
}

TEST(FieldJson, FloatsTakeTheFewestDigitsThatReadBackExactly) {
  // One third needs eight digits, because 0.3333333 reads back as a neighbouring float. A whole
  // number such as -3 is written without a fraction, and small or large values use an exponent.
  const std::pair<float, const char*> cases[] = {
      {0.1f, "0.1"},    {-3.0f, "-3"},           {1e-5f, "1e-05"},
      {3e38f, "3e+38"}, {0.061562f, "0.061562"}, {1.0f / 3.0f, "0.33333334"}};
  for (const auto& [v, text] : cases) EXPECT_EQ(level::floatJson(v), text);
}

TEST(FieldJson, AReferenceToAnObjectThatIsGoneIsNull) {
  const auto b = build();
  // Only the parent is destroyed, yet target refers to a component on its child Leaf, so the test
  // also shows that references into the destroyed subtree become null. A frame is run before the
  // fields are read.
  b->engine.destroy(*b->engine.findPath("/Later"));
  b->engine.runFrame(1.0 / 60);
  const ClassInfo& cls = *registry().find("Everything");
  for (const char* name : {"other", "target"})
    EXPECT_EQ(level::fieldJson(*cls.field(name)->type, cls.field(name)->get(b->everything)), "null")
        << name;
}
