// The order of one frame, time, and physics steps.

#include <gtest/gtest.h>

#include "test_support.h"

using namespace platform;
using namespace testing_support;

namespace {

class PhaseSystem : public EngineSystem {
 public:
  explicit PhaseSystem(std::vector<std::string>& j) : journal(j) {}
  std::vector<std::string>& journal;
  int steps = 0;
  void fixedStep(float) override {
    ++steps;
    journal.push_back("physics");
  }
  void animate(float) override { journal.push_back("animate"); }
  void gui() override { journal.push_back("gui"); }
  void endOfFrame() override { journal.push_back("end"); }
};

class RoutineProbe : public Recorder {
 public:
  void start() override {
    Recorder::start();
    startRoutine(loop());
  }
  Routine loop() {
    for (;;) {
      co_await nextFrame();
      note("routine");
    }
  }
};

}  // namespace

TEST(FrameLoop, PhasesRunInTheDocumentedOrder) {
  std::vector<std::string> j;
  Engine e;
  e.addSystem(std::make_unique<PhaseSystem>(j));
  e.beginSceneBuild();
  auto* r = e.createObject("A").addComponent<RoutineProbe>();
  r->label = "a";
  r->journal = &j;
  e.endSceneBuild();
  j.clear();
  // 0.025 s frames: one physics step each (at 0.02 and at 0.04).
  e.runFrame(0.025);
  e.runFrame(0.025);
  EXPECT_EQ(j, (std::vector<std::string>{"physics", "a.start", "a.update", "animate", "a.late",
                                         "gui", "end", "physics", "a.update", "a.routine",
                                         "animate", "a.late", "gui", "end"}));
}

// A front-end times the stages by the marks the observer gets: each mark must come just
// before the work of its stage, so that the time up to the next mark is that stage's.
TEST(FrameLoop, PhaseMarksBracketTheWorkOfEachStage) {
  std::vector<std::string> j;
  Engine e;
  e.addSystem(std::make_unique<PhaseSystem>(j));
  e.beginSceneBuild();
  auto* r = e.createObject("A").addComponent<RoutineProbe>();
  r->label = "a";
  r->journal = &j;
  e.endSceneBuild();
  const char* names[] = {"[input]", "[physics]", "[updates]", "[routines]", "[animation]",
                         "[late]",  "[gui]",     "[end]",     "[done]"};
  e.observer().phaseBegan = [&](FramePhase p) { j.push_back(names[static_cast<int>(p)]); };
  e.runFrame(0.025);
  j.clear();
  e.runFrame(0.025);
  EXPECT_EQ(j,
            (std::vector<std::string>{"[input]", "[physics]", "physics", "[updates]", "a.update",
                                      "[routines]", "a.routine", "[animation]", "animate", "[late]",
                                      "a.late", "[gui]", "gui", "[end]", "end", "[done]"}));
}

