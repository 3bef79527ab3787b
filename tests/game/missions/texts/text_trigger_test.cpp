// Text triggers: what each member registers, when it fires, and what its wait does with the
// text and the trigger.

#include "game/missions/texts/text_trigger.h"

#include <gtest/gtest.h>

#include "game/missions/mission_scene.h"

namespace {

using namespace mission_testing;
using game::TextTrigger;

// Exercises the text triggers by giving one a text object, moving a tagged body into its box and
// watching whether the text is shown, hidden or destroyed. The fixture keeps references to both
// text and trigger, because some members destroy both when their wait ends while others only hide
// the text or leave it up. Waits are bracketed by checks shortly before and after they are due,
// since frames of 1/60 s and physics steps of 0.02 s do not line up.
constexpr Vec3 kInside{0, 0, 0};

class TextTriggerScene : public MissionScene {
 protected:
  // The text starts visible so that hiding it on creation can be observed. The wait is in whole
  // seconds and is set for whichever class is named, including NoTimeTextTrigger, which does not
  // register that field.
  TextTrigger& makeTrigger(const std::string& className, int waitTime = 2) {
    text = &plain("Text", true);
    textRef = text->ref();
    GameObject& o = triggerBox("Trigger");
    triggerRef = o.ref();
    return static_cast<TextTrigger&>(add(o, className, [&](Component& c) {
      auto& t = static_cast<TextTrigger&>(c);
      t.textObject = textRef;
      t.waitTime = waitTime;
    }));
  }
  // False both for a hidden text and for a destroyed one, so tests that must tell them apart also
  // check textRef.
  bool shown() const { return textRef && textRef.get()->activeSelf(); }

