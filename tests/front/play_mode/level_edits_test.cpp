// Edits of the scene on screen, made live and in the level's text at once: one line of the
// file changes for one field, a refused value changes nothing and says why, undo gives back
// the very bytes, and a save writes the file whole or not at all.

#include "front/play_mode/level_edits.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui.h"
#include "play_level.h"

namespace front {
namespace {

using platform::Vec3;
using play_level::PlayLevel;

// The layout counts, since tests compare the text byte for byte: Door spreads its keys over lines
// while Sign sits on one, so an inserted key has both styles to follow. Door's collider leaves out
// center, and Sign's component has no fields at all.
const char* kLevel = R"({
  "objects": [
    {"name": "Floor", "components": [
      {"class": "BoxCollider", "fields": {"size": [20, 1, 20], "center": [0, -0.5, 0]}}
    ]},
    {
      "name": "Door",
      "position": [0, 0, 10],
      "components": [
        {"class": "BoxCollider", "fields": {
          "isTrigger": true,
          "size": [2, 3, 1]
        }},
        {"class": "Slider", "fields": {"minValue": 0, "maxValue": 1}}
      ],
      "children": [{"name": "Knob"}]
    },
    {"name": "Sign", "components": [{"class": "Text"}]}
  ]
}
)";

// The scene loaded, and its edits as the play mode makes them.
struct EditFixture : ::testing::Test {
  // Declared before edits, which is built on this engine and these scenes, so edits is destroyed
  // first.
  PlayLevel level{{{"main", kLevel}}};
  std::unique_ptr<LevelEdits> edits;

  // The observer has to be in place before the load, because the load is what calls it and so
  // creates edits. A failed ASSERT in the lambda leaves only the lambda, but googletest then skips
  // the test body, so no test runs with edits still null.
  void SetUp() override {
    level.scenes()->setBuildObserver([this](const platform::level::ContentScenes::Built& b) {
      platform::level::LevelError error;
      auto text = platform::level::LevelText::parse(b.text, b.file, &error);
      ASSERT_TRUE(text) << error.toString();
      std::string why;
      auto map = SceneMap::make(*text, b.objects, &why);
      ASSERT_TRUE(map) << why;
      // The map is made from the text before the text is moved away here; b.text goes along as the
      // bytes that were loaded.
      edits = std::make_unique<LevelEdits>(*level.engine, *level.scenes(), b.name, std::move(*text),
                                           std::move(*map), b.text);
    });
    std::string why;
    ASSERT_TRUE(level.engine->loadSceneNow("main", &why)) << why;
    level.engine->runFrame(1.0 / 60);
  }
  platform::GameObject& object(const char* path) { return *level.engine->findPath(path); }
  template <class T>
  T& component(const char* path) {
    return *object(path).getComponent<T>();
  }
  const platform::FieldInfo& field(const platform::Component& c, const char* name) {
    return *c.classInfo()->field(name);
  }
  // The value is JSON source, so a string brings its own quotes: "\"low\"", not "low". An empty
  // result means the edit was made; otherwise it is the reason for refusal.
  std::string setField(platform::Component& c, const char* name, const char* json) {
    return edits->setField(c, field(c, name), json);
  }
  // kLevel with one piece replaced.
  static std::string levelWith(const std::string& from, const std::string& to) {
    std::string s = kLevel;
    // Replaces the first match only, and a piece that kLevel lacks makes replace throw
    // std::out_of_range, so each expected text must quote the level's exact spacing.
    s.replace(s.find(from), from.size(), to);
    return s;
  }
};

TEST_F(EditFixture, AFieldEditChangesTheLiveComponentAndOneLineOfTheFile) {
  auto& door = component<platform::BoxCollider>("/Door");
  EXPECT_EQ(setField(door, "size", "[2, 4, 1]"), "");
  EXPECT_EQ(door.size, (Vec3{2, 4, 1}));
  EXPECT_EQ(edits->text().text(),
            levelWith("          \"size\": [2, 3, 1]\n", "          \"size\": [2, 4, 1]\n"));
  EXPECT_TRUE(edits->unsaved());
  EXPECT_EQ(level.read("main"), kLevel);  // nothing on disk until saved
  EXPECT_EQ(edits->save(), "");
  EXPECT_EQ(level.read("main"), edits->text().text());
  EXPECT_FALSE(edits->unsaved());
}

