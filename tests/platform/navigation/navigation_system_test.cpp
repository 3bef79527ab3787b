// The navigation system inside the engine: meshes made when scenes start, agents walking
// their objects in the frame loop, stops, limits, paused time, enabling, caching and the
// data the level editor draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nav_test_levels.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/navigation/nav_geometry_shapes.h"
#include "platform/navigation/navigation.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using nav::navtest::groundDistance;
using nav::navtest::kWallHalfLength;

// The engine takes its step as a double, while positions and speeds are floats, so the same 1/60 s
// is kept in both types and the bounds below need no casts. Frame counts read as time: 30 frames
// are half a second, 90 are 1.5 s.
constexpr double kFrame = 1.0 / 60.0;
constexpr float kDt = 1.0f / 60.0f;

using SceneBuilder = std::function<void(Engine&)>;

// Scenes are closures here instead of files. build() runs the closure again on each load, so a
// level that is left and loaded a second time gets new objects, not the ones it had before.
class Scenes : public SceneSource {
 public:
  Scenes& add(std::string name, SceneBuilder builder) {
    // Copied into the list before the next line moves from `name`; the other way round the list
    // could receive an emptied string.
    list_.push_back(name);
    builders_[std::move(name)] = std::move(builder);
    return *this;
  }
  const std::vector<std::string>& buildList() const override { return list_; }
  bool build(Engine& engine, const std::string& name, std::string*) override {
    // An unregistered name throws from at() instead of returning false, and the error string is
    // left untouched, so tests may only load names they have added.
    builders_.at(name)(engine);
    return true;
  }

 private:
  std::vector<std::string> list_;
  std::map<std::string, SceneBuilder> builders_;
};

// The position has to be set before the component is added: when a mesh is there, the agent takes
// its place on it during addComponent, and tests read isOnNavMesh() right after this returns.
// Added first, it would be placed wherever a new object starts.
NavMeshAgent& addAgent(Engine& engine, const std::string& name, Vec3 position) {
  GameObject& o = engine.createObject(name);
  o.setPosition(position);
  return *o.addComponent<NavMeshAgent>();
}

// Null both when no object has the name and when the object carries no agent.
NavMeshAgent* agentNamed(Engine& engine, std::string_view name) {
  GameObject* o = engine.find(name);
  return o != nullptr ? o->getComponent<NavMeshAgent>() : nullptr;
}

void runFrames(Engine& engine, int frames) {
  for (int i = 0; i < frames; ++i) engine.runFrame(kFrame);
}

// Runs frames until `done` holds, at most `seconds`; true when it held.
bool runUntil(Engine& engine, float seconds, const std::function<bool()>& done) {
  // Rounded, not truncated, because seconds / kDt in floats can land just under the whole number
  // and lose a frame: 20 s must give 1200.
  const int frames = static_cast<int>(std::lround(seconds / kDt));
  for (int i = 0; i < frames; ++i) {
    // The frame runs before the question is asked, so `done` is called once after each frame and
    // never on the starting state. Several tests rely on this and do their per-frame checks inside
    // the callback.
    engine.runFrame(kFrame);
    if (done()) return true;
  }
  return false;
}

// One engine with navigation over the wall level (unless told otherwise) and one scene.
struct World {
  // Order matters: classes, scene source, navigation and geometry provider are all in place before
  // the scene is loaded, because the mesh is made as the scene starts and its agents are placed
  // then. A provider set after loadSceneNow would need a rebuild() to reach the crowd's mesh.
  explicit World(SceneBuilder scene, nav::NavGeometry geometry = nav::navtest::floorWithWall(),
                 std::string cacheDir = {}) {
    registerNavigationClasses(ClassRegistry::instance());
    engine = std::make_unique<Engine>();
    auto scenes = std::make_shared<Scenes>();
    scenes->add("level", std::move(scene));
    // An empty scene to switch to, for tests that leave the level and come back or that check what
    // remains without agents.
    scenes->add("other", [](Engine&) {});
    engine->setSceneSource(scenes);
    navigation = &installNavigation(*engine, std::move(cacheDir));
    // The closure owns its geometry and returns a copy on each call, so every build of this world
    // sees the same input. The layer mask is ignored; a test that needs layers installs its own
    // provider.
    navigation->setGeometryProvider(
        [g = std::move(geometry)](Engine&, std::uint32_t) { return g; });
    std::string error;
    loaded = engine->loadSceneNow("level", &error);
  }
  // The name must belong to an object with an agent, since the pointer is dereferenced unchecked.
  NavMeshAgent& agent(std::string_view name) const { return *agentNamed(*engine, name); }

  std::unique_ptr<Engine> engine;
  NavigationSystem* navigation = nullptr;
  bool loaded = false;
};

// `position` is captured by value because the builder outlives this call and runs again whenever
// the scene is reloaded.
SceneBuilder oneAgentAt(Vec3 position) {
  return [position](Engine& e) { addAgent(e, "npc", position); };
}