  // Valid only while the text exists; after a wait that may destroy it, go through textRef.
  GameObject* text = nullptr;
  ObjectRef textRef, triggerRef;
};

TEST_F(TextTriggerScene, EachMemberRegistersItsOwnFields) {
  const std::pair<const char*, std::vector<std::string>> expected[] = {
      {"TextTriggerNew1", {"textObject", "waitTime"}},
      {"TextTriggerNew2", {"textObject", "waitTime"}},
      {"TextTriggerNew3", {"textObject", "waitTime"}},
      {"NoTimeTextTrigger", {"textObject"}},
      {"NewMFTextTrigger", {}},
  };
  for (const auto& [name, fields] : expected) {
    const ClassInfo* info = missionRegistry().find(name);
    ASSERT_NE(info, nullptr) << name;
    std::vector<std::string> got;
    for (const FieldInfo& f : info->fields) got.push_back(f.name);
    EXPECT_EQ(got, fields) << name;
    EXPECT_TRUE(info->ops.empty()) << name;
    // NewMFTextTrigger is the one member expected not to be driven by triggers. The name is
    // wrapped in a string so that the contents are compared, not the pointers.
    EXPECT_EQ(info->triggerDriven, std::string(name) != "NewMFTextTrigger") << name;
  }
}

struct Firing {
  const char* name;
  const char* className;
  const char* tag;
  bool holdUse;
  bool shows;
};
// Has to share the namespace of Firing for GoogleTest to find it and name the case in failures.
void PrintTo(const Firing& f, std::ostream* os) { *os << f.name; }

class Conditions : public TextTriggerScene, public ::testing::WithParamInterface<Firing> {};

TEST_P(Conditions, ShowTheTextOnlyWhenTheyHold) {
  const Firing& f = GetParam();
  makeTrigger(f.className);
  frames(1);
  EXPECT_FALSE(shown());  // hidden when the trigger is created
  // Pressed before the visitor moves in, so these rows cover Use already held on entry.
  if (f.holdUse) input->press("Use");
  GameObject& who = body("Visitor", f.tag);
  frames(1);
  who.setPosition(kInside);
  // Six frames are 0.1 s, far below the default wait of 2 s, so even a member that later removes
  // itself must still be there.
  frames(6);
  EXPECT_EQ(shown(), f.shows);
  EXPECT_TRUE(triggerRef);
}

INSTANTIATE_TEST_SUITE_P(
    Members, Conditions,
    ::testing::Values(Firing{"New1PlayerEnters", "TextTriggerNew1", "Player", false, true},
                      Firing{"New1OtherTag", "TextTriggerNew1", "Enemy", false, false},
                      Firing{"New2NeedsUse", "TextTriggerNew2", "Player", false, false},
                      Firing{"New2PlayerHoldsUse", "TextTriggerNew2", "Player", true, true},
                      Firing{"New2OtherTagHoldsUse", "TextTriggerNew2", "Enemy", true, false},
                      Firing{"New3NeedsUse", "TextTriggerNew3", "Player", false, false},
                      Firing{"New3PlayerHoldsUse", "TextTriggerNew3", "Player", true, true},
                      Firing{"NoTimePlayerEnters", "NoTimeTextTrigger", "Player", false, true},
                      Firing{"NoTimeOtherTag", "NoTimeTextTrigger", "Enemy", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextTriggerScene, New1RemovesItsTextAndItselfAfterTheWait) {
  makeTrigger("TextTriggerNew1", 2);
  GameObject& enemy = body("Zombie", "Enemy");
  GameObject& player = body("Player", "Player");
  frames(1);
  enemy.setPosition(kInside);  // does nothing and leaves the trigger armed
  frames(3);
  EXPECT_FALSE(shown());
  player.setPosition(kInside);
  frames(2);
  // Read up to two frames after the text appeared, so the 2 s wait may end about 0.03 s before
  // shownAt + 2. The checks at 1.9 and 2.1 leave room for that.
  const double shownAt = engine.time().time;
  EXPECT_TRUE(shown());
  until(shownAt + 1.9);
  EXPECT_TRUE(textRef);
  EXPECT_TRUE(triggerRef);
  until(shownAt + 2.1);
  EXPECT_FALSE(textRef);
  EXPECT_FALSE(triggerRef);
}

TEST_F(TextTriggerScene, New2HidesAfterTheWaitAndShowsAgainWhileUseStaysHeld) {
  makeTrigger("TextTriggerNew2", 1);
  body("Player", "Player", kInside);
  frames(2);
  EXPECT_FALSE(shown());
  // Every switch of the text with the physics step it came after.
  struct Switch {
    bool on;
    double step;
  };
  std::vector<Switch> switches;
  // The hook captures the local list by reference, so it is cleared below before the list goes out
  // of scope. It records the latest physics step at each switch, which shows the order even when
  // frames and steps do not coincide.
  engine.observer().activeChanged = [&](const GameObject& o, bool on) {
    if (o.name() == "Text") switches.push_back({on, engine.time().fixedTime});
  };
  input->press("Use");
  // Longer than the 1 s wait, so it takes in the first showing, the hiding and the next showing.
  seconds(1.5);
  engine.observer().activeChanged = {};
  ASSERT_GE(switches.size(), 3u);
  EXPECT_TRUE(switches[0].on);
  // A second after the first showing step the text goes, and the very next step brings it
  // back while "Use" is still held.
  EXPECT_FALSE(switches[1].on);
  // The last step before the hiding can lie just short of the full second, so gaps from about 0.96
  // to 1.00 s are accepted.
  EXPECT_NEAR(switches[1].step - switches[0].step, 1.0 - 0.02, 0.02 + 1e-6);
  EXPECT_TRUE(switches[2].on);
  EXPECT_NEAR(switches[2].step - switches[1].step, 0.02, 1e-6);

  input->release("Use");
  // Again longer than the wait: with Use up, the text hides and no later step brings it back.
  seconds(1.5);
  EXPECT_FALSE(shown());
  EXPECT_TRUE(triggerRef);  // used again and again
}

TEST_F(TextTriggerScene, New3IsOneShotOnceItsWaitEnds) {
  makeTrigger("TextTriggerNew3", 1);
  body("Player", "Player", kInside);
  frames(2);
  input->press("Use");
  frames(2);
  EXPECT_TRUE(shown());
  // Use is still held and the player still inside, the conditions under which TextTriggerNew2
  // would show its text again, yet here both objects are gone.
  seconds(1.1);
  EXPECT_FALSE(textRef);
  EXPECT_FALSE(triggerRef);
}

TEST_F(TextTriggerScene, NoTimeShowsItsTextForGood) {
  makeTrigger("NoTimeTextTrigger");
  GameObject& player = body("Player", "Player");
  frames(1);
  player.setPosition(kInside);
  frames(2);
  EXPECT_TRUE(shown());
  player.setPosition(kFarAway);
  // More than twice the 2 s that makeTrigger() passes as the wait, and with the player gone, so
  // neither time nor leaving hides the text.
  seconds(5);
  EXPECT_TRUE(shown());
  EXPECT_TRUE(triggerRef);
}

// The player's tag and Use would satisfy the other members. The text starts active and must stay
// so, because this class has no field through which to hide it.
TEST_F(TextTriggerScene, NewMFDoesNothing) {
  GameObject& o = triggerBox("Trigger");
  add(o, "NewMFTextTrigger");
  GameObject& text2 = plain("Text", true);
  body("Player", "Player", kInside);
  input->press("Use");
  seconds(2);
  EXPECT_TRUE(text2.activeSelf());
  EXPECT_TRUE(o.ref());
}

}  // namespace
