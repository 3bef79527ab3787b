// Creation, enable, start, update, disable and destroy across loads and activation.

#include <gtest/gtest.h>

#include "test_support.h"

using namespace platform;
using namespace testing_support;
using Journal = std::vector<std::string>;

namespace {

// The builder runs when the scene is loaded, not here, so the test locals it captures by reference
// must still be alive at that time.
std::shared_ptr<LambdaScenes> scenesWith(std::string name, Builder b) {
  auto s = std::make_shared<LambdaScenes>();
  s->add(std::move(name), std::move(b));
  return s;
}

}  // namespace

TEST(Lifecycle, FreshSceneCreatesEverythingBeforeAnyStart) {
  // The journal is declared before the engine and so destroyed after it, because recorders can
  // still write notes while the engine is torn down.
  Journal j;
  Engine e;
  e.setSceneSource(scenesWith("s", [&](Engine& en) {
    GameObject& a = en.createObject("A");
    addRecorder(a, "a1", j);
    addRecorder(a, "a2", j);
    GameObject& child = en.createObject("Child", &a);
    addRecorder(child, "c", j);
    GameObject& off = en.createObject("Off");
    // Switched off before its recorder is added, this object gets no awake at all, so "off" is
    // missing from both journals below.
    off.setActive(false);
    addRecorder(off, "off", j);
    addRecorder(en.createObject("B"), "b", j);
  }));
  ASSERT_TRUE(e.loadSceneNow("s"));
  EXPECT_EQ(j, (Journal{"a1.awake", "a1.enable", "a2.awake", "a2.enable", "c.awake", "c.enable",
                        "b.awake", "b.enable"}));
  j.clear();
  e.runFrame(kFrame);
  EXPECT_EQ(j, (Journal{"a1.start", "a2.start", "c.start", "b.start", "a1.update", "a2.update",
                        "c.update", "b.update", "a1.late", "a2.late", "c.late", "b.late"}));
}

TEST(Lifecycle, StartSeesEveryComponentOfTheSceneCreated) {
  // A start may rely on the creation of components that come later in the file.
  Journal j;
  Engine e;
  e.setSceneSource(scenesWith("s", [&](Engine& en) {
    auto* first = addRecorder(en.createObject("First"), "first", j);
    addRecorder(en.createObject("Second"), "second", j);
    first->onStart = [&](Recorder&) {
      EXPECT_NE(std::find(j.begin(), j.end(), "second.awake"), j.end());
    };
  }));
  ASSERT_TRUE(e.loadSceneNow("s"));
  e.runFrame(kFrame);
  // The awake and enable of the two objects fill entries 0 to 3, so entry 4 is the first note of
  // the frame.
  EXPECT_EQ(j[4], "first.start");
}

// Activation runs awake and enable at once, inside the update of the trigger, but start waits for
// the next frame. Until it has started, the component gets no late update either. In the next
// frame its start comes before t.update although its object was created later, as starts run ahead
// of all updates.
TEST(Lifecycle, ActivationDuringAFrameStartsInTheNextFrame) {
  Journal j;
  Engine e;
  GameObject* late = nullptr;
  e.setSceneSource(scenesWith("s", [&](Engine& en) {
    auto* trigger = addRecorder(en.createObject("Trigger"), "t", j);
    // This sets the local of the test, not one of the builder: the update callback reads it by
    // reference long after the builder has returned.
    late = &en.createObject("Late");
    late->setActive(false);
    addRecorder(*late, "late", j);
    trigger->onUpdate = [&](Recorder&) {
      if (!late->activeSelf()) late->setActive(true);
    };
  }));
  ASSERT_TRUE(e.loadSceneNow("s"));
  EXPECT_EQ(j, (Journal{"t.awake", "t.enable"}));
  j.clear();
  e.runFrame(kFrame);
  EXPECT_EQ(j, (Journal{"t.start", "t.update", "late.awake", "late.enable", "t.late"}));
  j.clear();
  e.runFrame(kFrame);
  EXPECT_EQ(j, (Journal{"late.start", "t.update", "late.update", "t.late", "late.late"}));
}

TEST(Lifecycle, DeactivationDisablesTheSubtreeAndReactivationEnablesWithoutSecondStart) {
  Journal j;
  Engine e;
  GameObject* parent = nullptr;
  e.setSceneSource(scenesWith("s", [&](Engine& en) {
    parent = &en.createObject("P");
    addRecorder(*parent, "p", j);
    GameObject& child = en.createObject("C", parent);
    addRecorder(child, "c", j);
    GameObject& offChild = en.createObject("Off", parent);
    offChild.setActive(false);
    addRecorder(offChild, "off", j);
  }));
  ASSERT_TRUE(e.loadSceneNow("s"));
  e.runFrame(kFrame);
  j.clear();
  parent->setActive(false);
  EXPECT_EQ(j, (Journal{"p.disable", "c.disable"}));
  // Switching off the parent leaves the child's own flag alone. That is why the child comes back
  // with its parent, while "Off", whose own flag is false, stays silent both times.
  EXPECT_FALSE(e.findPath("/P/C")->activeInHierarchy());
  EXPECT_TRUE(e.findPath("/P/C")->activeSelf());
  j.clear();
  e.runFrame(kFrame);
  EXPECT_TRUE(j.empty());
  parent->setActive(true);
  e.runFrame(kFrame);
  // The journal was empty before the reactivation, so this also proves that no second start ran.
  EXPECT_EQ(j, (Journal{"p.enable", "c.enable", "p.update", "c.update", "p.late", "c.late"}));
}