TEST_F(EditFixture, AFieldTheFileLeavesOutIsAddedBesideItsNeighbours) {
  auto& door = component<platform::BoxCollider>("/Door");
  // BoxCollider declares center, size, isTrigger: center goes before the file's first.
  EXPECT_EQ(setField(door, "center", "[0, 1.5, 0]"), "");
  EXPECT_EQ(edits->text().text(),
            levelWith("          \"isTrigger\": true,\n",
                      "          \"center\": [0, 1.5, 0],\n          \"isTrigger\": true,\n"));
  // A component without fields gets them.
  auto& sign = component<platform::UiText>("/Sign");
  // Sign is written on one line, so the new fields object is expected inline, without line breaks.
  EXPECT_EQ(setField(sign, "text", R"("Exit")"), "");
  EXPECT_NE(edits->text().text().find(R"({"class": "Text", "fields": {"text": "Exit"}})"),
            std::string::npos);
  EXPECT_EQ(sign.text, "Exit");
}

TEST_F(EditFixture, ARefusedValueKeepsTheOldOneAndSaysWhy) {
  auto& slider = component<platform::UiSlider>("/Door");
  auto& box = component<platform::BoxCollider>("/Door");
  const std::string before = edits->text().text();
  struct Case {
    platform::Component* component;
    const char* field;
    const char* json;
    const char* says;
  };
  // The first case is well-formed and of the right type; it fails only against the other field, as
  // 5 exceeds the maxValue of 1. The rest fail on the value alone: 1e39 is beyond a float's
  // largest, about 3.4e38, and a bare yes is no JSON literal.
  const Case cases[] = {
      {&slider, "minValue", "5", "Slider: minValue is above maxValue"},
      {&slider, "minValue", "\"low\"", "expected a number, found a string"},
      {&slider, "minValue", "1e39", "fits a float"},
      {&box, "size", "[1, 2]", "expected [x, y, z]"},
      {&box, "isTrigger", "yes", "malformed JSON"},
  };
  for (const Case& c : cases) {
    const std::string why = setField(*c.component, c.field, c.json);
    EXPECT_NE(why.find(c.says), std::string::npos) << c.field << " " << c.json << ": " << why;
  }
  // Matters most for the 5, which can be judged only together with maxValue: the live slider must
  // still hold 0 after the refusal.
  EXPECT_EQ(slider.minValue, 0);
  EXPECT_EQ(box.size, (Vec3{2, 3, 1}));
  EXPECT_EQ(edits->text().text(), before);
  // A refused edit leaves no undo step either, so undoing never appears to do nothing.
  EXPECT_FALSE(edits->canUndo());
  EXPECT_FALSE(edits->unsaved());
}

TEST_F(EditFixture, UndoGivesBackTheBytesAndTheLiveValuesAndRedoMakesThemAgain) {
  auto& box = component<platform::BoxCollider>("/Door");
  auto& door = object("/Door");
  ASSERT_EQ(setField(box, "size", "[5, 5, 5]"), "");
  ASSERT_EQ(setField(box, "center", "[1, 1, 1]"), "");
  ASSERT_EQ(edits->setObject(door, ObjectKey::Position, "[3, 0, 10]"), "");
  ASSERT_EQ(edits->setEnabled(box, false), "");
  const std::string edited = edits->text().text();
  // The label belongs to the last of the four edits, the one undone first.
  EXPECT_EQ(edits->undoable()->label, "/Door BoxCollider disabled");
  while (edits->canUndo()) ASSERT_TRUE(edits->undo());
  EXPECT_EQ(edits->text().text(), kLevel);
  EXPECT_FALSE(edits->unsaved());
  EXPECT_EQ(box.size, (Vec3{2, 3, 1}));
  // The file never had a center, so undo must take the added key out again and put the live value
  // back to its zero default.
  EXPECT_EQ(box.center, (Vec3{}));
  EXPECT_EQ(door.localPosition(), (Vec3{0, 0, 10}));
  EXPECT_TRUE(box.enabled());
  while (edits->canRedo()) ASSERT_TRUE(edits->redo());
  EXPECT_EQ(edits->text().text(), edited);
  EXPECT_FALSE(box.enabled());
  EXPECT_EQ(door.localPosition(), (Vec3{3, 0, 10}));
  // A new edit after an undo drops what could have been made again.
  edits->undo();
  // The undo just before left one step to redo, the disabling of the box; this edit must discard
  // it.
  ASSERT_EQ(setField(box, "isTrigger", "false"), "");
  EXPECT_FALSE(edits->canRedo());
}

