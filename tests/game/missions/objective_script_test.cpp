// Look-to-collect objectives: the member table, the look ray, takes while "Use" is held,
// the count line and final message and the timeline of the completion switch.

#include "game/missions/objectives/objective_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mission_world.h"

namespace {

using namespace mission_testing;
using game::ObjectiveScriptBase;

// `fields` is compared in order, and that order matters beyond the comparison: viewWith() fills
// the completion objects from index 3 on, after the icon and the two font fields. `switchedTo`
// follows the same sequence, so its entry 0 belongs to `fields[3]`.
struct MemberCase {
  const char* className;
  std::vector<std::string> fields;
  // Starts with a space because it is appended directly to the count, as in "Collected 1/1" + "
  // Pages".
  const char* itemWords;
  const char* finalMessage;
  int countLineFrames;     // GUIcountdown at 60 frames a second
  int finalMessageFrames;  // GUIcountdown2
  std::vector<bool> switchedTo;
};

const MemberCase kMembers[] = {
    {"Objective1Script",
     {"textureIcon", "keyFont", "fontToUse", "ObjTrigger1", "ObjTrigger2", "ObjTrigger3",
      "pickupSound"},
     " Castle Keys",
     "All Castle Keys Collected. Go To The Princess!",
     120,
     120,
     {false, false, true}},
    {"Objective2Script",
     {"textureIcon", "keyFont", "fontToUse", "ObjTrigger", "Obj1Trigger", "Obj2Trigger",
      "pickupSound"},
     " Pages",
     "Three Pages Collected. Go To The Park.",
     180,
     180,
     {true, true, false}},
    {"Objective3Script",
     {"textureIcon", "keyFont", "fontToUse", "ObjTrigger", "Obj2Trigger", "pickupSound"},
     " Pages",
     "All Pages Collected. Go To The Underground Entrance.",
     180,
     180,
     {true, false}},
    {"Objective4Script",
     {"textureIcon", "keyFont", "fontToUse", "ObjTrigger", "Obj2Trigger", "Obj3Trigger",
      "pickupSound"},
     " Mournwight Relics",
     "All Mournwight Relics Collected. Get OUT OF HERE!",
     180,
     180,
     {true, true, false}},
};

// The view at the origin looking along +z, and the items in front of it. What a test makes
// before its first frame is the level: created together, as a scene load does, so the
// script's creation sees every item whatever the order they were made in.
class ObjectiveWorld : public MissionWorld {
 protected:
  // Opens a scene build that stays open while the test places its objects, which holds back their
  // creation hooks until levelBuilt() closes it.
  explicit ObjectiveWorld(int w = 1280, int h = 720) : MissionWorld(w, h) {
    audio->registerClip("pickup", 0.5f);
    e().beginSceneBuild();
  }

  // Ends the level's creation: every component of it has run its creation hooks.
  void levelBuilt() {
    // The check makes repeated calls harmless, as frames() calls this every time.
    if (e().buildingScene()) e().endSceneBuild();
  }
  // Hides the base version, which is not virtual, so that the first step taken in a test also ends
  // the level's creation.
  void frames(int n) {
    levelBuilt();
    MissionWorld::frames(n);
  }

  // Makes the view object and remembers it in `view`, so a test can turn to another item by moving
  // it sideways. All fields are set before the script joins the object.
  ObjectiveScriptBase& viewWith(const std::string& className,
                                const std::vector<GameObject*>& completion = {}) {
    view = &e().createObject("View");
    auto& c = addByName(*view, className, [&](platform::Component& s) {
      setField(s, "textureIcon", "key_icon");
      setField(s, "pickupSound", "pickup");
      // Completion objects go into the fields from index 3. With Objective1Script, {&a, &b, &gate}
      // fill ObjTrigger1, ObjTrigger2 and ObjTrigger3. Passing more objects than the class has
      // such fields would run into pickupSound.
      const auto names = fieldNames(className);
      for (std::size_t i = 0; i < completion.size(); ++i)
        setField(s, names[3 + i], completion[i]->ref());
    });
    return static_cast<ObjectiveScriptBase&>(c);
  }
  // `frontFace` is the distance from the origin to the near side. The box is 0.5 deep and placed
  // by its centre, hence the added 0.25: a face at 3 gives a centre at 3.25. With an `x` of 10 the
  // item lies well off the ray of a view at the origin.
  GameObject& item(const std::string& name, float frontFace, float x = 0) {
    return box(name, {x, 0, frontFace + 0.25f}, {0.5f, 0.5f, 0.5f}, "Objective");
  }
  // Compares whole label texts, and looks at the last repaint alone.
  bool showing(const std::string& text) const {
    for (const auto& l : labels())
      if (l == text) return true;
    return false;
  }

