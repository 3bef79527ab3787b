// Deferred scene loads, the build list, and what outlives a scene change.

#include <gtest/gtest.h>

#include "test_support.h"

using namespace platform;
using namespace testing_support;

namespace {

// The tests give an Engine a source of small scenes built by lambdas, ask for a change and then
// run a frame, because loadScene only records the request while loadSceneNow applies it at once.
// Fixture counts how often each scene is built, which reveals repeated or unwanted loads. Counts
// is a value kept per class in the engine, used to show what outlives a scene and what belongs to
// a single engine.
struct Counts {
  int value = 0;
};

// The scene lambdas hold a pointer to this fixture, so it must stay where it was made for as long
// as scenes can be built.
struct Fixture {
  Engine e;
  std::map<std::string, int> builds;
  Fixture() {
    auto s = std::make_shared<LambdaScenes>();
    // The order sets the build indices: level0 is 0, MenuLevel is 1 and level2 is 2.
    for (const char* name : {"level0", "MenuLevel", "level2"}) {
      s->add(name, [this, n = std::string(name)](Engine& en) {
        ++builds[n];
        en.createObject(n + "Root");
      });
    }
    e.setSceneSource(s);
  }
};

}  // namespace

TEST(SceneLoad, RequestIsAppliedAtTheEndOfTheFrameAndCodeAfterItRuns) {
  Fixture f;
  ASSERT_TRUE(f.e.loadSceneNow("level0"));
  struct Requester : Component {
    std::string* seenAfter = nullptr;
    void update() override {
      engine().loadScene("level2");
      *seenAfter = engine().sceneName();
    }
  };
  // Lives outside the scene because the component that writes to it is gone once the frame ends.
  std::string seenAfter;
  f.e.findPath("/level0Root")->addComponent<Requester>()->seenAfter = &seenAfter;
  f.e.runFrame(kFrame);
  EXPECT_EQ(seenAfter, "level0");  // code after the request ran in the old scene
  EXPECT_EQ(f.e.sceneName(), "level2");
  EXPECT_EQ(f.e.sceneIndex(), 2);
  EXPECT_NE(f.e.findPath("/level2Root"), nullptr);
  EXPECT_EQ(f.e.findPath("/level0Root"), nullptr);
}

TEST(SceneLoad, RepeatedRequestsBeforeTheChangeLoadOnce) {
  Fixture f;
  ASSERT_TRUE(f.e.loadSceneNow("level0"));
  f.e.loadScene(1);
  f.e.loadScene("MenuLevel");
  // Index 1 and the name MenuLevel mean the same scene, so three requests must come to one build.
  f.e.loadScene(1);
  f.e.runFrame(kFrame);
  EXPECT_EQ(f.builds["MenuLevel"], 1);
  EXPECT_EQ(f.e.sceneName(), "MenuLevel");
  // A further frame shows that the request was used up and does not load again.
  f.e.runFrame(kFrame);
  EXPECT_EQ(f.builds["MenuLevel"], 1);
}

TEST(SceneLoad, UnknownNamesAndIndicesAreRefusedAndTheSceneStays) {
  Fixture f;
  ASSERT_TRUE(f.e.loadSceneNow("level0"));
  EXPECT_FALSE(f.e.loadScene("level9"));
  // Valid indices run from 0 to 2, so 3 is the first one past the end.
  EXPECT_FALSE(f.e.loadScene(3));
  EXPECT_FALSE(f.e.loadScene(-1));
  EXPECT_FALSE(f.e.loadScene("../level0"));
  f.e.runFrame(kFrame);
  EXPECT_EQ(f.e.sceneName(), "level0");
  EXPECT_EQ(f.builds["level0"], 1);
  EXPECT_TRUE(f.e.log().contains("Scene 'level9' is not in the build list; the load is refused"));
  EXPECT_TRUE(f.e.log().contains(
      "Build index 3 is out of range (the build list has 3 scenes); the load is refused"));
}

TEST(SceneLoad, PreferencesClassValuesTimeScaleSurviveAndObjectsDoNot) {
  Fixture f;
  ASSERT_TRUE(f.e.loadSceneNow("level0"));
  f.e.classValues<Counts>().value = 7;
  f.e.prefs().setInt("Level", 4);
  // A time scale of 0 stops game time, yet the load must still be applied at the end of the frame.
  f.e.setTimeScale(0);
  GameObject& extra = f.e.createObject("Extra");
  ObjectRef ref = extra.ref();
  f.e.loadScene("level2");
  f.e.runFrame(kFrame);
  EXPECT_FALSE(ref);
  EXPECT_EQ(f.e.classValues<Counts>().value, 7);
  EXPECT_EQ(f.e.prefs().getInt("Level", 0), 4);
  EXPECT_EQ(f.e.timeScale(), 0.0f);
  // Only level2Root is left; both level0Root and Extra went with the old scene.
  EXPECT_EQ(f.e.objectCount(), 1u);
}

TEST(SceneLoad, EachEngineIsAFreshRunOfClassValues) {
  Engine a;
  a.classValues<Counts>().value = 3;
  Engine b;
  // The 3 written in the first engine must not show here, even while that engine still exists.
  EXPECT_EQ(b.classValues<Counts>().value, 0);
}

TEST(SceneLoad, CreationHooksSeeEveryObjectOfTheNewSceneActive) {
  struct Counter : Component {
    std::size_t* seen = nullptr;
    void awake() override { *seen = engine().countActiveWithTag("Item"); }
  };
  std::size_t seen = 0;
  Engine e;
  auto s = std::make_shared<LambdaScenes>();
  s->add("level", [&](Engine& en) {
    // The pointer is set after the component is added, so awake must wait until the scene is
    // built; run any earlier, it would write through null.
    en.createObject("Counter").addComponent<Counter>()->seen = &seen;
    en.createObject("Crate").setTag("Item");
    GameObject& shelf = en.createObject("Shelf");
    en.createObject("Box", &shelf).setTag("Item");
    GameObject& hidden = en.createObject("Hidden");
    hidden.setActive(false);
    en.createObject("Spare", &hidden).setTag("Item");
  });
  e.setSceneSource(s);
  ASSERT_TRUE(e.loadSceneNow("level"));
  // Crate and Box make 2. Spare has the tag too, but its parent was switched off.
  EXPECT_EQ(seen, 2u);  // both written after the counter; the inactive one not
}