TEST(Lifecycle, DisabledComponentIsCreatedButNotEnabledOrStarted) {
  Journal j;
  Engine e;
  Recorder* r = nullptr;
  e.setSceneSource(scenesWith("s", [&](Engine& en) {
    r = addRecorder(en.createObject("A"), "a", j);
    // Enabling waits for the end of the scene build, so a component switched off here is noted
    // neither as enabled nor as disabled.
    r->setEnabled(false);
  }));
  ASSERT_TRUE(e.loadSceneNow("s"));
  e.runFrame(kFrame);
  EXPECT_EQ(j, (Journal{"a.awake"}));
  // Outside a build the enable hook runs inside this call; start still waits for the next frame.
  r->setEnabled(true);
  EXPECT_EQ(j.back(), "a.enable");
  e.runFrame(kFrame);
  EXPECT_EQ(j, (Journal{"a.awake", "a.enable", "a.start", "a.update", "a.late"}));
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndTakesChildren) {
  Journal j;
  Engine e;
  e.setSceneSource(scenesWith("s", [&](Engine& en) {
    GameObject& p = en.createObject("P");
    auto* pr = addRecorder(p, "p", j);
    addRecorder(en.createObject("C", &p), "c", j);
    addRecorder(en.createObject("Other"), "o", j);
    pr->onUpdate = [&](Recorder& self) {
      self.engine().destroy(self.gameObject());
      self.note("after-destroy-request");
    };
  }));
  ASSERT_TRUE(e.loadSceneNow("s"));
  // References are taken before the frame because they turn false once their object is destroyed,
  // where a plain pointer would dangle.
  ObjectRef p = e.findPath("/P")->ref();
  ObjectRef c = e.findPath("/P/C")->ref();
  j.clear();
  e.runFrame(kFrame);
  // The request does not cut the frame short: the child and the others still update.
  EXPECT_EQ(j, (Journal{"p.start", "c.start", "o.start", "p.update", "p.after-destroy-request",
                        "c.update", "o.update", "p.late", "c.late", "o.late", "p.disable",
                        "c.disable", "p.destroy", "c.destroy"}));
  EXPECT_FALSE(p);
  EXPECT_FALSE(c);
  EXPECT_EQ(e.findPath("/P"), nullptr);
  EXPECT_EQ(e.objectCount(), 1u);
}

TEST(Lifecycle, DelayedDestroyCountsGameTime) {
  Engine e;
  GameObject& o = e.createObject("Temp");
  e.destroy(o, 0.5f);
  ObjectRef ref = o.ref();
  // At 1/60 s a frame, 29 frames make 0.483 s, just short of the 0.5 s delay. The 100 frames at
  // time scale 0 add nothing, and one more frame reaches 0.5 s.
  runFrames(e, 29);
  EXPECT_TRUE(ref);
  e.setTimeScale(0);
  runFrames(e, 100);
  EXPECT_TRUE(ref);
  e.setTimeScale(1);
  runFrames(e, 1);
  EXPECT_FALSE(ref);
}

TEST(Lifecycle, ComponentDestroyedAloneLeavesItsObject) {
  Journal j;
  Engine e;
  e.beginSceneBuild();
  GameObject& o = e.createObject("A");
  auto* a = addRecorder(o, "a", j);
  addRecorder(o, "b", j);
  e.endSceneBuild();
  e.runFrame(kFrame);
  Ref<Recorder> ra = a->refAs<Recorder>();
  // Requested between frames, the destruction still waits for the end of the next one, so "a" gets
  // a last update and late update first. After that frame only the reference may be used, not the
  // pointer.
  a->destroySelf();
  j.clear();
  e.runFrame(kFrame);
  EXPECT_EQ(j, (Journal{"a.update", "b.update", "a.late", "b.late", "a.disable", "a.destroy"}));
  EXPECT_FALSE(ra);
  EXPECT_EQ(o.components().size(), 1u);
  j.clear();
  e.runFrame(kFrame);
  EXPECT_EQ(j, (Journal{"b.update", "b.late"}));
}

TEST(Lifecycle, SceneLoadDestroysTheOldSceneBeforeCreatingTheNew) {
  Journal j;
  Engine e;
  auto scenes = std::make_shared<LambdaScenes>();
  scenes->add("one", [&](Engine& en) { addRecorder(en.createObject("X"), "one", j); })
      .add("two", [&](Engine& en) { addRecorder(en.createObject("Y"), "two", j); });
  e.setSceneSource(scenes);
  ASSERT_TRUE(e.loadSceneNow("one"));
  e.runFrame(kFrame);
  j.clear();
  // Unlike loadSceneNow, this only requests the load. The old scene plays out the whole next
  // frame, then is disabled and destroyed before the new one wakes; the new scene starts and
  // updates one frame later.
  e.loadScene("two");
  e.runFrame(kFrame);
  EXPECT_EQ(j, (Journal{"one.update", "one.late", "one.disable", "one.destroy", "two.awake",
                        "two.enable"}));
  j.clear();
  e.runFrame(kFrame);
  EXPECT_EQ(j, (Journal{"two.start", "two.update", "two.late"}));
}
