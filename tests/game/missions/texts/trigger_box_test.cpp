// TriggerBox2: its style, the eight steps of an entry in their order, the count and the tag
// test that remove the box, the subtitle's place and time, named messages, and the
// level-editor view.

#include "game/missions/texts/trigger_box.h"

#include <gtest/gtest.h>

#include "game/missions/mission_scene.h"
#include "platform/animation/clip_player.h"
#include "platform/audio/audio_source.h"

namespace {

using namespace mission_testing;
using game::TriggerBox2;

// The centre of a box made without an explicit position, so a body moved here overlaps its
// trigger; kFarAway is the matching place outside.
constexpr Vec3 kInside{0, 0, 0};

// The box is held in two ways: box is a plain pointer for reading its state, and boxRef tells
// whether the object still exists. A second entry or a wrong tag can destroy the box, after which
// box dangles, so a test that may lose it asks boxAlive() and leaves box alone.
class TriggerBoxScene : public MissionScene {
 protected:
  ~TriggerBoxScene() override {
    // Both hooks are static and outlive a test, while what they point to or capture are locals of
    // the test body, already gone here. Clearing them in this destructor comes before the base
    // class is torn down and before the next test runs, so nothing calls through them late.
    Journal::sharedOut = nullptr;
    Journal::sharedReact = {};
  }
  GameObject& boxObject() { return *boxRef.get(); }
  // The callback fills the fields as part of adding the component, not afterwards. The box builds
  // its style at creation, so a text field set on the returned reference would come too late to
  // change it.
  TriggerBox2& makeBox(const std::function<void(TriggerBox2&)>& set = {}, Vec3 at = {}) {
    GameObject& o = triggerBox("Box", at);
    boxRef = o.ref();
    box = &add<TriggerBox2>(o, set);
    return *box;
  }
  bool boxAlive() const { return static_cast<bool>(boxRef); }
  // The subtitle labels of the last repaint.
  std::vector<GuiElement> subtitles() const {
    std::vector<GuiElement> out;
    // Filtering by class name keeps other painted elements out of the counts, so an empty result
    // means that the box drew nothing in the last repaint.
    for (const GuiElement& e : gui->lastRepaint())
      if (e.className == "TriggerBox2") out.push_back(e);
    return out;
  }
  // Contacts are found in physics steps, and a frame can pass without one. Two frames give the
  // move a step to be noticed in, and a repaint that shows its result.
  void enter(GameObject& who) {
    who.setPosition(kInside);
    frames(2);
  }
  void leave(GameObject& who) {
    who.setPosition(kFarAway);
    frames(2);
  }

  TriggerBox2* box = nullptr;
  ObjectRef boxRef;
};

TEST_F(TriggerBoxScene, RegistersItsLevelFieldsWithTheirDefaults) {
  const ClassInfo* info = missionRegistry().find("TriggerBox2");
  ASSERT_NE(info, nullptr);
  std::vector<std::string> names;
  for (const FieldInfo& f : info->fields) names.push_back(f.name);
  // The whole list is compared, so an added, missing, renamed or reordered field fails here. The
  // order is by character code, which puts triggerCount before triggerboxColor.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "animationTarget", "audioVolume",   "isEnabled",    "messageTarget",
                       "playAnimation",   "playAudio",     "sendMessage",  "showText",
                       "spawnObject",     "spawnPosition", "targetObject", "textColor",
                       "textFont",        "textFontStyle", "textSize",     "textTime",
                       "triggerByTag1",   "triggerByTag2", "triggerCount", "triggerboxColor"}));
  // Reads a default from the registry by field name, with no component in a scene, so these are
  // the values a level gets when it stores nothing.
  const auto def = [&](const char* f) { return info->defaultValue(*info->field(f)); };
  EXPECT_EQ(def("showText").as<std::string>(), "Subtitle text here...");
  EXPECT_EQ(def("textSize").asInt(), 18);
  EXPECT_EQ(def("triggerByTag1").as<std::string>(), "Player");
  EXPECT_EQ(def("triggerByTag2").as<std::string>(), "");
  EXPECT_EQ(def("triggerCount").asInt(), 1);
  EXPECT_EQ(def("textColor").as<Color>(), Color::clear());
  EXPECT_EQ(def("textFontStyle").as<std::string>(), "Normal");
  EXPECT_EQ(info->field("playAudio")->use, FieldUse::AudioClip);
  for (const char* optional : {"animationTarget", "messageTarget", "spawnObject", "targetObject"})
    EXPECT_EQ(info->field(optional)->use, FieldUse::Optional) << optional;
  EXPECT_TRUE(info->triggerDriven);
}

