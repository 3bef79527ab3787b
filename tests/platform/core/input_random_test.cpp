// Input as the frame sees it, and seeded random numbers.

#include <gtest/gtest.h>

#include <set>

#include "platform/core/random.h"
#include "test_support.h"

using namespace platform;
using namespace testing_support;

// Press, tap and axis values set on the script show up in the next runFrame. Held state and axis
// values then last until the script changes them, while down and up are edges seen in a single
// frame.
TEST(Input, ButtonsKeysAndAxesHoldForTheWholeFrame) {
  Engine e;
  auto script = std::make_shared<ScriptedInput>();
  e.input().setSource(script);
  script->press("Use");
  script->tapKey("P");
  script->setAxis("Mouse Scroll Wheel", 0.5f);
  e.runFrame(kFrame);
  EXPECT_TRUE(e.input().buttonHeld("Use"));
  EXPECT_TRUE(e.input().buttonDown("Use"));
  EXPECT_TRUE(e.input().keyDown("P"));
  EXPECT_FLOAT_EQ(e.input().axis("Mouse Scroll Wheel"), 0.5f);
  // Nothing is scripted before this second frame, so it separates lasting state from edges.
  e.runFrame(kFrame);
  EXPECT_TRUE(e.input().buttonHeld("Use"));  // still held
  EXPECT_FALSE(e.input().buttonDown("Use"));
  EXPECT_FALSE(e.input().keyDown("P"));  // a key press lasts one frame
  EXPECT_FLOAT_EQ(e.input().axis("Mouse Scroll Wheel"), 0.5f);
  script->release("Use");
  e.runFrame(kFrame);
  EXPECT_FALSE(e.input().buttonHeld("Use"));
  EXPECT_TRUE(e.input().buttonUp("Use"));
  // Pressed and released within one frame: down and up are both seen, held is not.
  script->press("Fire");
  script->release("Fire");
  e.runFrame(kFrame);
  EXPECT_TRUE(e.input().buttonDown("Fire"));
  EXPECT_TRUE(e.input().buttonUp("Fire"));
  EXPECT_FALSE(e.input().buttonHeld("Fire"));
  EXPECT_FLOAT_EQ(e.input().axis("Unknown"), 0.0f);
}

TEST(Input, PointerEventsArriveInOrderAndTrackThePosition) {
  Engine e;
  auto script = std::make_shared<ScriptedInput>();
  e.input().setSource(script);
  script->pointerMove(5, 6);
  script->click(10, 20);
  e.runFrame(kFrame);
  // The move is event 0 and the click adds two, down then up. The size is asserted because the
  // lines below index the list.
  ASSERT_EQ(e.input().pointerEvents().size(), 3u);
  EXPECT_EQ(e.input().pointerEvents()[1].kind, PointerEvent::Kind::Down);
  EXPECT_EQ(e.input().pointerEvents()[2].kind, PointerEvent::Kind::Up);
  EXPECT_FLOAT_EQ(e.input().pointerX(), 10);
  EXPECT_FLOAT_EQ(e.input().pointerY(), 20);
  e.runFrame(kFrame);
  EXPECT_TRUE(e.input().pointerEvents().empty());
}

TEST(Random, SeedsRepeatAndRangesKeepTheirEnds) {
  Random a(42), b(42), c(43);
  // Two seeds may agree on a single draw by chance, so one difference in 100 draws is enough.
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    std::uint32_t x = a.next();
    EXPECT_EQ(x, b.next());
    differs |= x != c.next();
  }
  EXPECT_TRUE(differs);

  Random r(7);
  std::set<int> ints;
  // With 2000 draws, missing one of the four integers is practically impossible, and the fixed
  // seed makes each run the same.
  for (int i = 0; i < 2000; ++i) {
    float v = r.value();
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
    float f = r.range(-2.0f, 3.0f);
    EXPECT_GE(f, -2.0f);
    EXPECT_LE(f, 3.0f);
    ints.insert(r.range(0, 4));
  }
  EXPECT_EQ(ints, (std::set<int>{0, 1, 2, 3}));  // the upper end is never drawn
  EXPECT_EQ(r.range(5, 5), 5);
  // An empty or reversed range gives back its first argument: (5, 5) and (5, 2) both yield 5.
  EXPECT_EQ(r.range(5, 2), 5);
}
