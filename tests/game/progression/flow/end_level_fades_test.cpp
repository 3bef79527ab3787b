// End-of-level fades: what reaches the end, the picture's opacity per GUI pass, the
// campaign counter rule and the delayed load by build index.

#include "game/progression/flow/end_level_fades.h"

#include <cmath>
#include <ostream>

#include "flow_fixture.h"

namespace {

using flow_testing::FlowTest;

// An end volume of `className` at the origin, loading build index 1 ("next").
platform::Component* addEnd(platform::Engine& e, const platform::ClassRegistry& registry,
                            const std::string& className, int levelNumber) {
  platform::GameObject& end = FlowTest::volume(e, "End");
  platform::Component* c = end.addComponent(registry.create(className, nullptr));
  // The component is known only by its class name here, so its fields are set through the
  // registry. That lets one helper build all the end classes in the tables below.
  const platform::ClassInfo* info = registry.find(className);
  info->field("loadNewLevel")->set(c, platform::Value(1));
  info->field("levelNumber")->set(c, platform::Value(levelNumber));
  info->field("fade")->set(c, platform::Value(std::string("fade")));
  return c;
}

// Looks the flag up by the component's own class name, so it works for each class in the delay
// table. The field lookup is not checked, so the class must have a field named triggerActive.
bool triggered(const platform::ClassRegistry& registry, const platform::Component* c) {
  return registry.find(c->className())->field("triggerActive")->get(c).as<bool>();
}

// delayFrames counts from the frame in which triggerActive is first seen true to the frame that
// loads the scene: 180 frames are 3 s at 60 fps, 60 frames are 1 s.
struct DelayCase {
  const char* className;
  bool needsUse;
  int delayFrames;
};

void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.className; }

class EndLevelDelay : public FlowTest, public ::testing::WithParamInterface<DelayCase> {};

// The walker is not tagged: these volumes take whatever reaches them.
TEST_P(EndLevelDelay, LoadsTheBuildIndexTheClassesDelayAfterTheEndWasReached) {
  const DelayCase& c = GetParam();
  platform::Component* end = nullptr;
  platform::GameObject* walker = nullptr;
  load([&](platform::Engine& e) {
    // Ten metres out is well clear of the box, which reaches 1 m from the origin, so the end is
    // reached only when the test moves the walker.
    walker = &player(e, {0, 0, 10}, "Untagged");
    end = addEnd(e, registry, c.className, 2);
  });
  frames(5);
  walker->setPosition({0, 0, 0});
  // Half a second inside must not set the flag by itself; only the press that follows may do so.
  if (c.needsUse) {
    frames(30);
    EXPECT_FALSE(triggered(registry, end)) << "inside without Use";
    input->press("Use");
  }
  // framesUntil gives -1 when the limit runs out, so a positive result means the flag came up
  // within three frames. The count below starts from that frame, hence the ASSERT.
  ASSERT_GT(framesUntil([&] { return triggered(registry, end); }, 3), 0);
  // The routine started in the GUI pass of the frame the end was reached.
  frames(c.delayFrames - 1);
  // Both sides of the boundary are checked: with a delay of 180, the old scene still stands 179
  // frames after the trigger and the new one is there at 180.
  EXPECT_EQ(scene(), "start");
  frame();
  EXPECT_EQ(scene(), "next");
}

INSTANTIATE_TEST_SUITE_P(Table, EndLevelDelay,
                         ::testing::Values(DelayCase{"EndLevel", false, 180},
                                           DelayCase{"EndLevel2", true, 180},
                                           DelayCase{"EndLevelSlow", false, 60}),
                         [](const auto& info) { return std::string(info.param.className); });

// The counter moves on by one only when it equals levelNumber. A missing key counts as 0, so
// finishing level 0 on a fresh install stores 1, while level 1 does not match and writes nothing.
// The largest int stays as it is, since one more would overflow.
struct CounterCase {
  const char* name;
  int before;  // -1: no key
  int levelNumber;
  int after;  // -1: still no key
};

void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.name; }

class CampaignCounter : public FlowTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(CampaignCounter, MovesOnOnlyFromTheLevelBeingFinished) {
  const CounterCase& c = GetParam();
  if (c.before >= 0) {
    engine->prefs().setInt(game::kCampaignCounterKey, c.before);
    frame();
  }
  load([&](platform::Engine& e) {
    // The player starts inside the volume, so the end is reached without any movement.
    player(e, {0, 0, 0}, "Untagged");
    addEnd(e, registry, "EndLevel", c.levelNumber);
  });
  // Five frames are far short of the 180-frame delay, so the checks below see the counter change
  // when the routine starts, not when the scene loads.
  frames(5);
  if (c.after < 0)
    EXPECT_FALSE(engine->prefs().hasKey(game::kCampaignCounterKey));
  else
    EXPECT_EQ(engine->prefs().getInt(game::kCampaignCounterKey, 0), c.after);
  frames(180);
  EXPECT_EQ(scene(), "next") << "the scene loads whatever the counter did";
}

