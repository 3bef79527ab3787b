// The class registry: fields through values, operations by name, editor-bound events.

#include <gtest/gtest.h>

#include "test_support.h"

using namespace platform;
using namespace testing_support;

namespace {

// The enumerators count from 0 without gaps, so their values match the positions of the strings in
// EnumNames<Mode> below. A new one needs its name added there at the same place.
enum class Mode { Walk, Run, Crouch };

// A plain record, not a component. Door::route holds a list of them, so a list of value records
// keyed "at" and "wait" has to convert through this description.
struct Waypoint {
  static constexpr const char* kRecordName = "Waypoint";
  Vec3 at;
  float wait = 0;
  static void describe(RecordBuilder<Waypoint>& r) {
    r.field("at", &Waypoint::at).field("wait", &Waypoint::wait);
  }
};

// A component with one member for each kind of value under test. The initialisers are test data
// too: the registry's defaults are compared with the 1.5 of speed and the number in layers.
class Door : public Component {
 public:
  int opened = 0;
  float speed = 1.5f;
  bool locked = true;
  std::string label = "door";
  Mode mode = Mode::Walk;
  std::vector<int> codes;
  std::vector<Waypoint> route;
  EditorEvent onOpen;
  std::uint32_t layers = 1059841;
  Quat facing;
  // Journal of the operations that change no other member. It is not described to the registry, so
  // copying a door field by field leaves it behind.
  std::vector<std::string> calls;

  void open() { ++opened; }
  void say(std::string s) { calls.push_back("say " + s); }
  void setSpeed(float s) { speed = s; }
  void lock(bool b) { locked = b; }
  void count(int n) { calls.push_back("count " + std::to_string(n)); }
  // std::to_string prints a float with six decimals, so z = 4 with fast set is noted as "place
  // 4.000000 fast".
  void place(Vec3 at, bool fast) {
    calls.push_back("place " + std::to_string(at.z) + (fast ? " fast" : " slow"));
  }
  // Ten times the member, so that a value read through this getter cannot be mistaken for opened
  // itself: two openings read as 20.
  int openings() const { return opened * 10; }

  // Three kinds of entry: a field can be read and set, a state can be read but has no setter, and
  // an op is called by its registered name, which differs in case from the C++ method ("Open" for
  // open). State and op entries are mixed on purpose of no order: lookups go by name.
  static void describe(ClassBuilder<Door>& c) {
    c.field("speed", &Door::speed)
        .field("locked", &Door::locked)
        .field("label", &Door::label)
        .field("mode", &Door::mode)
        .field("codes", &Door::codes)
        .field("route", &Door::route)
        .field("onOpen", &Door::onOpen)
        .field("layers", &Door::layers)
        .field("facing", &Door::facing)
        .op("Open", &Door::open)
        .op("Say", &Door::say)
        .op("SetSpeed", &Door::setSpeed)
        .op("Lock", &Door::lock)
        .state("opened", &Door::opened)
        .state("openings", &Door::openings)
        .op("Count", &Door::count)
        .op("Place", &Door::place);
  }
};

// The registry instance is shared by the whole process, and adding the class again returns the
// same ClassInfo. Tests can therefore call this in any order, or run alone.
const ClassInfo& doorClass() { return ClassRegistry::instance().add<Door>("RegistryTestDoor"); }

}  // namespace

// Stands outside the unnamed namespace because a specialization has to be declared in a namespace
// that encloses the template's own.
template <>
struct platform::EnumNames<Mode> {
  static constexpr const char* kName = "Mode";
  static constexpr const char* names[] = {"Walk", "Run", "Crouch"};
};