TEST(NavigationSystemTest, AgentWalksAroundTheWallAndItsPathComesAndGoes) {
  World world(oneAgentAt({-5, 0, 0}));
  ASSERT_TRUE(world.loaded);
  ASSERT_NE(world.navigation->mesh(), nullptr) << world.navigation->buildError();
  NavMeshAgent& agent = world.agent("npc");
  GameObject& npc = agent.gameObject();
  ASSERT_TRUE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.hasPath()) << "no destination yet";
  runFrames(*world.engine, 3);
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.remainingDistance(), 0);

  const Vec3 target{5, 0, 0};
  ASSERT_TRUE(agent.setDestination(target));
  EXPECT_EQ(agent.destination(), target);
  ASSERT_TRUE(agent.hasPath()) << "planned in the call";
  // The straight line is 10 m, but it runs through the wall. Round an end, with the 0.5 m radius
  // kept clear, it is about 2 * hypot(5, 6.5) = 16.4 m, so anything near 10 would mean the wall
  // was missed.
  EXPECT_GT(agent.remainingDistance(), 10.5f) << "the way round is longer than straight";
  world.engine->runFrame(kFrame);
  ASSERT_TRUE(agent.hasPath());

  Vec3 previous = npc.position();
  const bool arrived = runUntil(*world.engine, 20, [&] {
    const Vec3 p = npc.position();
    // A change of sign in x means the agent passed the wall's plane in this frame, and there it
    // must be beyond the wall's end at |z| = 6. At 3.5 m/s a frame covers under 0.06 m, so the
    // position after the step is close enough to the crossing.
    if ((previous.x < 0) != (p.x < 0)) {
      EXPECT_GT(std::fabs(p.z), kWallHalfLength) << "walked through the wall";
    }
    previous = p;
    return !agent.hasPath();
  });
  ASSERT_TRUE(arrived) << "never arrived";
  EXPECT_EQ(agent.remainingDistance(), 0);
  EXPECT_TRUE(agent.pathCorners().empty());
  // Losing the path marks arrival, which may come a little before the target. One more second lets
  // the agent settle before its final place and rest are checked.
  runFrames(*world.engine, 60);
  EXPECT_LT(groundDistance(npc.position(), target), 0.15f);
  EXPECT_LT(length(agent.velocity()), 1e-3f);
}

struct Limits {
  const char* name;
  float speed;
  float acceleration;
};

// GoogleTest finds this by argument lookup and prints the case's name in failures instead of the
// struct's raw bytes.
void PrintTo(const Limits& l, std::ostream* os) { *os << l.name; }

class NavigationLimitsTest : public ::testing::TestWithParam<Limits> {};

// Only speeding up is held to the acceleration; a drop in speed passes at any size. The diagonal
// is 22.6 m, so the slowest case, at 1 m/s, needs about 23 s of the 40 s allowed.
TEST_P(NavigationLimitsTest, FrameStepsAndSpeedUpStayWithinTheLimits) {
  const Limits limits = GetParam();
  World world(oneAgentAt({-8, 0, -8}), nav::navtest::openFloor());
  NavMeshAgent& agent = world.agent("npc");
  agent.setSpeed(limits.speed);
  agent.setAcceleration(limits.acceleration);
  ASSERT_TRUE(agent.setDestination({8, 0, 8}));
  GameObject& npc = agent.gameObject();
  Vec3 previous = npc.position();
  float previousSpeed = 0;
  float topSpeed = 0;
  const bool arrived = runUntil(*world.engine, 40, [&] {
    const Vec3 p = npc.position();
    const float speed = length(agent.velocity());
    EXPECT_LE(groundDistance(previous, p), limits.speed * kDt + 1e-4f);
    EXPECT_LE(speed, limits.speed + 1e-4f);
    EXPECT_LE(speed - previousSpeed, limits.acceleration * kDt + 1e-4f);
    topSpeed = std::max(topSpeed, speed);
    previous = p;
    previousSpeed = speed;
    return !agent.hasPath();
  });
  EXPECT_TRUE(arrived);
  EXPECT_GT(topSpeed, 0.95f * limits.speed) << "the limits must not be met by crawling";
}