INSTANTIATE_TEST_SUITE_P(Table, CampaignCounter,
                         ::testing::Values(CounterCase{"ReachedLevel", 2, 2, 3},
                                           CounterCase{"EarlyLevelReplayed", 5, 2, 5},
                                           CounterCase{"LevelNotYetReached", 1, 2, 1},
                                           CounterCase{"FreshInstallLevelZero", -1, 0, 1},
                                           CounterCase{"FreshInstallLevelOne", -1, 1, -1},
                                           CounterCase{"LastNumber", 2147483647, 2147483647,
                                                       2147483647}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowTest, ThePictureEasesOncePerGuiPassAndIsDrawnFullScreenWithItsTint) {
  game::EndLevel* end = nullptr;
  load([&](platform::Engine& e) {
    platform::GameObject& o = e.createObject("End");
    end = o.addComponent<game::EndLevel>();
    end->fade = "fade";
    end->loadNewLevel = 1;
  });
  frame();
  EXPECT_EQ(end->alphaLerp, 0.0f) << "nothing before the end is reached";
  EXPECT_TRUE(platform::guiSystem(*engine).lastRepaint().empty());

  // One GUI pass of a 60 fps frame: lerp(0, 1, 2/60).
  end->triggerActive = true;
  // Drives a single pass by hand, outside a frame, so exactly one easing step can be measured. The
  // step still uses the 1/60 s of the frame run above.
  platform::Gui& g = platform::gui(*engine);
  g.beginPass(platform::EventType::Repaint);
  engine->runGuiPass();
  g.endPass();
  EXPECT_NEAR(end->alphaLerp, 2.0f / 60.0f, 1e-6f);
  EXPECT_NEAR(end->alphaLerp, 0.033f, 5e-4f);

  // A frame without input has a layout and a repaint pass: two steps.
  end->alphaLerp = 0;
  frame();
  ASSERT_EQ(platform::guiSystem(*engine).passesLastFrame(), 2);
  const float once = 2.0f / 60.0f;
  // The second step covers 2/60 of what the first left: 0.0333 + 0.9667 * 0.0333 is about 0.0656.
  EXPECT_NEAR(end->alphaLerp, once + (1 - once) * once, 1e-6f);
  const auto& drawn = platform::guiSystem(*engine).lastRepaint();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].kind, platform::GuiElementKind::Texture);
  EXPECT_EQ(drawn[0].texture, "fade");
  EXPECT_EQ(drawn[0].rect.x, 0.0f);
  EXPECT_EQ(drawn[0].rect.y, 0.0f);
  EXPECT_EQ(drawn[0].rect.width, 1280.0f);
  EXPECT_EQ(drawn[0].rect.height, 720.0f);
  EXPECT_EQ(drawn[0].color.r, 1.0f);
  // The drawn alpha equals the field after both steps, so the repaint pass eases first and draws
  // afterwards.
  EXPECT_EQ(drawn[0].color.a, end->alphaLerp);

  frames(300);
  EXPECT_EQ(scene(), "next");
}

// What draws after the fade in the same pass keeps its own tint.
class LaterDrawer : public platform::Component {
 public:
  static void describe(platform::ClassBuilder<LaterDrawer>&) {}
  void onGui() override { platform::gui(engine()).label({0, 0, 10, 10}, "after"); }
};

TEST_F(FlowTest, TheFadesTintDoesNotLeakIntoWhatIsDrawnAfterIt) {
  registry.add<LaterDrawer>("LaterDrawer");
  // End is created before Hud and is expected to draw first, so drawn[0] is the picture and
  // drawn[1] the label.
  load([&](platform::Engine& e) {
    auto* end = e.createObject("End").addComponent<game::EndLevel>();
    end->fade = "fade";
    end->triggerActive = true;
    e.createObject("Hud").addComponent<LaterDrawer>();
  });
  frames(3);
  const auto& drawn = platform::guiSystem(*engine).lastRepaint();
  ASSERT_EQ(drawn.size(), 2u);
  // The picture must still be partly transparent, or a leaked tint would look the same as white.
  // Three frames of two passes give about 0.18.
  EXPECT_LT(drawn[0].color.a, 1.0f);
  EXPECT_EQ(drawn[1].color, platform::Color::white());
}

TEST_F(FlowTest, TheEndRoutineStartsOnceHoweverManyPassesFollow) {
  game::EndLevel* end = nullptr;
  load([&](platform::Engine& e) {
    end = e.createObject("End").addComponent<game::EndLevel>();
    end->levelNumber = 2;
    end->loadNewLevel = 1;
  });
  engine->prefs().setInt(game::kCampaignCounterKey, 2);
  end->triggerActive = true;
  end->nextLevel = 3;
  frame();
  EXPECT_EQ(engine->prefs().getInt(game::kCampaignCounterKey, 0), 3);
  // Put the counter back: a second start would move it on again.
  engine->prefs().setInt(game::kCampaignCounterKey, 2);
  // triggerActive stays true, so each of these frames offers the routine new chances to start.
  // With the first frame that makes 171, still short of the load.
  frames(170);
  EXPECT_EQ(engine->prefs().getInt(game::kCampaignCounterKey, 0), 2);
  EXPECT_EQ(scene(), "start");
  frames(10);
  EXPECT_EQ(scene(), "next");
  // A second routine could also show up as a second load of the same scene.
  EXPECT_EQ(scenes->loads["next"], 1);
}

}  // namespace