TEST_F(TriggerBoxScene, BuildsItsStyleFromTheLevelDataWhenCreated) {
  makeBox([](TriggerBox2& b) {
    b.textSize = 24;
    b.textColor = {1, 0.5f, 0, 1};
    b.textFontStyle = FontStyle::Bold;
    b.textFont = "Story";
  });
  // The expected style starts from a default GuiStyle and sets five members. Comparing the whole
  // object also catches a box that changes some other part of the style.
  GuiStyle expected;
  expected.alignment = TextAnchor::MiddleCenter;
  expected.fontSize = 24;
  expected.normalTextColor = {1, 0.5f, 0, 1};
  expected.fontStyle = FontStyle::Bold;
  expected.font = "Story";
  EXPECT_EQ(box->style(), expected);
  box->textSize = 40;  // later edits do not reach the style built at creation
  frames(1);
  EXPECT_EQ(box->style().fontSize, 24);
}

// Every step of a firing leaves a mark in one journal: the sound (audio observer), the message
// (which also notes whether the subtitle is already on), the copy's creation (which notes
// whether the cross-fade has begun) and the target's switch (engine observer).
TEST_F(TriggerBoxScene, AMatchingEntryRunsTheStepsInTheirOrder) {
  std::vector<std::string> journal;
  audio->registerClip("thunder", 2);
  audio->setObserver([&](const AudioEvent& e) {
    journal.push_back(std::string("audio ") + audioEventKindName(e.kind) + " " + e.clip);
  });
  GameObject& receiver = plain("Receiver");
  add<Journal>(receiver, [&](Journal& j) {
    j.out = &journal;
    j.label = "receiver";
    // The member box is still null when this lambda is made. It is read when the message arrives,
    // after makeBox has run. The journal already holds the Ping line by then, so the subtitle's
    // state comes right after it.
    j.react = [&](Journal&, const std::string& what) {
      if (what == "Ping") journal.push_back(box->showingText() ? "subtitle on" : "subtitle off");
    };
  });
  GameObject& door = plain("Door");
  auto& clips = add<Animation>(door, [](Animation& a) {
    a.clips = {{"Closed", 1, true}, {"Open", 1, false}};
    a.clip = "Closed";
  });
  // A template serves as the source for copies. Its Journal gets a label but no journal of its
  // own, so the copy reports through the shared hooks set just below.
  GameObject& crate = engine.createTemplate("Crate");
  add<Journal>(crate, [&](Journal& j) { j.label = "copy"; });
  Journal::sharedOut = &journal;
  Journal::sharedReact = [&](Journal&, const std::string& what) {
    if (what == "awake") journal.push_back(clips.isPlaying("Open") ? "fading" : "not fading");
  };
  // The lamp starts switched off, so the box's isEnabled of true is a real change and the engine
  // observer reports it.
  GameObject& lamp = plain("Lamp", false);
  engine.observer().activeChanged = [&](const GameObject& o, bool active) {
    if (o.name() == "Lamp") journal.push_back(active ? "lamp on" : "lamp off");
  };
  makeBox([&](TriggerBox2& b) {
    b.playAudio = "thunder";
    b.audioVolume = 0.5f;
    b.showText = "Find the key.";
    b.textTime = 3;
    b.messageTarget = receiver.ref();
    b.sendMessage = "Ping";
    b.animationTarget = door.ref();
    b.playAnimation = "Open";
    b.spawnObject = crate.ref();
    b.spawnPosition = {3, 0, 7};
    b.targetObject = lamp.ref();
    b.isEnabled = true;
  });
  // With playOnAwake off this source is silent by itself, so a sound in the journal after the
  // entry comes from the box's firing.
  add<AudioSource>(boxObject(), [](AudioSource& s) { s.playOnAwake = false; });
  GameObject& player = body("Player", "Player");
  frames(2);
  // The frames before this let the objects start up; dropping what they logged makes the journal
  // begin with the entry.
  journal.clear();

  enter(player);
  // Two entries are states seen by a later step. The subtitle is on when Ping is heard, so the
  // text step comes before the message; the cross-fade is running when the copy awakes, so the
  // animation comes before the spawn. The sound is shown to precede the message, but its order
  // against the text is not pinned here.
  EXPECT_EQ(journal, (std::vector<std::string>{"audio one-shot thunder", "receiver.Ping",
                                               "subtitle on", "copy.awake", "fading", "lamp on"}));
  ASSERT_FALSE(audio->events().empty());
  EXPECT_FLOAT_EQ(audio->events().back().volume, 0.5f);
  GameObject* copy = engine.find("Crate");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->position(), (Vec3{3, 0, 7}));
  EXPECT_EQ(copy->rotation(), Quat::identity());
  EXPECT_GT(clips.weight("Open"), 0.0f);
  // Firing takes the count from 1 to 0 and leaves the box in place; removal comes with a later
  // entry. The box must be alive for the read of triggerCount that follows.
  EXPECT_TRUE(boxAlive());
  EXPECT_EQ(box->triggerCount, 0);
  // The observer holds a reference to the local journal, and the audio system outlives this body,
  // so it is taken off before the vector goes out of scope.
  audio->setObserver({});
}