// The cases differ in how many frames the start takes. With acceleration 8 the speed may grow by
// 0.133 m/s a frame, with 1.5 by 0.025, so SlowStart needs about 2.3 s to reach 3.5. With 60 it
// grows by a whole 1 m/s and reaches 6 in about six frames.
INSTANTIATE_TEST_SUITE_P(Cases, NavigationLimitsTest,
                         ::testing::Values(Limits{"Defaults", 3.5f, 8.0f},
                                           Limits{"SlowStart", 3.5f, 1.5f},
                                           Limits{"Walk", 1.0f, 8.0f},
                                           Limits{"RunWithSnappyStart", 6.0f, 60.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NavigationSystemTest, StoppedAgentHoldsItsPositionExactlyAndResumes) {
  World world([](Engine& e) {
    addAgent(e, "npc", {-8, 0, -8});
    // Starts 0.3 m to the side of the other agent's line. That is less than the two radii
    // together, so the walker's way leads into the stopped agent and not past it.
    addAgent(e, "walker", {8, 0, -8.3f});
  });
  NavMeshAgent& agent = world.agent("npc");
  NavMeshAgent& walker = world.agent("walker");
  ASSERT_TRUE(agent.setDestination({8, 0, -8}));
  runFrames(*world.engine, 90);
  // Full speed is reached after 3.5 / 8 = 0.44 s, so by now the agent is really walking and the
  // stop has some motion to cancel.
  ASSERT_GT(length(agent.velocity()), 3.0f);

  // Through the level operation, as a level binding would.
  ASSERT_EQ(world.engine->sendMessage(agent.gameObject(), "Stop"), 1);
  EXPECT_TRUE(agent.isStopped());
  EXPECT_EQ(agent.velocity(), Vec3{});
  // One frame passes before the position is noted, so that what is held afterwards is the place
  // the agent has after a stopped frame.
  world.engine->runFrame(kFrame);
  const Vec3 held = agent.gameObject().position();
  // Another agent walks straight into it: a stop is not pushed either.
  ASSERT_TRUE(walker.setDestination({-8, 0, -8}));
  // Four seconds are enough for the two to meet: the agent stopped near x = -3.5, about 11.5 m
  // from the walker, which covers roughly 13 m in that time.
  for (int i = 0; i < 240; ++i) {
    world.engine->runFrame(kFrame);
    ASSERT_EQ(agent.gameObject().position(), held) << "frame " << i;
    ASSERT_EQ(agent.velocity(), Vec3{});
  }
  EXPECT_TRUE(agent.hasPath()) << "the path waits";

  ASSERT_EQ(world.engine->sendMessage(agent.gameObject(), "Resume"), 1);
  EXPECT_FALSE(agent.isStopped());
  // No new destination is given; the agent has to finish on the path it kept through the stop.
  EXPECT_TRUE(runUntil(*world.engine, 15, [&] { return !agent.hasPath(); }));
  EXPECT_LT(groundDistance(agent.gameObject().position(), {8, 0, -8}), 0.15f);
}

// Speed at the frame the agent counts as arrived, and how far it ends up past the target.
struct Arrival {
  float speed = 0;
  float overshoot = 0;
};

// Runs the same 12 m straight line with braking on or off. The speed is read in the very frame the
// path ends, then two more seconds pass so that the resting place can be measured.
Arrival arriveWith(bool autoBraking) {
  World world(oneAgentAt({-8, 0, -8}), nav::navtest::openFloor());
  NavMeshAgent& agent = world.agent("npc");
  agent.setAutoBraking(autoBraking);
  EXPECT_TRUE(agent.setDestination({4, 0, -8}));
  EXPECT_TRUE(runUntil(*world.engine, 15, [&] { return !agent.hasPath(); }));
  Arrival a;
  a.speed = length(agent.velocity());
  runFrames(*world.engine, 120);
  // Signed along the walking direction: positive is past the target, negative short of it. For the
  // gliding agent the test expects 0.766 - 1 = -0.234, so even without braking it comes to rest
  // before the target.
  a.overshoot = agent.gameObject().position().x - 4;
  return a;
}

TEST(NavigationSystemTest, AutoBrakingDecidesWhetherTheAgentHaltsAtTheTarget) {
  const Arrival braking = arriveWith(true);
  EXPECT_LT(braking.speed, 0.5f);
  EXPECT_LT(std::fabs(braking.overshoot), 0.15f);
  const Arrival gliding = arriveWith(false);
  EXPECT_GT(gliding.speed, 3.0f) << "arrives at full speed";
  // Arrives two radii short, then brakes within its acceleration over v^2 / 2a.
  EXPECT_NEAR(gliding.overshoot, 3.5f * 3.5f / (2 * 8.0f) - 2 * 0.5f, 0.15f);
}

// Sends its agent somewhere new in one frame's update and asks at once whether it has a
// path, as a walking character choosing its walk or run animation does.
class Redirect : public Component {
 public:
  std::uint64_t atFrame = 0;
  Vec3 to;
  bool hadPath = false;
  Vec3 pathEnd;
  void update() override {
    // Equality, not >=, makes this act in one frame only; otherwise the destination would be set
    // again in each later update and the recorded results overwritten.
    if (engine().time().frameCount != atFrame) return;
    auto* agent = gameObject().getComponent<NavMeshAgent>();
    // A refused destination leaves hadPath false, which the test then reports.
    if (!agent->setDestination(to)) return;
    hadPath = agent->hasPath();
    const std::vector<Vec3> corners = agent->pathCorners();
    if (!corners.empty()) pathEnd = corners.back();
  }
};

TEST(NavigationSystemTest, AnAgentToldWhereToGoInAnUpdateHasItsPathInThatUpdate) {
  struct Case {
    const char* name;
    bool walkingAlready;
  };
  for (const Case c : {Case{"standing", false}, Case{"walking", true}}) {
    World world(oneAgentAt({-5, 0, -8}));
    NavMeshAgent& agent = world.agent("npc");
    if (c.walkingAlready) {
      ASSERT_TRUE(agent.setDestination({5, 0, -8}));
    }
    auto* redirect = agent.gameObject().addComponent<Redirect>();
    // With 39 frames run first, the single runFrame below is the 40th, the one in which update()
    // acts. The two numbers must be changed together.
    redirect->atFrame = 40;
    redirect->to = {5, 0, 8};
    runFrames(*world.engine, 39);
    // Confirms that the two cases differ as meant: after 39 frames one agent is moving and the
    // other still stands.
    EXPECT_EQ(agent.velocity() != Vec3{}, c.walkingAlready) << c.name;
    world.engine->runFrame(kFrame);
    EXPECT_TRUE(redirect->hadPath) << c.name;
    // The old destination lies 16 m from the new one, so this also proves that the walking agent
    // reports its new path and not the one it was following.
    EXPECT_LT(groundDistance(redirect->pathEnd, {5, 0, 8}), 0.01f) << c.name;
  }
}

// Works without a scene: rebuild() makes the mesh directly, and agents added afterwards are placed
// at once, in order of creation, until the limit of two is reached.
TEST(NavigationSystemTest, AgentsPastTheCrowdsRoomStayOffTheMesh) {
  registerNavigationClasses(ClassRegistry::instance());
  Engine engine;
  NavigationSystem& navigation = installNavigation(engine, "");
  EXPECT_EQ(&installNavigation(engine, ""), &navigation) << "installed once";
  navigation.setMaxAgents(2);
  navigation.setGeometryProvider([](Engine&, std::uint32_t) { return nav::navtest::openFloor(); });
  ASSERT_TRUE(navigation.rebuild());
  NavMeshAgent& a = addAgent(engine, "a", {-5, 0, 0});
  NavMeshAgent& b = addAgent(engine, "b", {0, 0, 0});
  NavMeshAgent& c = addAgent(engine, "c", {5, 0, 0});
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_TRUE(b.isOnNavMesh());
  EXPECT_FALSE(c.isOnNavMesh());
  EXPECT_TRUE(engine.log().contains("Navigation crowd is full: agent on '/c' stays off the mesh"));
  // Room made by one leaving is taken by the next to be enabled.
  a.setEnabled(false);
  // c was enabled all along, only without a place, so it is switched off first to give the next
  // call a change to act on.
  c.setEnabled(false);
  c.setEnabled(true);
  EXPECT_TRUE(c.isOnNavMesh());
}

TEST(NavigationSystemTest, AgentPlacedOffTheMeshSaysSoAndStaysPut) {
  const Vec3 outside{40, 0, 40};
  World world(oneAgentAt(outside));
  NavMeshAgent& agent = world.agent("npc");
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.setDestination({5, 0, 0}));
  runFrames(*world.engine, 60);
  EXPECT_EQ(agent.gameObject().position(), outside);
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.velocity(), Vec3{});

  // A warp onto the floor is enough to bring the agent onto the mesh; it does not have to be
  // disabled and enabled again. From then on destinations are accepted.
  ASSERT_TRUE(agent.warp({-5, 0, -5}));
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_LT(groundDistance(agent.gameObject().position(), {-5, 0, -5}), 0.3f);
  EXPECT_TRUE(agent.setDestination({-2, 0, -5}));
}

