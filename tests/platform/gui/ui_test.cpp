// Retained UI controls: buttons and sliders run their level bindings with the right
// argument, and refuse when they cannot be used; pointer presses reach the topmost one.

#include <gtest/gtest.h>

#include "gui_fixture.h"

using namespace platform;
using namespace gui_testing;

namespace {

// Every test starts with a Target on "Settings" to note the calls and a "Canvas" that holds the
// controls. Both pointers refer to objects of the engine made by the base constructor, so a test
// that calls restart() must not use them afterwards.
class RetainedUi : public GuiFixture {
 protected:
  RetainedUi() {
    target = engine->createObject("Settings").addComponent<Target>();
    canvas = &engine->createObject("Canvas");
  }

  // With hasArgument false the operation gets the value the control supplies, such as the slider's
  // new value. With true it gets the stored text, converted to the parameter type of the
  // operation.
  EventBinding bind(std::string op, std::string argument = {}, bool hasArgument = false) {
    return EventBinding{target->object(), "Target", std::move(op), std::move(argument),
                        hasArgument};
  }
  UiButton& button(const std::string& name, UiRect rect, GameObject* parent = nullptr) {
    auto* b = engine->createObject(name, parent ? parent : canvas).addComponent<UiButton>();
    b->rect = rect;
    // Each button starts with a Ping binding. A test that wants another action assigns to
    // bindings; add would run both.
    b->onClick.add(bind("Ping"));
    return *b;
  }
  UiSlider& slider(float minV, float maxV, bool whole) {
    auto* s = engine->createObject("Volume", canvas).addComponent<UiSlider>();
    s->rect = {100, 300, 200, 20};
    s->minValue = minV;
    s->maxValue = maxV;
    s->wholeNumbers = whole;
    // Assigned directly and not through setValue, so the starting value notes no call.
    s->value = minV;
    s->onValueChanged.add(bind("SetLevel"));
    return *s;
  }