TEST(Registry, FieldsReadAndWriteThroughValuesWithTheirDefaults) {
  const ClassInfo& info = doorClass();
  EXPECT_EQ(&ClassRegistry::instance().add<Door>("RegistryTestDoor"), &info);  // idempotent
  ASSERT_NE(info.field("speed"), nullptr);
  EXPECT_EQ(info.field("nothing"), nullptr);
  // The default comes from the member initialiser of Door, not from anything given in describe.
  EXPECT_FLOAT_EQ(static_cast<float>(info.defaultValue(*info.field("speed")).asNumber()), 1.5f);

  Door d;
  info.field("speed")->set(&d, Value(3.0));
  info.field("locked")->set(&d, Value(false));
  info.field("label")->set(&d, Value(std::string("gate")));
  info.field("codes")->set(&d, Value(ValueList{Value(1), Value(2)}));
  EXPECT_FLOAT_EQ(d.speed, 3.0f);
  EXPECT_FALSE(d.locked);
  EXPECT_EQ(d.label, "gate");
  EXPECT_EQ(d.codes, (std::vector<int>{1, 2}));

  ValueRecord wp{{"at", Value(Vec3{1, 2, 3})}, {"wait", Value(0.5)}};
  info.field("route")->set(&d, Value(ValueList{Value(wp)}));
  ASSERT_EQ(d.route.size(), 1u);
  EXPECT_EQ(d.route[0].at, (Vec3{1, 2, 3}));
  EXPECT_FLOAT_EQ(d.route[0].wait, 0.5f);
  // A round trip through values gives the same component state.
  Door copy;
  // Copies whatever is in info.fields. The states are not in that list, which matters here because
  // they have no setter to call.
  for (const FieldInfo& f : info.fields) f.set(&copy, f.get(&d));
  EXPECT_EQ(copy.label, "gate");
  EXPECT_EQ(copy.route.size(), 1u);
  EXPECT_EQ(info.field("mode")->type->enumNames,
            (std::vector<std::string>{"Walk", "Run", "Crouch"}));
}

TEST(Registry, MasksAndRotationsKeepTheirValueThroughValues) {
  const ClassInfo& info = doorClass();
  EXPECT_EQ(info.field("layers")->type->kind, TypeKind::UInt);
  EXPECT_EQ(info.defaultValue(*info.field("layers")).asInt(), 1059841);
  Door d;
  // The top layer's bit: a signed 32-bit number could not hold the whole mask.
  info.field("layers")->set(&d, Value(std::int64_t{0x80000001u}));
  EXPECT_EQ(d.layers, 0x80000001u);
  // Level files write rotations as Euler angles: 90 about y turns forward into right.
  info.field("facing")->set(&d, Value(Vec3{0, 90, 0}));
  const Vec3 f = d.facing * Vec3::forward();
  EXPECT_NEAR(f.x, 1, 1e-6);
  EXPECT_NEAR(f.z, 0, 1e-6);
  Door copy;
  for (const FieldInfo& field : info.fields) field.set(&copy, field.get(&d));
  EXPECT_EQ(copy.layers, 0x80000001u);
  // Compared by the angle between them, not by component: q and -q are the same rotation.
  EXPECT_LT(angleBetween(copy.facing, d.facing), 1e-3f);
}

TEST(Registry, OperationsRunByNameAndRefuseWhatTheyCannotTake) {
  const ClassInfo& info = doorClass();
  Engine e;
  auto* d = e.createObject("D").addComponent<Door>();
  const ClassRegistry& r = ClassRegistry::instance();
  std::string error;
  struct Case {
    const char* op;
    Value arg;
    bool ok;
  };
  // The last two rows check the argument count both ways: Say refuses to run without its argument,
  // and Open refuses one it has no parameter for.
  const Case cases[] = {
      {"Open", Value(), true},        {"Say", Value(std::string("hi")), true},
      {"SetSpeed", Value(2.5), true}, {"Lock", Value(false), true},
      {"Count", Value(7), true},      {"Missing", Value(), false},
      {"Say", Value(), false},        {"Open", Value(std::string("x")), false},
  };
  for (const Case& c : cases) {
    // The string is shared by all rows, so text left from an earlier refusal must not count
    // against the next one.
    error.clear();
    EXPECT_EQ(r.invoke(*d, c.op, c.arg, &error), c.ok) << c.op;
    EXPECT_EQ(error.empty(), c.ok) << c.op << ": " << error;
  }
  // One, although Open appears twice in the table: the refused call must not have run the method.
  EXPECT_EQ(d->opened, 1);
  EXPECT_FLOAT_EQ(d->speed, 2.5f);
  EXPECT_FALSE(d->locked);
  EXPECT_EQ(d->calls, (std::vector<std::string>{"say hi", "count 7"}));
  EXPECT_EQ(r.create("NoSuchClass", &error), nullptr);
  EXPECT_NE(error.find("NoSuchClass"), std::string::npos);
  EXPECT_NE(r.create(info.name, &error), nullptr);
}