TEST(NavigationSystemTest, TimeScaleZeroFreezesAgents) {
  World world(oneAgentAt({-8, 0, -8}));
  NavMeshAgent& agent = world.agent("npc");
  ASSERT_TRUE(agent.setDestination({8, 0, -8}));
  runFrames(*world.engine, 30);
  world.engine->setTimeScale(0);
  const Vec3 frozen = agent.gameObject().position();
  // Paused agents keep reporting the velocity they had, not zero, so it is noted here and compared
  // exactly after two seconds' worth of frames.
  const Vec3 velocity = agent.velocity();
  ASSERT_GT(length(velocity), 0.5f);
  runFrames(*world.engine, 120);
  EXPECT_EQ(agent.gameObject().position(), frozen);
  EXPECT_EQ(agent.velocity(), velocity);
  EXPECT_TRUE(agent.hasPath());
  world.engine->setTimeScale(1);
  world.engine->runFrame(kFrame);
  EXPECT_GT(groundDistance(agent.gameObject().position(), frozen), 0.01f);
}

// Eight agents swap sides of a ring around the wall's end; positions of every frame.
std::vector<Vec3> ringRun(float* closest) {
  World world([](Engine& e) {
    // The agents stand 45 degrees apart on a circle of 5 m radius. Each is sent to the point
    // opposite its own through the centre, so their ways conflict and avoidance has work to do.
    for (int i = 0; i < 8; ++i) {
      const float angle = 2 * kPi * static_cast<float>(i) / 8;
      addAgent(e, "npc" + std::to_string(i), {5 * std::cos(angle), 0, 5 * std::sin(angle)});
    }
  });
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 8; ++i) agents.push_back(&world.agent("npc" + std::to_string(i)));
  for (NavMeshAgent* a : agents) {
    const Vec3 p = a->gameObject().position();
    a->setDestination({-p.x, 0, -p.z});
  }
  std::vector<Vec3> trace;
  *closest = INFINITY;
  // Twelve seconds of eight agents make 720 * 8 = 5760 positions, stored frame by frame and in
  // agent order within a frame. Entry k is therefore agent k % 8 in frame k / 8, which locates a
  // difference between two runs.
  for (int frame = 0; frame < 60 * 12; ++frame) {
    world.engine->runFrame(kFrame);
    for (std::size_t i = 0; i < agents.size(); ++i) {
      trace.push_back(agents[i]->gameObject().position());
      // Starting at i + 1 visits each of the 28 pairs once and never compares an agent with
      // itself, which would give a distance of 0.
      for (std::size_t j = i + 1; j < agents.size(); ++j) {
        *closest = std::min(*closest, distance(agents[i]->gameObject().position(),
                                               agents[j]->gameObject().position()));
      }
    }
  }
  return trace;
}