  GameObject* view = nullptr;
};

void PrintTo(const MemberCase& c, std::ostream* os) { *os << c.className; }

class ObjectiveMembers : public ObjectiveWorld, public ::testing::WithParamInterface<MemberCase> {};

// Follows one take through its whole timeline. For Objective1Script the count line fills frames 1
// to 120, the final message 121 to 240, and the switch comes in frame 181. With the 180-frame
// times of the other classes this becomes 1 to 180, 181 to 360 and 241.
TEST_P(ObjectiveMembers, OneItemGivesTheCountLineThenTheFinalMessageThenTheSwitch) {
  const MemberCase& m = GetParam();
  EXPECT_EQ(fieldNames(m.className), m.fields);

  std::vector<GameObject*> completion;
  for (std::size_t i = 0; i < m.switchedTo.size(); ++i)
    completion.push_back(&flag("Done" + std::to_string(i), !m.switchedTo[i]));
  ObjectiveScriptBase& s = viewWith(m.className, completion);
  item("Key", 3);
  // Held from before the first frame and never released, so the take falls in frame 1.
  press();

  const std::string countLine = std::string("Collected 1/1") + m.itemWords;
  // Frames are numbered from 1, which leaves 0 free to mean "not seen yet".
  int firstCount = 0, lastCount = 0, firstFinal = 0, lastFinal = 0, switched = 0;
  // Runs 120 frames past the count line and two message lengths, 480 in all for Objective1Script,
  // so a line that lingers or returns would move the recorded last frame.
  for (int f = 1; f <= m.countLineFrames + 2 * m.finalMessageFrames + 120; ++f) {
    frames(1);
    const bool count = showing(countLine), fin = showing(m.finalMessage);
    EXPECT_FALSE(count && fin) << "frame " << f;
    if (count) {
      if (!firstCount) firstCount = f;
      lastCount = f;
    }
    if (fin) {
      if (!firstFinal) firstFinal = f;
      lastFinal = f;
    }
    bool allSwitched = true;
    for (std::size_t i = 0; i < completion.size(); ++i)
      allSwitched &= completion[i]->activeSelf() == m.switchedTo[i];
    // Keeps the first frame in which all objects match. They start in the opposite state, so this
    // cannot hold before the switch.
    if (allSwitched && !switched) switched = f;
  }
  EXPECT_EQ(s.collectedKeys(), 1);
  EXPECT_FALSE(alive("/Key"));
  EXPECT_EQ(oneShots(), std::vector<std::string>{"pickup"});
  EXPECT_EQ(firstCount, 1);  // the take and its line in the same frame
  EXPECT_EQ(lastCount, m.countLineFrames);
  EXPECT_EQ(firstFinal, m.countLineFrames + 1);
  EXPECT_EQ(lastFinal, m.countLineFrames + m.finalMessageFrames);
  // The switch comes one second after the message first appears, while the message is still on
  // screen.
  EXPECT_EQ(switched, firstFinal + 60);
  EXPECT_TRUE(s.once2());
}

INSTANTIATE_TEST_SUITE_P(Members, ObjectiveMembers, ::testing::ValuesIn(kMembers),
                         [](const auto& info) { return std::string(info.param.className); });

TEST_F(ObjectiveWorld,
       WithoutItemsAtStartTheFinalMessageShowsAtOnceAndTheSwitchFollowsASecondLater) {
  GameObject& gate = flag("Gate", false);
  GameObject& a = flag("A", true);
  GameObject& b = flag("B", true);
  ObjectiveScriptBase& s = viewWith("Objective1Script", {&a, &b, &gate});
  frames(1);
  EXPECT_EQ(s.maxKeys(), 0);
  EXPECT_TRUE(showing("All Castle Keys Collected. Go To The Princess!"));
  // Frame 60 is one short of the second that started with the first pass in frame 1, so the gate
  // must still be closed.
  frames(59);
  EXPECT_FALSE(gate.activeSelf());
  frames(1);  // frame 61: one second after the first pass
  EXPECT_TRUE(gate.activeSelf());
  EXPECT_FALSE(a.activeSelf());
  EXPECT_FALSE(b.activeSelf());
}

TEST_F(ObjectiveWorld, AnItemHiddenBetweenTheLevelsCreationAndItsFirstFrameCountsInTheTotal) {
  ObjectiveScriptBase& s = viewWith("Objective1Script");
  item("Key", 3);
  GameObject& hidden = item("Hidden", 3, 10);
  // Ends the creation explicitly before the item is hidden. Left to frames(), the build would end
  // after the hiding and the script would find one item instead of two.
  levelBuilt();
  hidden.setActive(false);
  frames(1);
  EXPECT_EQ(s.maxKeys(), 2);
}

struct RayCase {
  const char* what;
  float itemFace;     // distance from the view to the item's front face
  float blockerFace;  // an untagged box in front; 0 for none
  bool looking;
};

void PrintTo(const RayCase& c, std::ostream* os) { *os << c.what; }

class ObjectiveRay : public ObjectiveWorld, public ::testing::WithParamInterface<RayCase> {};

// The two reach cases put the limit between 4.99 and 5.01, measured to the item's front face. The
// icon, looking() and the take must all agree in each case.
TEST_P(ObjectiveRay, TheIconShowsAndUseTakesOnlyWhereTheRayRestsOnAnItem) {
  const RayCase& c = GetParam();
  ObjectiveScriptBase& s = viewWith("Objective1Script");
  item("Key", c.itemFace);
  if (c.blockerFace > 0) box("Crate", {0, 0, c.blockerFace + 0.25f});
  frames(1);
  EXPECT_EQ(s.looking(), c.looking);
  bool icon = false;
  // The icon may be anywhere in the repaint, so all elements are searched for its texture.
  for (const auto& el : gui->lastRepaint())
    icon |= el.kind == platform::GuiElementKind::Texture && el.texture == "key_icon";
  EXPECT_EQ(icon, c.looking);
  press();
  frames(2);
  EXPECT_EQ(alive("/Key"), !c.looking);
  EXPECT_EQ(s.collectedKeys(), c.looking ? 1 : 0);
}

// Boxes are 0.5 deep, so a crate with its face at 1.5 ends at 2 and stops the ray before the item
// at 3. In the last row the item is the nearer box and the crate behind it has no effect.
const RayCase kRays[] = {
    {"InReach", 4.99f, 0, true},
    {"JustBeyondReach", 5.01f, 0, false},
    {"BehindAnUntaggedCrate", 3, 1.5f, false},
    {"InFrontOfAnUntaggedCrate", 1.5f, 3, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, ObjectiveRay, ::testing::ValuesIn(kRays),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ObjectiveWorld, UseIsReadAsHeldNotAsPressed) {
  ObjectiveScriptBase& s = viewWith("Objective1Script");
  item("Key", 3, 10);  // off to the side
  frames(1);
  // A tap while looking elsewhere takes nothing once the view arrives.
  press();
  frames(1);
  release();
  frames(1);
  // The view keeps looking along +z, so moving it to x = 10 puts the item straight ahead at a
  // distance of 3.
  view->setPosition({10, 0, 0});
  frames(2);
  EXPECT_TRUE(s.looking());
  EXPECT_TRUE(alive("/Key"));
  // Holding before the view arrives takes the item in the first frame it rests on it.
  view->setPosition({0, 0, 0});
  press();
  frames(3);
  view->setPosition({10, 0, 0});
  frames(1);
  EXPECT_FALSE(alive("/Key"));
  EXPECT_EQ(s.collectedKeys(), 1);
}

// The three items stand in one line with faces at 1, 2 and 3. Each take removes the nearest, which
// lets the ray of the next frame reach the one behind it, so three frames collect all three
// without releasing the button.
TEST_F(ObjectiveWorld, HoldingUseTakesOneItemPerFrameNearestFirst) {
  ObjectiveScriptBase& s = viewWith("Objective1Script");
  item("Near", 1);
  item("Middle", 2);
  item("Far", 3);
  press();
  frames(1);
  EXPECT_EQ(s.collectedKeys(), 1);
  EXPECT_FALSE(alive("/Near"));
  EXPECT_TRUE(alive("/Middle"));
  frames(1);
  EXPECT_FALSE(alive("/Middle"));
  EXPECT_TRUE(alive("/Far"));
  frames(1);
  EXPECT_FALSE(alive("/Far"));
  EXPECT_EQ(s.collectedKeys(), 3);
  EXPECT_TRUE(showing("Collected 3/3 Castle Keys"));
}

// The takes fall in frames 1 and 31. If the second one restarted the two seconds, the count line
// would last until frame 150; it ends after frame 120 instead, and the final message follows in
// 121.
TEST_F(ObjectiveWorld, ALaterTakeShowsTheNewCountButTheLineEndsWithTheEarlierRoutines) {
  ObjectiveScriptBase& s = viewWith("Objective1Script");
  item("First", 2);
  item("Second", 2, 10);
  press();
  frames(1);
  release();
  frames(29);
  view->setPosition({10, 0, 0});
  press();
  frames(1);  // frame 31
  EXPECT_TRUE(showing("Collected 2/2 Castle Keys"));
  frames(89);  // frame 120: still the routines of the first take
  EXPECT_TRUE(s.keyCollected());
  frames(1);  // frame 121: two seconds after the first take
  EXPECT_FALSE(s.keyCollected());
  EXPECT_TRUE(showing("All Castle Keys Collected. Go To The Princess!"));
}

TEST_F(ObjectiveWorld, AStrayTakeAfterTheFinalMessageShowsACountAboveTheTotalAndNothingElse) {
  GameObject& gate = flag("Gate", false);
  GameObject& a = flag("A", true);
  GameObject& b = flag("B", true);
  ObjectiveScriptBase& s = viewWith("Objective1Script", {&a, &b, &gate});
  item("Key", 2);
  GameObject& stray = item("Stray", 2, 10);
  stray.setActive(false);  // not found at the start
  press();
  frames(1);
  release();
  // Reaches frame 401. The message ends with frame 240 and the last switch started by it comes in
  // frame 300, so the first sequence is completely over before the stray item appears.
  frames(400);
  ASSERT_TRUE(s.once2());
  gate.setActive(false);
  stray.setActive(true);
  view->setPosition({10, 0, 0});
  press();
  int finalShown = 0;
  // 400 frames would be enough for another full sequence of count line, message and switch, which
  // takes 300. The total stays at the 1 found at creation, so the line reads 2/1.
  for (int f = 0; f < 400; ++f) {
    frames(1);
    finalShown += showing("All Castle Keys Collected. Go To The Princess!");
    if (f == 0) {
      EXPECT_TRUE(showing("Collected 2/1 Castle Keys"));
    }
  }
  EXPECT_EQ(s.collectedKeys(), 2);
  EXPECT_EQ(finalShown, 0);
  EXPECT_FALSE(gate.activeSelf());  // no switching comes again
}

// "Use" is still held when the stray item appears behind the place of the key, so it is taken
// while the first count line is showing. When that line ends the count is 2 against a total of 1,
// and neither the message nor the switch comes within 600 frames, twice the length of a full
// sequence.
TEST_F(ObjectiveWorld, AStrayTakeBeforeTheCountLineClearsMeansTheFinalMessageNeverComes) {
  GameObject& gate = flag("Gate", false);
  GameObject& a = flag("A", true);
  GameObject& b = flag("B", true);
  ObjectiveScriptBase& s = viewWith("Objective1Script", {&a, &b, &gate});
  item("Key", 1);
  GameObject& stray = item("Stray", 2);
  stray.setActive(false);
  press();
  frames(1);
  stray.setActive(true);
  frames(600);
  EXPECT_EQ(s.collectedKeys(), 2);
  EXPECT_EQ(s.maxKeys(), 1);
  EXPECT_FALSE(s.once2());
  EXPECT_FALSE(gate.activeSelf());
}

// With no items the message runs from frame 1 to 120, and each pass starts a wait of 60 frames.
// The switch is therefore applied again in every frame from 61 to 180, which is why the gate
// closed after frame 61 is open again in 62.
TEST_F(ObjectiveWorld, EachRepeatedSwitchOverwritesAChangeMadeMeanwhile) {
  GameObject& gate = flag("Gate", false);
  GameObject& a = flag("A", true);
  GameObject& b = flag("B", true);
  viewWith("Objective1Script", {&a, &b, &gate});
  frames(61);
  ASSERT_TRUE(gate.activeSelf());
  gate.setActive(false);
  frames(1);
  EXPECT_TRUE(gate.activeSelf());
  // The last waitForObj started on the message's last pass (frame 120) switches at 180.
  frames(120);
  // This is after frame 182 (61 + 1 + 120), two frames past the last switch, so the change now
  // stays.
  gate.setActive(false);
  frames(10);
  EXPECT_FALSE(gate.activeSelf());
}

class ObjectiveOddScreen : public ObjectiveWorld {
 protected:
  // Neither size divides evenly, so a rectangle that kept its fraction would fail the exact
  // comparisons below.
  ObjectiveOddScreen() : ObjectiveWorld(1366, 777) {}
};

TEST_F(ObjectiveOddScreen, RectanglesUseIntegerDivisionsOfTheScreenSize) {
  ObjectiveScriptBase& s = viewWith("Objective1Script");
  // Set after the script has joined its object; the alignment must still turn up in the style of
  // the drawn line.
  s.fontToUse.alignment = platform::TextAnchor::MiddleCenter;
  item("Key", 2);
  GameObject& other = item("Other", 2, 10);
  frames(1);
  ASSERT_TRUE(s.looking());
  const auto icon = gui->lastRepaint().at(0);
  EXPECT_EQ(icon.kind, platform::GuiElementKind::Texture);
  // The corner is half the screen cut to whole numbers: 1366 / 2 = 683 and 777 / 2 = 388, not
  // 388.5.
  EXPECT_EQ(icon.rect, (platform::Rect{683, 388, 68, 68}));
  press();
  frames(1);
  const auto line = gui->lastRepaint().back();
  EXPECT_EQ(line.text, "Collected 1/2 Castle Keys");
  // 1366 / 100 and 777 / 10 in integers give 13 and 77, where fractions would give 13.66 and 77.7.
  EXPECT_EQ(line.rect, (platform::Rect{13, 77, 1366, 777}));
  ASSERT_TRUE(line.style.has_value());
  EXPECT_EQ(line.style->alignment, platform::TextAnchor::MiddleCenter);
  // Released before the view moves, so that the second item is first looked at for a frame and
  // then taken in the next.
  release();
  view->setPosition({10, 0, 0});
  frames(1);
  press();
  frames(1);
  release();
  // Turns away from both item positions, leaving nothing for the ray to rest on while the message
  // shows.
  view->setPosition({-10, 0, 0});
  (void)other;
  // The first take was in frame 2, so its count line ends with frame 121. These frames lead to
  // frame 124, in which the final message is on screen.
  frames(120);
  const auto message = gui->lastRepaint().back();
  EXPECT_EQ(message.text, "All Castle Keys Collected. Go To The Princess!");
  // The same offset as the count line but upwards; dropping the fraction of -77.7 gives -77, not
  // -78.
  EXPECT_EQ(message.rect, (platform::Rect{13, -77, 1366, 777}));
}

TEST_F(ObjectiveWorld, ThePickupSoundPlaysAtTheViewNotAtTheItem) {
  viewWith("Objective1Script");
  view->setPosition({0, 1, 0});
  // Raised to the height of the view and centred at z = 3, so the expected sound position (0, 1,
  // 0) differs from the item's in z alone.
  box("Key", {0, 1, 3}, {0.5f, 0.5f, 0.5f}, "Objective");
  press();
  frames(1);
  GameObject* sound = e().find("One shot audio");
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->position(), (Vec3{0, 1, 0}));
}

}  // namespace