TEST(Registry, InternalStateIsReadableButNeitherAFieldNorSettable) {
  const ClassInfo& info = doorClass();
  EXPECT_EQ(info.field("opened"), nullptr) << "level files cannot set it";
  const FieldInfo* opened = info.readable("opened");
  const FieldInfo* openings = info.readable("openings");
  ASSERT_NE(opened, nullptr);
  ASSERT_NE(openings, nullptr);
  EXPECT_EQ(info.readable("speed"), info.field("speed")) << "fields are readable too";
  // The setter is empty and tests as false, so code that writes through a FieldInfo from
  // readable() has to check it first.
  EXPECT_FALSE(opened->set);
  EXPECT_EQ(opened->type->kind, TypeKind::Int);
  Door d;
  d.open();
  d.open();
  EXPECT_EQ(opened->get(static_cast<const Component*>(&d)).asInt(), 2);
  EXPECT_EQ(openings->get(static_cast<const Component*>(&d)).asInt(), 20) << "from the getter";
}

TEST(Registry, OperationsTakeSeveralArgumentsOfTheirKindsAndBindingsPassOneAtMost) {
  const ClassInfo& info = doorClass();
  const OpInfo* place = info.op("Place");
  ASSERT_NE(place, nullptr);
  EXPECT_EQ(place->params, (std::vector<ArgKind>{ArgKind::Vec3, ArgKind::Bool}));
  EXPECT_EQ(opSignature(*place), "(vector3, bool)");
  EXPECT_FALSE(place->takesAtMostOneArgument());
  EXPECT_EQ(opSignature(*info.op("Open")), "()");

  Engine e;
  GameObject& o = e.createObject("D");
  auto* d = o.addComponent<Door>();
  const ClassRegistry& r = ClassRegistry::instance();
  struct Case {
    const char* name;
    const char* op;
    ValueList args;
    bool ok;
  };
  // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int before the
  // minus applies. One shifted by 32 is 4294967296, which must be refused rather than cut down to
  // 0.
  const Case cases[] = {
      {"vector and bool", "Place", {Value(Vec3{0, 0, 4}), Value(true)}, true},
      {"swapped", "Place", {Value(true), Value(Vec3{0, 0, 4})}, false},
      {"one missing", "Place", {Value(Vec3{0, 0, 4})}, false},
      {"one too many", "Place", {Value(Vec3{}), Value(false), Value(1)}, false},
      {"an int that fits", "Count", {Value(-2147483647 - 1)}, true},
      {"an int beyond 32 bits", "Count", {Value(std::int64_t{1} << 32)}, false},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(r.invokeWithArguments(*d, c.op, c.args, &error), c.ok) << c.name;
    EXPECT_EQ(error.empty(), c.ok) << c.name << ": " << error;
  }
  // Just the two accepted rows left a trace, so a refusal comes before the method is entered.
  EXPECT_EQ(d->calls, (std::vector<std::string>{"place 4.000000 fast", "count -2147483648"}));
  std::string error;
  // True would fit the second parameter, but a single value never stands for a two-parameter
  // operation. The message gives the signature and the value passed.
  EXPECT_FALSE(r.invoke(*d, "Place", Value(true), &error));
  EXPECT_EQ(error, "operation 'RegistryTestDoor.Place' takes (vector3, bool), given true");

  // A binding cannot feed two parameters: it is skipped with a log line; a message skips it.
  EditorEvent ev;
  ev.add({o.ref(), "RegistryTestDoor", "Place", "1", true});
  EXPECT_EQ(ev.invoke(), 0);
  ASSERT_FALSE(e.log().lines().empty());
  EXPECT_NE(e.log().lines().back().text.find("takes (vector3, bool)"), std::string::npos);
  EXPECT_EQ(e.sendMessage(o, "Place"), 0);
  EXPECT_EQ(d->calls.size(), 2u);
}