TEST(NavigationSystemTest, RunsAreBitIdenticalAndAgentsKeepApart) {
  float closestFirst = 0;
  float closestSecond = 0;
  const std::vector<Vec3> first = ringRun(&closestFirst);
  const std::vector<Vec3> second = ringRun(&closestSecond);
  ASSERT_EQ(first.size(), second.size());
  EXPECT_TRUE(first == second) << "positions differ between two identical runs";
  EXPECT_GT(closestFirst, 0.8f) << "agents of radius 0.5 walked through each other";
}

TEST(NavigationSystemTest, DisablingTakesTheAgentOffAndEnablingPlacesItAgain) {
  World world(oneAgentAt({-8, 0, -8}));
  NavMeshAgent& agent = world.agent("npc");
  GameObject& npc = agent.gameObject();
  ASSERT_TRUE(agent.setDestination({8, 0, -8}));
  runFrames(*world.engine, 30);

  agent.setEnabled(false);
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(world.navigation->agentCount(), 0);
  // Moved while off the mesh, so enabling has to place the agent where the object is now, not
  // where it was when it left.
  npc.setPosition({-5, 0, 5});
  runFrames(*world.engine, 30);
  EXPECT_EQ(npc.position(), (Vec3{-5, 0, 5})) << "a disabled agent moves nothing";

  agent.setEnabled(true);
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.hasPath()) << "the old destination is gone";
  EXPECT_LT(groundDistance(npc.position(), {-5, 0, 5}), 1e-3f);

  // Through the object's activation, as a spawner recycling an NPC does.
  npc.setActive(false);
  EXPECT_FALSE(agent.isOnNavMesh());
  // The same check through setActive: the object is moved while inactive and must be picked up at
  // the new spot when it comes back.
  npc.setPosition({5, 0, 5});
  npc.setActive(true);
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_LT(groundDistance(npc.position(), {5, 0, 5}), 1e-3f);
  ASSERT_TRUE(agent.setDestination({5, 0, -5}));
  EXPECT_TRUE(runUntil(*world.engine, 10, [&] { return !agent.hasPath(); }));
  EXPECT_LT(groundDistance(npc.position(), {5, 0, -5}), 0.15f);
}

TEST(NavigationSystemTest, MovingTheObjectFromOutsideWarpsTheAgent) {
  World world(oneAgentAt({-8, 0, -8}));
  NavMeshAgent& agent = world.agent("npc");
  ASSERT_TRUE(agent.setDestination({-8, 0, 8}));
  runFrames(*world.engine, 30);
  // Nobody calls warp() here. The next frame has to notice that the object is no longer where
  // navigation left it, take the new place over and drop the path.
  agent.gameObject().setPosition({6, 0, 6});
  world.engine->runFrame(kFrame);
  EXPECT_LT(groundDistance(agent.gameObject().position(), {6, 0, 6}), 0.1f);
  EXPECT_FALSE(agent.hasPath());
  // A second later the agent must still be there: a destination that survived the move would have
  // pulled it back toward x = -8.
  runFrames(*world.engine, 60);
  EXPECT_LT(groundDistance(agent.gameObject().position(), {6, 0, 6}), 0.1f) << "stays there";
}

TEST(NavigationSystemTest, AgentTurnsToFaceWhereItWalks) {
  World world(oneAgentAt({-8, 0, -8}), nav::navtest::openFloor());
  NavMeshAgent& agent = world.agent("npc");
  ASSERT_TRUE(agent.setDestination({8, 0, -8}));
  runFrames(*world.engine, 90);
  const Vec3 forward = agent.gameObject().forward();
  // An x within 0.001 of 1 already limits the error to about 2.6 degrees; the z check follows from
  // it and shows to which side a failure leans.
  EXPECT_NEAR(forward.x, 1.0f, 1e-3f);
  EXPECT_NEAR(forward.z, 0.0f, 0.05f);
}

TEST(NavigationSystemTest, LevelSettingsShapeTheMeshAndDefaultsApplyWithout) {
  World plain(oneAgentAt({-5, 0, 0}));
  ASSERT_NE(plain.navigation->mesh(), nullptr);
  EXPECT_EQ(plain.navigation->mesh()->settings().agentRadius, 0.5f);
  EXPECT_EQ(plain.navigation->mesh()->settings().agentMaxSlope, 45.0f);

  // The settings are an ordinary component on an object in the scene. They are read when the
  // scene's mesh is made, and the mesh carries the values it was built with, so they can be
  // checked there.
  World tuned([](Engine& e) {
    auto* settings = e.createObject("NavSettings").addComponent<NavMeshSettings>();
    settings->agentRadius = 1.0f;
    settings->cellSize = 0.25f;
    addAgent(e, "npc", {-5, 0, 0});
  });
  ASSERT_NE(tuned.navigation->mesh(), nullptr) << tuned.navigation->buildError();
  EXPECT_EQ(tuned.navigation->mesh()->settings().agentRadius, 1.0f);
  EXPECT_EQ(tuned.navigation->mesh()->settings().cellSize, 0.25f);
  // The wider margin keeps the walkable border further from the wall.
  EXPECT_TRUE(plain.navigation->mesh()->onMesh({-1.2f, 0, 0}));
  // The probe at 1.2 m lies between the two borders. With radius 0.5 the floor starts at 0.75 m
  // from the wall's middle, plus at most 0.3 m for whole cells; with radius 1.0 it cannot start
  // before 1.25 m.
  EXPECT_FALSE(tuned.navigation->mesh()->onMesh({-1.2f, 0, 0}));
}

