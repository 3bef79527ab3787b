// Fuses: taken by looking (FuseRaycast) or by standing in their volume (FuseCollect); the
// fuse counter's switch comes 3 s after the last fuse disappears, whichever way it went.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/missions/pickups/fuse_raycast.h"
#include "game/missions/pickups/mission_counter.h"
#include "game/missions/pickups/pickup.h"
#include "mission_world.h"

namespace {

using namespace mission_testing;
using game::FuseRaycast;
using game::MissionCounterBase;

// Checks both ways of taking a fuse and the counter they feed. The fixture builds a hand icon, a
// FuseMission counter and four marker objects whose active states show whether the counter has
// made its switch. A taken fuse fires onDie, the binding from toCounter() calls GetThoseFuses, and
// the tests then step frames and read the count, the markers and the fuses still alive.
class FuseWorld : public MissionWorld {
 protected:
  FuseWorld() {
    audio->registerClip("fuse", 0.3f);
    hand = &flag("Hand", false);
    GameObject& hud = e().createObject("Fuses");
    add<platform::UiText>(hud);
    fuses = &static_cast<MissionCounterBase&>(addByName(hud, "FuseMission"));
    for (int i = 0; i < 4; ++i) {
      // Obj1 and Obj3 start active, Obj2 and Obj4 inactive. switched() looks for the exact
      // reverse, so it is false at the start and a partial switch does not count.
      obj[i] = &flag("Obj" + std::to_string(i + 1), i % 2 == 0);
      fuses->completionObject(i) = obj[i]->ref();
    }
  }
  // Shared by both ways of taking a fuse, so the counter is reached through the same operation
  // whichever component fires.
  platform::EventBinding toCounter() const {
    return {fuses->gameObject().ref(), "FuseMission", "GetThoseFuses", "", false};
  }
  FuseRaycast& looker() {
    view = &e().createObject("View");
    return add<FuseRaycast>(*view, [&](FuseRaycast& f) {
      f.fuseSound = "fuse";
      f.handIconObject = hand->ref();
      f.onDie.add(toCounter());
    });
  }
  // The position is that of the centre, so half the depth is added to the face: a face at 2 puts
  // the centre at 2.25.
  GameObject& fuse(const std::string& name, float frontFace, float x = 0) {
    return box(name, {x, 0, frontFace + 0.25f}, {0.5f, 0.5f, 0.5f}, "Objective");
  }
  bool switched() const {
    return !obj[0]->activeSelf() && obj[1]->activeSelf() && !obj[2]->activeSelf() &&
           obj[3]->activeSelf();
  }
  int fuseCount() { return game::FuseMission::classCount(e()); }

  GameObject* hand = nullptr;
  GameObject* view = nullptr;
  MissionCounterBase* fuses = nullptr;
  GameObject* obj[4] = {};
};

struct LookCase {
  const char* what;
  float fuseFace;
  const char* tag;
  bool looking;
};

// Makes GoogleTest print the case name in a failure instead of the raw bytes of the struct.
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.what; }

class FuseLook : public FuseWorld, public ::testing::WithParamInterface<LookCase> {};

TEST_P(FuseLook, TheHandShowsOnlyOnAFuseInReach) {
  const LookCase& c = GetParam();
  FuseRaycast& f = looker();
  box("Thing", {0, 0, c.fuseFace + 0.25f}, {0.5f, 0.5f, 0.5f}, c.tag);
  frames(1);
  EXPECT_EQ(f.looking(), c.looking);
  EXPECT_EQ(hand->activeSelf(), c.looking);
  // Puts the icon in the wrong state on purpose. The component has to correct it in the next frame
  // even though what it looks at has not changed.
  hand->setActive(!c.looking);
  frames(1);  // shown or hidden again every frame
  EXPECT_EQ(hand->activeSelf(), c.looking);
}

// The reach is 5, measured to the near face: at 4.99 the centre is already at 5.24 and the fuse
// still counts.
const LookCase kLooks[] = {
    {"FuseInReach", 4.99f, "Objective", true},
    {"FuseJustBeyondReach", 5.01f, "Objective", false},
    {"OtherTagInReach", 2, "Untagged", false},
};
INSTANTIATE_TEST_SUITE_P(Cases, FuseLook, ::testing::ValuesIn(kLooks),
                         [](const auto& info) { return std::string(info.param.what); });

// Near has its face at 1 and Far at 2 on the same line, so Near blocks Far. One look takes just
// the first fuse it meets, and with use still held the next frame takes the other.
TEST_F(FuseWorld, HoldingUseTakesAFuseEachFrameWithTheSoundAtTheView) {
  looker();
  // Raised off the origin, so a sound played at the default position would not match.
  view->setPosition({0, 2, 0});
  box("Near", {0, 2, 1.25f}, {0.5f, 0.5f, 0.5f}, "Objective");
  box("Far", {0, 2, 2.25f}, {0.5f, 0.5f, 0.5f}, "Objective");
  press();
  frames(1);
  EXPECT_FALSE(alive("/Near"));
  EXPECT_TRUE(alive("/Far"));
  EXPECT_FALSE(hand->activeSelf());
  EXPECT_EQ(fuseCount(), 1);
  ASSERT_NE(e().find("One shot audio"), nullptr);
  EXPECT_EQ(e().find("One shot audio")->position(), (Vec3{0, 2, 0}));
  frames(1);
  EXPECT_FALSE(alive("/Far"));
  EXPECT_EQ(fuseCount(), 2);
  EXPECT_EQ(oneShots(), (std::vector<std::string>{"fuse", "fuse"}));
}

// The frame in which the last fuse is gone, and the frame of the switch.
struct FusePath {
  const char* what;
  bool byLook;
};

void PrintTo(const FusePath& c, std::ostream* os) { *os << c.what; }

class FuseEnding : public FuseWorld, public ::testing::WithParamInterface<FusePath> {};

// Runs the same timing for both paths: the frame in which the fuse vanishes is noted, and the
// switch must come 181 frames later, one for the counting and 180 for three seconds at 60 frames a
// second. If the fuse went in frame 1, that would be frame 182.
TEST_P(FuseEnding, TheSwitchComesThreeSecondsAfterTheLastFuseDisappears) {
  if (GetParam().byLook) {
    looker();
    fuse("Fuse", 2);
  } else {
    GameObject& f = box("Fuse", {0, 0, 0}, {2, 2, 2}, "Objective", true);
    add<game::FuseCollect>(f, [&](game::FuseCollect& p) { p.onDie.add(toCounter()); });
    player();
  }
  press();
  int gone = 0, switchedAt = 0;
  // The limit of 400 leaves ample room for the delay and ends the loop if the switch does not
  // come, leaving switchedAt at 0 for the check below to report.
  for (int frame = 1; frame <= 400 && !switchedAt; ++frame) {
    frames(1);
    if (!gone && !alive("/Fuse")) gone = frame;
    if (switched()) switchedAt = frame;
  }
  ASSERT_GT(gone, 0);
  EXPECT_EQ(fuseCount(), 1);
  // Counted in the frame after the fuse went, switched three seconds later.
  EXPECT_EQ(switchedAt, gone + 1 + 180);
  // The counter removes its own object once the switch is done, which shows one frame later.
  frames(1);
  EXPECT_FALSE(alive("/Fuses"));
}

const FusePath kPaths[] = {{"ByLooking", true}, {"ByVolume", false}};
INSTANTIATE_TEST_SUITE_P(Paths, FuseEnding, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