TEST(Registry, EditorEventsRunBindingsInOrderAndSkipWhatIsGone) {
  // Called for the registration alone: the bindings below name the class by its string.
  doorClass();
  Engine e;
  GameObject& a = e.createObject("A");
  GameObject& b = e.createObject("B");
  auto* da = a.addComponent<Door>();
  auto* db = b.addComponent<Door>();
  GameObject& plain = e.createObject("Plain");
  EditorEvent ev;
  ev.add({b.ref(), "RegistryTestDoor", "Say", "first", true});
  ev.add({a.ref(), "RegistryTestDoor", "Open", "", false});
  ev.add({plain.ref(), "RegistryTestDoor", "Open", "", false});  // no such component
  ev.add({b.ref(), "RegistryTestDoor", "Say", "second", true});
  // The result counts the bindings that ran. The third finds no Door on its object and is passed
  // over, and the fourth still runs.
  EXPECT_EQ(ev.invoke(), 3);
  EXPECT_EQ(da->opened, 1);
  EXPECT_EQ(db->calls, (std::vector<std::string>{"say first", "say second"}));

  // Events survive a value round trip, as level data and copies need.
  EditorEvent back = EditorEvent::fromValue(ev.toValue());
  ASSERT_EQ(back.bindings.size(), 4u);
  EXPECT_EQ(back.bindings[0].argument, "first");
  EXPECT_EQ(back.bindings[1].target, a.ref());

  e.destroy(b);
  e.runFrame(kFrame);
  // Invoked after a full frame, so nothing is claimed here about bindings to B between destroy()
  // and the end of that frame.
  EXPECT_EQ(ev.invoke(), 1);  // only A's binding still has a target
  EXPECT_EQ(da->opened, 2);
}

namespace {

// Classes that override different per-frame hooks, directly or through a base between them
// and Component.
struct NoHooks : Component {
  // Overridden, yet the expected mask is 0: start is not a per-frame hook.
  void start() override {}
  static void describe(ClassBuilder<NoHooks>&) {}
};
struct OwnUpdate : Component {
  void update() override {}
  static void describe(ClassBuilder<OwnUpdate>&) {}
};
// Not registered itself. InheritsLate declares no lateUpdate, so its hook has to be found through
// this base.
struct LateBase : Component {
  void lateUpdate() override {}
};
struct InheritsLate final : LateBase {
  static void describe(ClassBuilder<InheritsLate>&) {}
};
struct GuiAndUpdate : Component {
  void update() override {}
  void onGui() override {}
  static void describe(ClassBuilder<GuiAndUpdate>&) {}
};
// Out of the registry's reach: counted as overridden.
class HiddenUpdate : public Component {
 public:
  static void describe(ClassBuilder<HiddenUpdate>&) {}

 private:
  // Recording no hook for this class would be the costly mistake, since the frame calls a
  // registered class just for the hooks it has on record.
  void update() override {}
};

}  // namespace

TEST(Registry, ClassesRecordWhichFrameHooksTheyOverride) {
  ClassRegistry r;
  struct Case {
    // A reference kept while later rows add more classes, so add() must not move the ClassInfo
    // objects it returned before.
    const ClassInfo& info;
    std::uint8_t hooks;
  };
  const Case cases[] = {
      {r.add<NoHooks>("NoHooks"), 0},
      {r.add<OwnUpdate>("OwnUpdate"), kUpdateHook},
      {r.add<InheritsLate>("InheritsLate"), kLateUpdateHook},
      {r.add<GuiAndUpdate>("GuiAndUpdate"), kUpdateHook | kGuiHook},
      {r.add<HiddenUpdate>("HiddenUpdate"), kUpdateHook},
  };
  for (const Case& c : cases) EXPECT_EQ(c.info.frameHooks, c.hooks) << c.info.name;
}

namespace {
// Checks its own data: a gate may not open wider than it is tall.
class Gate : public Component {
 public:
  float width = 1, height = 2;
  static void describe(ClassBuilder<Gate>& c) {
    c.field("width", &Gate::width).field("height", &Gate::height).validate([](const Gate& g) {
      // An empty string means accepted. Equal width and height pass.
      return g.width <= g.height ? std::string() : std::string("wider than it is tall");
    });
  }
};
}  // namespace

TEST(Registry, AnAssignedValueTheClassRefusesIsTakenBackWithItsMessage) {
  const ClassInfo& cls = ClassRegistry::instance().add<Gate>("RegistryTestGate");
  Gate g;
  EXPECT_EQ(cls.assign(g, *cls.field("width"), Value(1.5f)), "");
  EXPECT_EQ(g.width, 1.5f);
  // The check takes a whole Gate, so the new width is judged together with the current height: 3
  // against 2 is refused, while 1.5 passed.
  EXPECT_EQ(cls.assign(g, *cls.field("width"), Value(3.0f)), "wider than it is tall");
  // Back to the value before the assignment, not to the default of 1.
  EXPECT_EQ(g.width, 1.5f);
  // A class without checks takes any value of the field's type.
  Door d;
  EXPECT_EQ(doorClass().assign(d, *doorClass().field("speed"), Value(-4.0f)), "");
  EXPECT_EQ(d.speed, -4.0f);
}