TEST(NavigationSystemTest, WalkerMeshFollowsTheGeometryAsItIsNowAndTheWalkersSize) {
  // The wall's gaps at both ends can be shut: a door across each.
  // The doors stand on layer 5, which a walker may leave out.
  auto shut = std::make_shared<bool>(true);
  World world(oneAgentAt({-5, 0, 0}));
  // Replacing the provider does not touch the mesh already made for the crowd; only meshFor()
  // below asks for geometry again. `shut` is shared with the closure, so changing it in the test
  // opens the doors for the next call.
  world.navigation->setGeometryProvider([shut](Engine&, std::uint32_t layers) {
    nav::NavGeometry g = nav::navtest::floorWithWall();
    if (*shut && (layers & (1u << 5)) != 0) {
      // Half sizes of 0.25 x 1 x 2 around z = 8 fill z from 6 to 10, exactly the gap between the
      // wall's end and the floor's rim. The second box closes the other end.
      nav::appendBox(g, {0, 1, 8}, {0.25f, 1, 2});
      nav::appendBox(g, {0, 1, -8}, {0.25f, 1, 2});
    }
    return g;
  });
  const auto crowdMesh = world.navigation->mesh();
  const Vec3 from{-5, 0, 0}, to{5, 0, 0}, goal{0.5f, 2, 0.5f};
  const NavWalker player;

  const auto closed = world.navigation->meshFor(player);
  ASSERT_NE(closed, nullptr);
  EXPECT_EQ(closed->settings().agentRadius, player.radius);
  EXPECT_EQ(closed->planPath(from, to, goal).status, nav::NavPathStatus::Partial);
  NavWalker throughDoors;
  // Every layer except 5. The doors are still shut at this point, so a complete path can only come
  // from leaving them out.
  throughDoors.layers = ~(1u << 5);
  const auto passable = world.navigation->meshFor(throughDoors);
  ASSERT_NE(passable, nullptr);
  EXPECT_EQ(passable->planPath(from, to, goal).status, nav::NavPathStatus::Complete);

  *shut = false;
  const auto open = world.navigation->meshFor(player);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->planPath(from, to, goal).status, nav::NavPathStatus::Complete);
  // Compares the meshes themselves, not their contents: unchanged geometry and walker size must
  // give back the one already built.
  EXPECT_EQ(world.navigation->meshFor(player), open) << "nothing changed: the same mesh";
  EXPECT_EQ(world.navigation->mesh(), crowdMesh) << "the crowd keeps the scene's mesh";

  // Each gap is 4 m between the wall's end and the floor's rim: a walker 2 m round keeps
  // 2 m from both and finds no way through.
  NavWalker wide;
  wide.radius = 2.0f;
  const auto wideMesh = world.navigation->meshFor(wide);
  ASSERT_NE(wideMesh, nullptr);
  // The goal region is larger than for the other walkers because this mesh's borders lie further
  // from walls and rim. The far side still has floor of its own; only the connection is gone.
  EXPECT_EQ(wideMesh->planPath(from, to, {2, 2, 2}).status, nav::NavPathStatus::Partial);

  world.navigation->setGeometryProvider([](Engine&, std::uint32_t) { return nav::NavGeometry{}; });
  std::string error;
  EXPECT_EQ(world.navigation->meshFor(player, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(NavigationSystemTest, SceneWithoutGeometryHasNoMeshAndItsAgentsAreOff) {
  World world(oneAgentAt({-5, 0, 0}), nav::NavGeometry{});
  EXPECT_EQ(world.navigation->mesh(), nullptr);
  EXPECT_FALSE(world.navigation->buildError().empty());
  NavMeshAgent& agent = world.agent("npc");
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.setDestination({5, 0, 0}));
  runFrames(*world.engine, 10);
  EXPECT_EQ(agent.gameObject().position(), (Vec3{-5, 0, 0}));
  // Without a mesh the debug data is empty, so a caller may ask for it without checking mesh()
  // first.
  EXPECT_TRUE(world.navigation->meshTriangles().empty());
}

TEST(NavigationSystemTest, ASceneWithoutAgentsGetsItsMeshWhenTheFirstComes) {
  World world([](Engine& e) { e.createObject("Prop"); });
  ASSERT_TRUE(world.loaded);
  EXPECT_EQ(world.navigation->mesh(), nullptr);
  EXPECT_EQ(world.navigation->cache().builds(), 0u);
  runFrames(*world.engine, 2);
  EXPECT_EQ(world.navigation->cache().builds(), 0u) << "nobody to walk on it";

  // The mesh is made inside this call: no frame runs between adding the agent and the checks that
  // it stands on it.
  NavMeshAgent& agent = addAgent(*world.engine, "late", {-5, 0, 0});
  ASSERT_NE(world.navigation->mesh(), nullptr) << world.navigation->buildError();
  EXPECT_EQ(world.navigation->cache().builds(), 1u);
  EXPECT_TRUE(agent.isOnNavMesh());
  addAgent(*world.engine, "second", {5, 0, 5});
  EXPECT_EQ(world.navigation->cache().builds(), 1u) << "one mesh for the scene";
  ASSERT_TRUE(agent.setDestination({5, 0, 0}));
  runFrames(*world.engine, 2);
  EXPECT_TRUE(agent.hasPath());

  // The next scene starts without agents again.
  ASSERT_TRUE(world.engine->loadScene("other"));
  // loadScene() only asks for the change; a frame has to run before the new scene is there.
  // World's constructor uses loadSceneNow() instead and needs none.
  runFrames(*world.engine, 1);
  EXPECT_EQ(world.navigation->mesh(), nullptr);
}

TEST(NavigationSystemTest, DebugDataShowsTheMeshAndEachPath) {
  World world([](Engine& e) {
    addAgent(e, "npc", {-5, 0, 0});
    addAgent(e, "idle", {5, 0, 5});
  });
  const std::vector<Vec3> triangles = world.navigation->meshTriangles();
  ASSERT_FALSE(triangles.empty());
  EXPECT_EQ(triangles.size() % 3, 0u);
  for (const Vec3& v : triangles) {
    EXPECT_LE(std::fabs(v.x), nav::navtest::kFloorHalfSize);
    EXPECT_LE(std::fabs(v.z), nav::navtest::kFloorHalfSize);
    // Heights are voxel tops, up to one 0.2 m cell above the floor. The range from -0.05 to 0.25
    // covers that with a small margin.
    EXPECT_NEAR(v.y, 0.1f, 0.15f);
  }
  NavMeshAgent& agent = world.agent("npc");
  ASSERT_TRUE(agent.setDestination({5, 0, 0}));
  world.engine->runFrame(kFrame);
  const std::vector<NavAgentDebug> debug = world.navigation->agentDebug();
  // Both agents are listed, in the order they were created; the idle one appears too, with no
  // corners.
  ASSERT_EQ(debug.size(), 2u);
  EXPECT_EQ(debug[0].object, agent.object());
  EXPECT_TRUE(debug[0].onMesh);
  EXPECT_EQ(debug[0].radius, 0.5f);
  ASSERT_GE(debug[0].corners.size(), 3u) << "start, a corner at the wall's end, the target";
  EXPECT_EQ(debug[0].corners.front(), agent.gameObject().position());
  EXPECT_LT(groundDistance(debug[0].corners.back(), {5, 0, 0}), 0.01f);
  EXPECT_TRUE(debug[1].corners.empty());
}

TEST(NavigationSystemTest, ClassesAreRegisteredWithTheirFieldsAndOperations) {
  registerNavigationClasses(ClassRegistry::instance());
  const ClassInfo* agent = ClassRegistry::instance().find("NavMeshAgent");
  ASSERT_NE(agent, nullptr);
  const std::vector<std::pair<std::string, Value>> agentDefaults{
      {"speed", Value(3.5f)},      {"acceleration", Value(8.0f)}, {"angularSpeed", Value(120.0f)},
      {"radius", Value(0.5f)},     {"height", Value(2.0f)},       {"stoppingDistance", Value(0.0f)},
      {"autoBraking", Value(true)}};
  for (const auto& [name, value] : agentDefaults) {
    const FieldInfo* f = agent->field(name);
    ASSERT_NE(f, nullptr) << name;
    // Compared as text, so a mismatch shows both values in readable form.
    EXPECT_EQ(agent->defaultValue(*f).toString(), value.toString()) << name;
  }
  for (const char* op : {"Stop", "Resume", "ResetPath", "SetSpeed", "SetAcceleration"}) {
    EXPECT_NE(agent->op(op), nullptr) << op;
  }
  const ClassInfo* settings = ClassRegistry::instance().find("NavMeshSettings");
  ASSERT_NE(settings, nullptr);
  const std::vector<std::pair<std::string, Value>> settingsDefaults{
      {"agentRadius", Value(0.5f)},
      {"agentHeight", Value(2.0f)},
      {"maxClimb", Value(0.4f)},
      {"maxSlope", Value(45.0f)},
      {"cellSize", Value(0.2f)},
      {"cellHeight", Value(0.2f)},
      // The kit's player's jump: 5 m/s up under 20 m/s² is 0.625 m; half a second at 7 m/s.
      {"jumpHeight", Value(0.625f)},
      {"jumpDistance", Value(3.5f)},
      {"dropHeight", Value(4.0f)},
      {"gravity", Value(20.0f)}};
  for (const auto& [name, value] : settingsDefaults) {
    const FieldInfo* f = settings->field(name);
    ASSERT_NE(f, nullptr) << name;
    EXPECT_EQ(settings->defaultValue(*f).toString(), value.toString()) << name;
  }
}

TEST(NavigationSystemTest, FieldsSetFromOutsideReachTheCrowd) {
  World world(oneAgentAt({-8, 0, -8}), nav::navtest::openFloor());
  NavMeshAgent& agent = world.agent("npc");
  ASSERT_TRUE(agent.setDestination({8, 0, -8}));
  runFrames(*world.engine, 90);
  // As an animation event or UI binding would: through the registry's field setter.
  const ClassInfo* info = ClassRegistry::instance().find("NavMeshAgent");
  info->field("speed")->set(static_cast<Component*>(&agent), Value(1.0f));
  // From 3.5 m/s, two frames at acceleration 8 could take off only 0.27 m/s. Being down to 1.0
  // this soon shows that a lowered speed is applied as a cap, not approached by braking.
  runFrames(*world.engine, 2);
  EXPECT_LE(length(agent.velocity()), 1.0f + 1e-4f);
  EXPECT_EQ(agent.speed(), 1.0f);
}

class NavigationCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the running test, so tests do not find each other's files. The directory is also
    // cleared beforehand, because a leftover from an aborted run would turn an expected build into
    // a disk load.
    directory_ = fs::path(::testing::TempDir()) /
                 ("navigation_system_cache_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  // Every world made within one test uses the same directory. A second one has a new engine and
  // navigation system and shares only the files, which is how a later run of the program would
  // find them.
  World makeWorld() const {
    return World(oneAgentAt({-5, 0, 0}), nav::navtest::floorWithWall(), directory_.string());
  }
  std::vector<fs::path> cacheFiles() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(directory_)) files.push_back(entry.path());
    return files;
  }

  fs::path directory_;
};