TEST_F(EditFixture, AnObjectsOwnKeysPassTheLoadersChecks) {
  auto& door = object("/Door");
  const std::string before = edits->text().text();
  EXPECT_NE(edits->setObject(door, ObjectKey::Layer, "40").find("expected a layer number 0 to 31"),
            std::string::npos);
  // The fixture's project.json lists Player as its one tag, so Boss is refused here and Player is
  // accepted below.
  EXPECT_NE(
      edits->setObject(door, ObjectKey::Tag, "\"Boss\"").find("not one of the project's tags"),
      std::string::npos);
  // Door and Sign are both root objects, so this rename would give two objects the path /Sign.
  EXPECT_NE(edits->setObject(door, ObjectKey::Name, "\"Sign\"").find("/Sign"), std::string::npos);
  // A slash separates the names in a path such as /Door/Knob, so a name holding one would make
  // paths ambiguous.
  EXPECT_NE(edits->setObject(door, ObjectKey::Name, "\"a/b\"").find("may not hold '/'"),
            std::string::npos);
  EXPECT_EQ(edits->text().text(), before);
  EXPECT_EQ(door.layer(), 0);
  EXPECT_EQ(door.name(), "Door");

  EXPECT_EQ(edits->setObject(door, ObjectKey::Tag, "\"Player\""), "");
  EXPECT_EQ(door.tag(), "Player");
  // The tag goes after the name, on a line of its own as the object writes its keys.
  EXPECT_EQ(edits->text().text(),
            levelWith("      \"name\": \"Door\",\n",
                      "      \"name\": \"Door\",\n      \"tag\": \"Player\",\n"));
  EXPECT_EQ(edits->setObject(door, ObjectKey::Rotation, "[0, 90, 0]"), "");
  // A quarter turn about y brings forward onto the x axis, compared with a tolerance because the
  // rotation is worked out in floats.
  EXPECT_NEAR(door.forward().x, 1, 1e-5);
}

TEST_F(EditFixture, ARenameThatWouldLeaveAReferenceDanglingIsRefused) {
  auto& slider = component<platform::UiSlider>("/Door");
  // Accepted even though Knob has no Slider: the target's path has to resolve for this edit, and
  // that is what the rename below would break.
  ASSERT_EQ(setField(slider, "onValueChanged",
                     R"([{"target": "/Door/Knob", "class": "Slider", "operation": "Nope"}])"),
            "");
  // Handle is a fine name in itself. The refusal comes from the slider's stored text /Door/Knob,
  // which would no longer lead to an object.
  const std::string why = edits->setObject(object("/Door/Knob"), ObjectKey::Name, "\"Handle\"");
  EXPECT_NE(why.find("dangling reference: no object has the path \"/Door/Knob\""),
            std::string::npos)
      << why;
  EXPECT_EQ(object("/Door/Knob").name(), "Knob");
}

TEST_F(EditFixture, AnObjectMadeWhilePlayingIsEditedLiveOnly) {
  // Created after the scene was built, so no part of the level's text stands for it.
  platform::GameObject& spawned = level.engine->createObject("Spawned");
  auto* box = spawned.addComponent<platform::BoxCollider>();
  const std::string before = edits->text().text();
  EXPECT_EQ(setField(*box, "size", "[3, 3, 3]"), "");
  EXPECT_EQ(edits->setObject(spawned, ObjectKey::Position, "[1, 2, 3]"), "");
  EXPECT_NE(edits->setObject(spawned, ObjectKey::Layer, "99").find("layer number"),
            std::string::npos);
  // The refused layer added no step, so this looks at the position edit.
  EXPECT_FALSE(edits->undoable()->inFile);
  EXPECT_EQ(box->size, (Vec3{3, 3, 3}));
  EXPECT_EQ(edits->text().text(), before);
  EXPECT_FALSE(edits->unsaved());
  // A field of the level's may not name it: the file could not hold the reference.
  auto& slider = component<platform::UiSlider>("/Door");
  EXPECT_NE(setField(slider, "onValueChanged",
                     R"([{"target": "/Spawned", "class": "Slider", "operation": "Nope"}])")
                .find("dangling reference"),
            std::string::npos);
}

TEST_F(EditFixture, ASaveThatCannotBeWrittenLeavesTheFileAsItWas) {
  // Permission bits do not stop the superuser, so the save would succeed and the test would prove
  // nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into a read-only folder";
  auto& box = component<platform::BoxCollider>("/Door");
  ASSERT_EQ(setField(box, "size", "[9, 9, 9]"), "");
  const auto folder = level.root() / "scenes";
  // Only the folder loses its write permission; main.json itself stays writable. Overwriting it in
  // place would therefore still work, so the expected failure shows that a save needs to create a
  // new entry beside it.
  std::filesystem::permissions(
      folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const std::string why = edits->save();
  // Given back before the checks, so that the fixture can delete the folder whatever they find.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  EXPECT_NE(why.find("could not"), std::string::npos) << why;
  EXPECT_EQ(level.read("main"), kLevel);
  EXPECT_TRUE(edits->unsaved());
  // The single entry is main.json: the failed save left no partial file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

}  // namespace
}  // namespace front