TEST(FrameLoop, FrameTimeIsCappedAndScaled) {
  Engine e;
  e.runFrame(1.0);  // a long hitch counts as 1/3 s
  EXPECT_FLOAT_EQ(e.time().deltaTime, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(e.time().unscaledDeltaTime, 1.0f);
  e.setTimeScale(0.5f);
  e.runFrame(0.1);
  EXPECT_FLOAT_EQ(e.time().deltaTime, 0.05f);
  EXPECT_NEAR(e.time().time, 1.0 / 3.0 + 0.05, 1e-6);
  EXPECT_NEAR(e.time().unscaledTime, 1.1, 1e-9);
  EXPECT_EQ(e.time().frameCount, 2u);
}

TEST(FrameLoop, PhysicsStepsFollowGameTime) {
  struct Case {
    double frame;
    int frames;
    int steps;
  } cases[] = {{1.0 / 60, 60, 50}, {1.0 / 30, 30, 50}, {0.02, 100, 100}, {0.5, 3, 50}};
  for (const Case& c : cases) {
    std::vector<std::string> j;
    Engine e;
    auto& sys = e.addSystem(std::make_unique<PhaseSystem>(j));
    runFrames(e, c.frames, c.frame);
    EXPECT_EQ(sys.steps, c.steps) << "frame " << c.frame;
  }
}

TEST(FrameLoop, TimeScaleZeroFreezesGameTimeStepsAndWaitsButNotFrames) {
  std::vector<std::string> j;
  Engine e;
  auto& sys = e.addSystem(std::make_unique<PhaseSystem>(j));
  int updates = 0, resumed = 0;
  struct Waiter : Component {
    int* updates;
    int* resumed;
    void start() override { startRoutine(run()); }
    void update() override { ++*updates; }
    Routine run() {
      co_await seconds(1);
      ++*resumed;
    }
  };
  auto* w = e.createObject("W").addComponent<Waiter>();
  w->updates = &updates;
  w->resumed = &resumed;
  runFrames(e, 30);
  const int stepsBefore = sys.steps;
  const double timeBefore = e.time().time;
  e.setTimeScale(0);
  runFrames(e, 120);
  EXPECT_EQ(e.time().time, timeBefore);
  EXPECT_EQ(sys.steps, stepsBefore);
  EXPECT_EQ(resumed, 0);
  EXPECT_EQ(updates, 150);
  EXPECT_EQ(e.time().deltaTime, 0.0f);
  e.setTimeScale(1);
  runFrames(e, 31);
  EXPECT_EQ(resumed, 1);
}

TEST(FrameLoop, TimeSinceLevelLoadRestartsWithEachScene) {
  LambdaScenes* scenes = new LambdaScenes;
  scenes->add("a", [](Engine&) {}).add("b", [](Engine&) {});
  Engine e;
  e.setSceneSource(std::shared_ptr<SceneSource>(scenes));
  ASSERT_TRUE(e.loadSceneNow("a"));
  runFrames(e, 60);
  e.loadScene("b");
  runFrames(e, 1);
  EXPECT_NEAR(e.time().timeSinceLevelLoad(), 0.0, 1e-9);
  runFrames(e, 30);
  EXPECT_NEAR(e.time().timeSinceLevelLoad(), 0.5, 1e-5);
  EXPECT_NEAR(e.time().time, 91.0 / 60.0, 1e-5);
}

namespace {

// Registered classes journal the per-frame hooks they override; the frame must call exactly
// those, and every hook of an unregistered class.
class UpdateOnly : public Component {
 public:
  std::vector<std::string>* journal = nullptr;
  void update() override { journal->push_back("u.update"); }
  static void describe(ClassBuilder<UpdateOnly>&) {}
};
class LateFromBase : public Component {
 public:
  std::vector<std::string>* journal = nullptr;
  void lateUpdate() override { journal->push_back("l.late"); }
};
class LateOnly final : public LateFromBase {
 public:
  static void describe(ClassBuilder<LateOnly>&) {}
};

}  // namespace

TEST(FrameLoop, EachHookReachesTheClassesThatHaveItInCreationOrder) {
  ClassRegistry registry;
  registry.add<UpdateOnly>("UpdateOnly");
  registry.add<LateOnly>("LateOnly");
  EngineConfig config;
  config.registry = &registry;
  std::vector<std::string> j;  // outlives the engine, whose teardown still notes
  Engine e(std::move(config));
  e.createObject("L").addComponent<LateOnly>()->journal = &j;
  GameObject& mixed = e.createObject("M");
  addRecorder(mixed, "r", j);
  mixed.addComponent<UpdateOnly>()->journal = &j;
  runFrames(e, 1);
  j.clear();
  runFrames(e, 1);
  EXPECT_EQ(j, (std::vector<std::string>{"r.update", "u.update", "l.late", "r.late"}));
}

TEST(FrameLoop, ComponentsSwitchedDuringTheUpdatePhaseAreCalledByTheirStateWhenReached) {
  // Four components in creation order, those in `off` switched off a frame before; in one
  // frame the update of `actor` switches `target` on or off. One switched on is called in
  // that frame only if the phase has not passed it yet, and none is called twice.
  struct Case {
    const char* what;
    std::vector<int> off;
    int actor;
    int target;
    bool enable;
    std::vector<int> frame;  // the updates of that frame
    std::vector<int> next;   // and of the frame after
  };
  const Case cases[] = {
      {"off ahead", {}, 0, 2, false, {0, 1, 3}, {0, 1, 3}},
      {"off behind", {}, 2, 0, false, {0, 1, 2, 3}, {1, 2, 3}},
      {"on ahead", {2}, 0, 2, true, {0, 1, 2, 3}, {0, 1, 2, 3}},
      {"on behind", {0}, 2, 0, true, {1, 2, 3}, {0, 1, 2, 3}},
      {"itself off and on", {}, 1, 1, true, {0, 1, 2, 3}, {0, 1, 2, 3}},
      // Most were off for a whole frame: the one switched on comes back in front of the actor.
      {"on behind, long off", {0, 1, 3}, 2, 0, true, {2}, {0, 2}},
      {"on ahead, long off", {0, 1, 3}, 2, 3, true, {2, 3}, {2, 3}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> j;
    Engine e;
    std::vector<Recorder*> r;
    for (int i = 0; i < 4; ++i) r.push_back(addRecorder(e.createObject("R"), std::to_string(i), j));
    runFrames(e, 1);
    for (int i : c.off) r[static_cast<std::size_t>(i)]->setEnabled(false);
    runFrames(e, 1);
    Recorder* target = r[static_cast<std::size_t>(c.target)];
    bool acted = false;
    r[static_cast<std::size_t>(c.actor)]->onUpdate = [&](Recorder& self) {
      if (acted) return;
      acted = true;
      if (&self == target) target->setEnabled(false);
      target->setEnabled(c.enable);
    };
    const auto updates = [&] {
      std::vector<int> out;
      for (const std::string& s : j)
        if (s.ends_with(".update")) out.push_back(s[0] - '0');
      j.clear();
      return out;
    };
    j.clear();
    runFrames(e, 1);
    EXPECT_EQ(updates(), c.frame) << c.what;
    runFrames(e, 1);
    EXPECT_EQ(updates(), c.next) << c.what;
  }
}