TEST_F(NavigationCacheTest, ReloadedSceneAndNextRunReuseTheBuild) {
  {
    World world = makeWorld();
    ASSERT_NE(world.navigation->mesh(), nullptr);
    EXPECT_EQ(world.navigation->cache().builds(), 1u);
    // Kept across both scene changes, so the comparison below shows that the reload returned this
    // very mesh and not an equal copy.
    const auto first = world.navigation->mesh();
    ASSERT_TRUE(world.engine->loadScene("other"));
    world.engine->runFrame(kFrame);
    ASSERT_TRUE(world.engine->loadScene("level"));
    world.engine->runFrame(kFrame);
    EXPECT_EQ(world.engine->sceneName(), "level");
    EXPECT_EQ(world.navigation->mesh(), first) << "same geometry, same mesh";
    EXPECT_EQ(world.navigation->cache().builds(), 1u);
    EXPECT_GE(world.navigation->cache().hits(), 1u);
    EXPECT_TRUE(world.agent("npc").isOnNavMesh());
  }
  World next = makeWorld();
  EXPECT_EQ(next.navigation->cache().builds(), 0u);
  // The one disk load and no build show that the file written by the first world was enough.
  EXPECT_EQ(next.navigation->cache().diskLoads(), 1u);
  EXPECT_TRUE(next.agent("npc").setDestination({5, 0, 0}));
}