  Target* target = nullptr;
  GameObject* canvas = nullptr;
};

TEST_F(RetainedUi, ClickRunsBindingsInOrderAndRefusesWhatCannotBeClicked) {
  UiButton& b = button("Play", {10, 10, 100, 40});
  b.onClick.add(bind("Count", "3", true));
  std::string error;
  // The path is the chain of object names from the root. The stored "3" reaches Count as the int
  // 3, after Ping, in the order the bindings were added.
  EXPECT_TRUE(ui(*engine).click("/Canvas/Play", &error)) << error;
  EXPECT_EQ(target->calls, (std::vector<std::string>{"Ping", "Count 3"}));

  struct Refusal {
    const char* what;
    std::function<void()> arrange;
    std::function<void()> undo;
    const char* path;
    const char* message;
  };
  const std::vector<Refusal> refusals = {
      {"missing", [] {}, [] {}, "/Canvas/Nothing", "no object /Canvas/Nothing"},
      {"not interactable", [&] { b.interactable = false; }, [&] { b.interactable = true; },
       "/Canvas/Play", "the Button on /Canvas/Play is not interactable"},
      {"inactive parent", [&] { canvas->setActive(false); }, [&] { canvas->setActive(true); },
       "/Canvas/Play", "/Canvas/Play is inactive"},
      {"disabled", [&] { b.setEnabled(false); }, [&] { b.setEnabled(true); }, "/Canvas/Play",
       "the Button on /Canvas/Play is disabled"},
      {"no button", [] {}, [] {}, "/Canvas", "/Canvas has no Button"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    target->calls.clear();
    // Each case is arranged, checked and undone before the next, so that only one reason for
    // refusal holds at a time and the message can be attributed to it.
    r.arrange();
    // Cleared so that a message left by the case before cannot pass for this one.
    error.clear();
    EXPECT_FALSE(ui(*engine).click(r.path, &error));
    EXPECT_EQ(error, r.message);
    EXPECT_TRUE(target->calls.empty());
    r.undo();
  }
}

TEST_F(RetainedUi, SliderPassesTheNewValueOnlyWhenItChanges) {
  UiSlider& s = slider(0, 1, false);
  std::string error;
  // The value is clamped to the range and then compared with the current one. 0.3 is a change and
  // is reported, the second 0.3 is not; 7 becomes 1 and is reported, 9 also becomes 1 and is not.
  // An unchanged value still counts as success.
  ASSERT_TRUE(ui(*engine).setSlider("/Canvas/Volume", 0.3f, &error)) << error;
  ASSERT_TRUE(ui(*engine).setSlider("/Canvas/Volume", 0.3f, &error));
  ASSERT_TRUE(ui(*engine).setSlider("/Canvas/Volume", 7, &error));
  ASSERT_TRUE(ui(*engine).setSlider("/Canvas/Volume", 9, &error));
  EXPECT_EQ(target->calls, (std::vector<std::string>{"SetLevel " + std::to_string(0.3f),
                                                     "SetLevel " + std::to_string(1.0f)}));
  EXPECT_EQ(s.value, 1.0f);

  // A binding with a stored argument keeps it.
  target->calls.clear();
  // Replaces the binding made by slider(). The slider moves to 0.5, yet SetLevel receives the
  // stored 0.25.
  s.onValueChanged.bindings = {bind("SetLevel", "0.25", true)};
  s.setValue(0.5f);
  EXPECT_EQ(target->calls, std::vector<std::string>{"SetLevel " + std::to_string(0.25f)});

  s.interactable = false;
  EXPECT_FALSE(ui(*engine).setSlider("/Canvas/Volume", 0.1f, &error));
  EXPECT_EQ(error, "the Slider on /Canvas/Volume is not interactable");
}

TEST_F(RetainedUi, WholeNumberSlidersRoundAndIntOperationsGetTheRoundedValue) {
  UiSlider& s = slider(0, 10, true);
  s.onValueChanged.bindings = {bind("Count")};
  // 3.6 rounds to 4, which differs from the starting 0, so Count gets the int 4.
  s.setValue(3.6f);
  s.setValue(4.2f);  // rounds to 4 again: unchanged
  // Clamped to the minimum, 0. That differs from the current 4 and is therefore reported.
  s.setValue(-2);
  EXPECT_EQ(target->calls, (std::vector<std::string>{"Count 4", "Count 0"}));
}

TEST_F(RetainedUi, PointerPressesReachTheTopmostControl) {
  button("Back", {0, 0, 200, 100});
  // Back spans (0, 0) to (200, 100) and Front (50, 50) to (250, 150). They share the point (60,
  // 60), while (10, 10) lies on Back alone. Different bindings tell which of them was clicked.
  auto& front = button("Front", {50, 50, 200, 100});
  front.onClick.bindings = {bind("Count", "2", true)};
  // An image as the face of a button hands the press to it.
  auto* face = engine->createObject("Face", &front.gameObject()).addComponent<UiImage>();
  // Same rectangle as the button, so the image is the topmost control at (60, 60) and the press
  // really has to go through it.
  face->rect = front.rect;
  frame();

  input->click(60, 60);  // both under the point: the later one is on top
  frame();
  EXPECT_EQ(target->calls, std::vector<std::string>{"Count 2"});

  target->calls.clear();
  input->click(10, 10);
  frame();
  EXPECT_EQ(target->calls, std::vector<std::string>{"Ping"});

  // Pressed on a button, released off it.
  target->calls.clear();
  input->pointerDown(10, 10);
  frame();
  input->pointerUp(500, 500);
  frame();
  EXPECT_TRUE(target->calls.empty());

  // A panel drawn over everything swallows presses.
  auto* panel = engine->createObject("Overlay").addComponent<UiImage>();
  // It sits on a root object made after Canvas, so it is drawn over the buttons. It is not inside
  // a button, so there is none to hand the press to.
  panel->rect = {0, 0, 1280, 720};
  input->click(10, 10);
  frame();
  EXPECT_TRUE(target->calls.empty());
  // Disabled, it no longer shows or catches anything.
  panel->setEnabled(false);
  input->click(10, 10);
  frame();
  EXPECT_EQ(target->calls, std::vector<std::string>{"Ping"});

  // A non-interactable button takes the press but does nothing.
  target->calls.clear();
  front.interactable = false;
  input->click(60, 60);
  frame();
  // Back also lies under (60, 60). An empty list shows that the press did not fall through to it,
  // which would have noted a Ping.
  EXPECT_TRUE(target->calls.empty());
}

TEST_F(RetainedUi, PointerDragsASlider) {
  slider(0, 1, false);
  // The slider runs from x 100 to 300, so the press gives (150 - 100) / 200 = 0.25 and the move
  // (250 - 100) / 200 = 0.75. The release at the same x changes nothing and adds no call. All
  // three arrive in one frame, and each position is applied in turn rather than just the last.
  input->pointerDown(150, 310);  // a quarter of the way along
  input->pointerMove(250, 310);
  input->pointerUp(250, 310);
  frame();
  EXPECT_EQ(target->calls, (std::vector<std::string>{"SetLevel " + std::to_string(0.25f),
                                                     "SetLevel " + std::to_string(0.75f)}));
}

TEST_F(RetainedUi, ElementsListVisibleControlsInDrawingOrder) {
  auto& play = button("Play", {10, 20, 100, 40});
  auto* label = engine->createObject("Label", &play.gameObject()).addComponent<UiText>();
  label->text = "Play";
  auto* lock = engine->createObject("Lock", canvas).addComponent<UiImage>();
  lock->texture = "lock";
  lock->setEnabled(false);
  slider(0, 1, false);
  const auto els = ui(*engine).elements();
  // Four controls were made, but the lock is disabled and left out.
  ASSERT_EQ(els.size(), 3u);
  EXPECT_EQ(els[0].kind, UiElementKind::Button);
  // A button reports the text of its label child, and the label is listed after it as an element
  // of its own.
  EXPECT_EQ(els[0].text, "Play");
  EXPECT_EQ(els[0].rect, (Rect{10, 20, 100, 40}));
  EXPECT_EQ(els[1].kind, UiElementKind::Text);
  EXPECT_EQ(els[1].objectPath, "/Canvas/Play/Label");
  EXPECT_EQ(els[2].kind, UiElementKind::Slider);
}

TEST_F(RetainedUi, DrawingOrderFollowsTheHierarchyAsItChanges) {
  // Made before Label, and the components below are added in yet another order, so neither order
  // alone would give the expected list. Canvas is older than both.
  GameObject& later = engine->createObject("Later");
  GameObject& label = engine->createObject("Label", canvas);
  label.addComponent<UiText>()->text = "label";
  later.addComponent<UiText>()->text = "later";
  auto* panel = canvas->addComponent<UiImage>();
  panel->texture = "panel";
  const auto shown = [&] {
    std::vector<std::string> out;
    for (const UiElement& e : ui(*engine).elements())
      out.push_back(e.kind == UiElementKind::Image ? e.texture : e.text);
    return out;
  };
  // Roots by creation, an object's own controls before its children's, whatever the order
  // the controls came in.
  EXPECT_EQ(shown(), (std::vector<std::string>{"panel", "label", "later"}));
  label.setParent(nullptr);  // a root now, made after Later
  EXPECT_EQ(shown(), (std::vector<std::string>{"panel", "later", "label"}));
  panel->setEnabled(false);
  EXPECT_EQ(shown(), (std::vector<std::string>{"later", "label"}));
  // Back in its old place at the front, not appended as if it were new.
  panel->setEnabled(true);
  EXPECT_EQ(shown(), (std::vector<std::string>{"panel", "later", "label"}));
  engine->destroy(later);  // gone from the screen at once, from the scene at the frame's end
  EXPECT_EQ(shown(), (std::vector<std::string>{"panel", "label"}));
  frame();
  EXPECT_EQ(shown(), (std::vector<std::string>{"panel", "label"}));
  // lastUi is what the frame drew, while elements() answers from the current state and needs no
  // frame, as the checks above show.
  ASSERT_EQ(system->lastUi().size(), 2u);
  EXPECT_EQ(system->lastUi()[1].control.get(), label.getComponent<UiText>());
}

TEST_F(RetainedUi, ControlsEnabledBeforeTheGuiIsInstalledAreShown) {
  EngineConfig config;
  config.registry = &registry;
  // An engine of its own rather than the fixture's, which already has the GUI. The text is created
  // and enabled before installGui, so the install has to pick up controls that already exist.
  Engine early(std::move(config));
  auto* text = early.createObject("HUD").addComponent<UiText>();
  text->text = "early";
  GuiSystem& gui = installGui(early);
  const auto els = gui.ui().elements();
  ASSERT_EQ(els.size(), 1u);
  EXPECT_EQ(els[0].text, "early");
  EXPECT_EQ(els[0].objectPath, "/HUD");
  // A control found at install is also followed afterwards, so disabling it takes it off the list.
  text->setEnabled(false);
  EXPECT_TRUE(gui.ui().elements().empty());
}

TEST_F(RetainedUi, ControlsAreRegisteredWithTheirFields) {
  struct Expect {
    const char* cls;
    std::vector<std::string> fields;
  };
  const std::vector<Expect> expected = {
      {"Text", {"text", "rect", "fontSize", "color", "alignment", "fontStyle"}},
      {"Button", {"interactable", "rect", "onClick"}},
      {"Image", {"texture", "rect", "color"}},
      {"Slider",
       {"value", "minValue", "maxValue", "wholeNumbers", "interactable", "rect", "onValueChanged"}},
  };
  for (const Expect& e : expected) {
    const ClassInfo* info = registry.find(e.cls);
    ASSERT_NE(info, nullptr) << e.cls;
    std::vector<std::string> names;
    for (const FieldInfo& f : info->fields) names.push_back(f.name);
    // Compares whole lists, so a field that is added, renamed or moved in its registration fails
    // here and the table above must change with it.
    EXPECT_EQ(names, e.fields) << e.cls;
  }
  EXPECT_EQ(registry.find("Image")->field("texture")->use, FieldUse::Texture);

  // A button's click list as a level file gives it.
  std::string error;
  auto made = registry.create("Button", &error);
  ASSERT_TRUE(made) << error;
  EditorEvent e;
  e.add(bind("Ping"));
  // The list goes through its Value form and the registered field, without touching onClick
  // directly, so this covers both toValue and the reading back.
  registry.find("Button")->field("onClick")->set(made.get(), e.toValue());
  EXPECT_EQ(static_cast<UiButton&>(*made).onClick.bindings.size(), 1u);
}

}  // namespace

// Rects laid out on the 1280x720 reference keep to their anchors on other screens: worked by
// hand from the rule (a corner or edge keeps its distance from that point of the safe area,
// scaled by min(1, shorter side / 720); the centre keeps the reference's middle in the
// middle, scaled by min(1, width / 1280, height / 720)).
TEST(UiPlacement, RectsKeepToTheirAnchorsOnScreensOfAnotherShape) {
  using platform::Rect;
  using platform::TextAnchor;
  const struct {
    const char* name;
    platform::UiRect rect;
    Rect safe;
    Rect placed;
  } cases[] = {
      {"the reference screen changes nothing",
       {12.3f, 45.6f, 80, 40, TextAnchor::UpperRight},
       {0, 0, 1280, 720},
       {12.3f, 45.6f, 80, 40}},
      {"a pause button top right on a wide screen",
       {1180, 20, 80, 40, TextAnchor::UpperRight},
       {0, 0, 1600, 720},
       {1500, 20, 80, 40}},
      {"the same upright: its size kept",
       {1180, 20, 80, 40, TextAnchor::UpperRight},
       {0, 0, 720, 1280},
       {620, 20, 80, 40}},
      {"a counter top left behind a notch",
       {12, 60, 300, 32, TextAnchor::UpperLeft},
       {44, 0, 1512, 720},
       {56, 60, 300, 32}},
      {"a link bottom left upright",
       {40, 640, 240, 50, TextAnchor::LowerLeft},
       {0, 0, 720, 1280},
       {40, 1200, 240, 50}},
      {"a centred button on a wide screen: shifted, not scaled",
       {540, 160, 200, 60},
       {0, 0, 1600, 720},
       {700, 160, 200, 60}},
      // 720 / 1280 = 0.5625; the reference's 720 rows become 405, centred in 1280.
      {"a centred button upright: the whole layout shrinks to fit",
       {540, 160, 200, 60},
       {0, 0, 720, 1280},
       {303.75f, 527.5f, 112.5f, 33.75f}},
      {"a message at the top centre upright",
       {290, 100, 700, 40, TextAnchor::UpperCenter},
       {0, 0, 720, 1280},
       {10, 100, 700, 40}},
  };
  for (const auto& c : cases) {
    const Rect r = platform::placeUiRect(c.rect, c.safe);
    EXPECT_NEAR(r.x, c.placed.x, 1e-3f) << c.name;
    EXPECT_NEAR(r.y, c.placed.y, 1e-3f) << c.name;
    EXPECT_NEAR(r.width, c.placed.width, 1e-3f) << c.name;
    EXPECT_NEAR(r.height, c.placed.height, 1e-3f) << c.name;
  }
  // On the reference screen to the bit, so that headless runs show every rect as written.
  EXPECT_EQ(platform::placeUiRect({12.3f, 45.6f, 80.1f, 40, platform::TextAnchor::LowerRight},
                                  {0, 0, 1280, 720}),
            (Rect{12.3f, 45.6f, 80.1f, 40}));
}

TEST_F(RetainedUi, PressesFindControlsWhereTheScreenPlacesThem) {
  platform::UiButton& pause = button("Pause", {1180, 20, 80, 40});
  pause.rect.anchor = platform::TextAnchor::UpperRight;
  system->setScreen(720, 1280);
  frame();
  // Where the reference screen had it, nothing; where the upright screen has it, the button.
  input->click(1200, 30);
  frame();
  EXPECT_TRUE(target->calls.empty());
  input->click(640, 30);
  frame();
  EXPECT_EQ(target->calls, std::vector<std::string>{"Ping"});
  ASSERT_EQ(system->lastUi().size(), 1u);
  EXPECT_EQ(system->lastUi()[0].rect, (platform::Rect{620, 20, 80, 40}));
}