// One entry by one body. In each row of the table exactly one of fires and removed is true: an
// entry either runs the steps or destroys the box.
struct EntryCase {
  const char* name;
  int triggerCount;
  const char* tag2;
  const char* enteringTag;
  bool fires;
  bool removed;
};
// Without this, a failing case would be printed as the raw bytes of the struct instead of its
// name.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class Entries : public TriggerBoxScene, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(Entries, TheCountAndTheTagsDecideBetweenFiringAndRemoval) {
  const EntryCase& c = GetParam();
  // The lamp starts off and the box would switch it on, so its active state after the entry says
  // directly whether the steps ran.
  GameObject& lamp = plain("Lamp", false);
  makeBox([&](TriggerBox2& b) {
    b.triggerCount = c.triggerCount;
    b.triggerByTag2 = c.tag2;
    b.targetObject = lamp.ref();
    b.isEnabled = true;
  });
  GameObject& who = body("Visitor", c.enteringTag);
  frames(1);
  enter(who);
  EXPECT_EQ(lamp.activeSelf(), c.fires);
  EXPECT_EQ(!boxAlive(), c.removed);
}

// The zero count is paired with a matching tag and the wrong tags with a count above zero, so each
// removal has a single cause. In the last row the count is 3, which rules out a used-up count.
INSTANTIATE_TEST_SUITE_P(
    Cases, Entries,
    ::testing::Values(EntryCase{"PlayerWithTheDefaultCount", 1, "", "Player", true, false},
                      EntryCase{"CountZeroRemovesWithoutFiring", 0, "", "Player", false, true},
                      EntryCase{"AnotherTagRemovesTheBox", 1, "", "Enemy", false, true},
                      EntryCase{"TheSecondTagFires", 1, "Enemy", "Enemy", true, false},
                      EntryCase{"UntaggedIsNotTheEmptySecondTag", 3, "", "Untagged", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The first entry uses up the default count of 1 and shows the text. Leaving changes nothing. The
// second entry finds 0 and removes the box, and the subtitle goes with it although most of its 10
// seconds are left.
TEST_F(TriggerBoxScene, ASecondEntryWithTheDefaultCountRemovesTheBoxAndItsSubtitle) {
  makeBox([](TriggerBox2& b) {
    b.showText = "Someone was here.";
    b.textTime = 10;
  });
  GameObject& player = body("Player", "Player");
  frames(1);
  enter(player);
  ASSERT_EQ(subtitles().size(), 1u);
  leave(player);
  EXPECT_EQ(subtitles().size(), 1u);
  enter(player);
  EXPECT_FALSE(boxAlive());
  EXPECT_TRUE(subtitles().empty());
}

// showText is left at its default, which the box treats as no text. The 5 seconds ensure that a
// wrongly shown subtitle would still be on when checked. The lamp starts on and isEnabled is
// false, so this also covers switching a target off.
TEST_F(TriggerBoxScene, TheDefaultTextShowsNothingButTheOtherStepsRun) {
  GameObject& lamp = plain("Lamp", true);
  makeBox([&](TriggerBox2& b) {
    b.textTime = 5;
    b.targetObject = lamp.ref();
    b.isEnabled = false;
  });
  GameObject& player = body("Player", "Player");
  frames(1);
  enter(player);
  EXPECT_FALSE(box->showingText());
  EXPECT_TRUE(subtitles().empty());
  EXPECT_FALSE(lamp.activeSelf());
}

struct ScreenCase {
  int width, height;
  Rect expected;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class SubtitlePlace : public TriggerBoxScene, public ::testing::WithParamInterface<ScreenCase> {};

// The rectangle is checked twice: first from the static function alone, then on the label really
// painted on a screen of that size, so a paint step using other numbers would fail.
TEST_P(SubtitlePlace, IsCentredAcrossOnTheBottomEdge) {
  const ScreenCase& c = GetParam();
  EXPECT_EQ(TriggerBox2::subtitleRect(c.width, c.height), c.expected);
  installGui(engine, c.width, c.height);
  makeBox([](TriggerBox2& b) {
    b.showText = "The bridge is out.";
    b.textTime = 2;
    b.textColor = Color::white();
  });
  GameObject& player = body("Player", "Player");
  frames(1);
  enter(player);
  const auto shown = subtitles();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, GuiElementKind::Label);
  EXPECT_EQ(shown[0].rect, c.expected);
  EXPECT_EQ(shown[0].text, "The bridge is out.");
  // The style is optional on an element; the assertion must stop the test before the arrow below
  // reads an absent one.
  ASSERT_TRUE(shown[0].style.has_value());
  EXPECT_EQ(shown[0].style->alignment, TextAnchor::MiddleCenter);
}

// The label is 200 by 100, with x = width / 2 - 100 in whole numbers and y = height - 100. So 1281
// gives 640 - 100 = 540, the same as 1280, and 801 gives 400 - 100 = 300. A screen smaller than
// the label is not clamped: 150 by 80 gives -25 and -20.
INSTANTIATE_TEST_SUITE_P(Screens, SubtitlePlace,
                         ::testing::Values(ScreenCase{1280, 720, {540, 620, 200, 100}},
                                           ScreenCase{1281, 720, {540, 620, 200, 100}},
                                           ScreenCase{801, 481, {300, 381, 200, 100}},
                                           ScreenCase{150, 80, {-25, -20, 200, 100}}));

// The first firing's routine ends about 1 s after it and the second's about 1.5 s. The subtitle is
// on at 0.9 and off at 1.05, so the earlier routine switches it off without regard to the later
// one. A count of 3 is needed, or the second entry would remove the box instead of firing.
TEST_F(TriggerBoxScene, TheSubtitleStaysForItsTimeCountedFromTheFirstFiring) {
  makeBox([](TriggerBox2& b) {
    b.showText = "Hold the line.";
    b.textTime = 1;
    b.triggerCount = 3;
  });
  GameObject& player = body("Player", "Player");
  frames(1);
  enter(player);
  // Taken after enter() has run its two frames, so the firing may lie slightly earlier; the checks
  // at 0.9 and 1.05 leave room for that.
  const double first = engine.time().time;
  leave(player);
  until(first + 0.5);
  enter(player);  // a second routine, ending later
  until(first + 0.9);
  EXPECT_TRUE(box->showingText());
  until(first + 1.05);
  EXPECT_FALSE(box->showingText());
  EXPECT_TRUE(subtitles().empty());
}

TEST_F(TriggerBoxScene, ASubtitleWithNoTimeLastsUntilItsRoutineResumes) {
  makeBox([](TriggerBox2& b) { b.showText = "Quick."; });
  GameObject& player = body("Player", "Player");
  frames(1);
  player.setPosition(kInside);
  // Steps one frame at a time instead of using enter(), whose second frame could already have
  // ended so short a subtitle. The limit of three keeps a box that never fires from looping
  // forever.
  for (int i = 0; i < 3 && !box->showingText(); ++i) frames(1);
  ASSERT_TRUE(box->showingText());
  EXPECT_EQ(subtitles().size(), 1u);
  frames(1);
  EXPECT_FALSE(box->showingText());
  EXPECT_TRUE(subtitles().empty());
}

// Named messages go through the registry: only an operation a class registered, without an
// argument, is run; anything else on the object hears nothing.
TEST_F(TriggerBoxScene, ANamedMessageReachesOnlyRegisteredOperations) {
  std::vector<std::string> journal;
  GameObject& receiver = plain("Receiver");
  add<Journal>(receiver, [&](Journal& j) {
    j.out = &journal;
    j.label = "first";
  });
  // Unknown to the registry, and placed between the two Journals on purpose: the second one
  // hearing Ping shows that delivery goes on past a component it cannot use.
  auto& hidden = add<Unregistered>(receiver);
  add<Journal>(receiver, [&](Journal& j) {
    j.out = &journal;
    j.label = "second";
  });
  struct Case {
    const char* message;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"Ping", {"first.Ping", "second.Ping"}},
      {"Named", {}},  // takes an argument: not a message
      {"label", {}},  // a field, not an operation
      {"Missing", {}},
  };
  for (const Case& c : cases) {
    journal.clear();
    GameObject& o = triggerBox(std::string("Box ") + c.message);
    add<TriggerBox2>(o, [&](TriggerBox2& b) {
      b.messageTarget = receiver.ref();
      b.sendMessage = c.message;
    });
    GameObject& player = body(std::string("Player ") + c.message, "Player");
    frames(1);
    // Cleared again because the frame before it starts the new box and player; the comparison is
    // to hold what the entry caused and nothing else.
    journal.clear();
    enter(player);
    EXPECT_EQ(journal, c.heard) << c.message;
    // A fired box stays at the origin, where the next round's player would set it off too. Box and
    // player are both destroyed, and the extra frame lets that take effect before the next pair is
    // made.
    engine.destroy(o);
    engine.destroy(player);
    frames(1);
  }
  EXPECT_EQ(hidden.pings, 0);
}

TEST_F(TriggerBoxScene, DebugShapesOnlyOutlineTheBoxAndTheEditorStepPlacesTheSpawnPointOnce) {
  GameObject& crate = engine.createTemplate("Crate");
  makeBox(
      [&](TriggerBox2& b) {
        b.spawnObject = crate.ref();
        b.spawnPosition = {9, 9, 9};
        b.triggerboxColor = {0, 1, 0, 1};
      },
      {2, 0, 5});
  // The running game leaves the spawn point alone, with debug shapes off or on.
  frames(3);
  DebugDraw& draw = debugDraw(engine);
  draw.setEnabled(true);
  frames(1);
  EXPECT_EQ(box->spawnPosition, (Vec3{9, 9, 9}));
  EXPECT_FALSE(box->spawnPointPlaced());
  // Exactly one shape: the outline. The spawn point gets no marker of its own even though a
  // template is set.
  ASSERT_EQ(draw.shapes().size(), 1u);
  EXPECT_EQ(draw.shapes()[0].kind, DebugShapeKind::WireBox);
  EXPECT_EQ(draw.shapes()[0].a, (Vec3{2, 0, 5}));
  EXPECT_EQ(draw.shapes()[0].b, (Vec3{4, 4, 4}));
  EXPECT_EQ(draw.shapes()[0].color, (Color{0, 1, 0, 1}));

  // The level editor's step: a new box's spawn point one unit in front of it, once.
  box->editorStep();
  // The box is at {2, 0, 5} and unturned, so one unit forward is along z and gives {2, 0, 6},
  // replacing the stored {9, 9, 9}.
  EXPECT_EQ(box->spawnPosition, (Vec3{2, 0, 6}));
  EXPECT_TRUE(box->spawnPointPlaced());
  // The second call must do nothing. Both the point and the box are moved first, so a repeated
  // placement would show up as {0, 0, 1} rather than the hand-set {1, 1, 1}.
  box->spawnPosition = {1, 1, 1};
  boxObject().setPosition({0, 0, 0});
  box->editorStep();
  EXPECT_EQ(box->spawnPosition, (Vec3{1, 1, 1}));
}

// The scale doubles the box's own x side from 4 to 8, and the quarter turn about y lays that side
// along world z, hence 4, 4, 8. The tolerance is for the rounding that a rotation in floating
// point brings.
TEST_F(TriggerBoxScene, TheOutlineFollowsATurnedAndScaledBox) {
  makeBox([](TriggerBox2& b) { b.triggerboxColor = {1, 0, 0, 1}; }, {0, 1, 0});
  boxObject().setLocalScale({2, 1, 1});
  boxObject().setEulerAngles({0, 90, 0});
  debugDraw(engine).setEnabled(true);
  frames(1);
  ASSERT_EQ(debugDraw(engine).shapes().size(), 1u);
  const DebugShape& s = debugDraw(engine).shapes()[0];
  EXPECT_NEAR(s.b.x, 4, 1e-4);
  EXPECT_NEAR(s.b.y, 4, 1e-4);
  EXPECT_NEAR(s.b.z, 8, 1e-4);
  EXPECT_NEAR(s.a.y, 1, 1e-4);
  EXPECT_FALSE(box->spawnPointPlaced());  // no template: no spawn point
}

}  // namespace