TEST_F(NavigationCacheTest, CorruptCacheFileMeansARebuild) {
  std::vector<Vec3> reference;
  {
    World world = makeWorld();
    ASSERT_NE(world.navigation->mesh(), nullptr);
    reference = world.navigation->meshTriangles();
  }
  const std::vector<fs::path> files = cacheFiles();
  ASSERT_EQ(files.size(), 1u);
  {
    // `in` together with `out` opens the existing file without truncating it. One byte in the
    // middle is replaced and the length stays the same, so the damage can only be noticed from the
    // content. The block closes the file before the next world reads it.
    std::fstream file(files[0], std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(fs::file_size(files[0]) / 2));
    file.put('\x5a');
  }
  World world = makeWorld();
  ASSERT_NE(world.navigation->mesh(), nullptr) << world.navigation->buildError();
  EXPECT_EQ(world.navigation->cache().builds(), 1u);
  // A file that was rejected does not count as loaded, and the rebuilt mesh must match the
  // triangles from before the damage.
  EXPECT_EQ(world.navigation->cache().diskLoads(), 0u);
  EXPECT_EQ(world.navigation->meshTriangles(), reference);
  EXPECT_TRUE(world.agent("npc").isOnNavMesh());
}

TEST_F(NavigationCacheTest, ChangedGeometryBuildsAgain) {
  World world = makeWorld();
  ASSERT_EQ(world.navigation->cache().builds(), 1u);
  // Shows that the spot is walkable at first; otherwise its being blocked after the rebuild would
  // prove nothing.
  ASSERT_TRUE(world.navigation->mesh()->onMesh({5, 0, 5}));
  nav::NavGeometry moved = nav::navtest::floorWithWall();
  nav::appendBox(moved, {5, 0.5f, 5}, {1, 0.5f, 1});
  world.navigation->setGeometryProvider([moved](Engine&, std::uint32_t) { return moved; });
  // Setting a provider changes nothing by itself; rebuild() fetches the geometry. The box makes it
  // differ from what is cached, so the count goes from 1 to 2 instead of the old mesh being
  // reused.
  ASSERT_TRUE(world.navigation->rebuild());
  EXPECT_EQ(world.navigation->cache().builds(), 2u);
  EXPECT_FALSE(world.navigation->mesh()->onMesh({5, 0, 5})) << "the new box is in the mesh";
  EXPECT_TRUE(world.agent("npc").isOnNavMesh()) << "agents are placed on the new mesh";
}

}  // namespace
}  // namespace platform
