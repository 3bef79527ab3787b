// Agents over links: the crowd runs an agent to the take-off and flies it along the arc of the
// walker's jump or fall in the time that takes, lands it and walks on; a stop waits for the
// landing. In the engine, the agent's object hears its take-offs and landings, a scene's
// NavLink objects join its mesh, and the links its mesh leaves out are logged once each.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "nav_test_levels.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/debug_draw/debug_draw.h"
#include "platform/gui/gui_system.h"
#include "platform/navigation/nav_crowd.h"
#include "platform/navigation/nav_geometry_shapes.h"
#include "platform/navigation/nav_link_object.h"
#include "platform/navigation/navigation.h"

namespace platform {
namespace {

using nav::navtest::groundDistance;
constexpr float kDt = 1.0f / 60.0f;

// Two floors, their tops at y = 0, with a gap `width` wide across x = 0; or, with `ledge`, the
// part x > 2 a platform that high instead.
nav::NavGeometry gapLevel(float width) {
  nav::NavGeometry g;
  const float half = (10 - width / 2) / 2;
  nav::appendBox(g, {-10 + half, -0.5f, 0}, {half, 0.5f, 10});
  nav::appendBox(g, {10 - half, -0.5f, 0}, {half, 0.5f, 10});
  return g;
}

nav::NavGeometry ledgeLevel(float height) {
  nav::NavGeometry g;
  nav::appendBox(g, {-4, -0.5f, 0}, {6, 0.5f, 10});
  nav::appendBox(g, {6, (height - 1) / 2, 0}, {4, (height + 1) / 2, 10});
  return g;
}

nav::NavBuildSettings jumper() {
  nav::NavBuildSettings s;
  s.cellHeight = 0.05f;  // fine voxels: heights within 5 cm of the geometry
  s.jump = nav::kCharacterJump;
  return s;
}

struct Flight {
  int airborneFrames = 0;
  float highest = -INFINITY;
  float lowest = INFINITY;
  std::vector<nav::NavLinkEvent> events;
  Vec3 takeOffAt;
  Vec3 landedAt;
};

// Updates the crowd frame by frame until the agent has landed once (at most 10 s).
Flight fly(nav::NavCrowd& crowd, nav::AgentId id) {
  Flight f;
  for (int frame = 0; frame < 600; ++frame) {
    crowd.update(kDt);
    if (crowd.linkCrossing(id).airborne) {
      ++f.airborneFrames;
      f.highest = std::max(f.highest, crowd.position(id).y);
      f.lowest = std::min(f.lowest, crowd.position(id).y);
    }
    for (const nav::NavLinkEvent& e : crowd.takeLinkEvents()) {
      f.events.push_back(e);
      (e.landed ? f.landedAt : f.takeOffAt) = crowd.position(id);
    }
    if (!f.events.empty() && f.events.back().landed) break;
  }
  return f;
}

TEST(LinkCrossing, AGapIsJumpedInTheArcAndTheTimeOfTheJump) {
  std::string error;
  const auto mesh = nav::NavMesh::build(gapLevel(2), jumper(), &error);
  ASSERT_NE(mesh, nullptr) << error;
  nav::NavCrowd crowd(mesh);
  const nav::AgentId id = crowd.add({-5, 0, 0}, {});
  ASSERT_TRUE(crowd.setDestination(id, {5, 0, 0}));
  const Flight f = fly(crowd, id);
  ASSERT_EQ(f.events.size(), 2u);
  EXPECT_FALSE(f.events[0].landed);
  EXPECT_TRUE(f.events[1].landed);
  const nav::NavLinkCrossing& link = f.events[0].crossing;
  EXPECT_EQ(link.kind, nav::NavLinkKind::Jump);
  // Level ends: up at 5 m/s and down again in 2 x 5 / 20 = 0.5 s, 30 frames, 0.625 m high
  // at the top (the 15th frame lands on it).
  EXPECT_NEAR(link.flightSeconds, 0.5f, 0.02f);
  EXPECT_NEAR(f.airborneFrames, 30, 1);
  EXPECT_NEAR(f.highest - link.start.y, 0.625f, 0.03f);
  EXPECT_GE(f.lowest, std::min(link.start.y, link.end.y) - 1e-4f);
  // Taken off where the link starts (within a frame's run), landed where it ends.
  EXPECT_LT(groundDistance(f.takeOffAt, link.start), 0.2f);
  EXPECT_EQ(f.landedAt, link.end);
  EXPECT_GT(link.start.x, -3.0f);
  EXPECT_LT(link.start.x, -1.0f);
  EXPECT_GT(link.end.x, 1.0f);
  // And then it walks on to where it was going.
  for (int frame = 0; frame < 300 && crowd.hasPath(id); ++frame) crowd.update(kDt);
  EXPECT_FALSE(crowd.hasPath(id));
  EXPECT_LT(groundDistance(crowd.position(id), {5, 0, 0}), 0.1f);
}

TEST(LinkCrossing, ADropFallsWithoutATakeOffAndAStopWaitsForTheLanding) {
  std::string error;
  const auto mesh = nav::NavMesh::build(ledgeLevel(1.8f), jumper(), &error);
  ASSERT_NE(mesh, nullptr) << error;
  nav::NavCrowd crowd(mesh);
  const nav::AgentId id = crowd.add({6, 1.8f, 0}, {});
  ASSERT_TRUE(crowd.setDestination(id, {-5, 0, 0}));
  // Run until it takes off, then stop it in the air.
  bool tookOff = false;
  for (int frame = 0; frame < 600 && !tookOff; ++frame) {
    crowd.update(kDt);
    tookOff = crowd.linkCrossing(id).airborne;
  }
  ASSERT_TRUE(tookOff);
  const nav::NavLinkCrossing link = crowd.linkCrossing(id);
  EXPECT_EQ(link.kind, nav::NavLinkKind::Drop);
  // Walked off and fallen about 1.8 m: sqrt(2 x 1.8 / 20) = 0.42 s.
  EXPECT_NEAR(link.flightSeconds, 0.424f, 0.03f);
  crowd.setStopped(id, true);
  EXPECT_TRUE(crowd.linkCrossing(id).airborne) << "a stop does not hold it in the air";
  float highest = -INFINITY;
  for (int frame = 0; frame < 60 && crowd.linkCrossing(id).crossing; ++frame) {
    crowd.update(kDt);
    highest = std::max(highest, crowd.position(id).y);
  }
  EXPECT_FALSE(crowd.linkCrossing(id).crossing);
  EXPECT_LE(highest, link.start.y + 1e-4f) << "a drop never rises";
  EXPECT_EQ(crowd.position(id), link.end);
  // Held where it landed.
  for (int frame = 0; frame < 60; ++frame) crowd.update(kDt);
  EXPECT_EQ(crowd.position(id), link.end);
  EXPECT_EQ(crowd.velocity(id), (Vec3{}));
  crowd.setStopped(id, false);
  for (int frame = 0; frame < 600 && crowd.hasPath(id); ++frame) crowd.update(kDt);
  EXPECT_LT(groundDistance(crowd.position(id), {-5, 0, 0}), 0.1f);
}

// ---- in the engine ---------------------------------------------------------------------

// Hears the agent beside it, as an NPC would to play its jump.
class Listener : public Component, public NavLinkListener {
 public:
  void navLinkTakeOff(const nav::NavLinkCrossing& c) override { heard.push_back("off " + kind(c)); }
  void navLinkLanded(const nav::NavLinkCrossing& c) override {
    heard.push_back("landed " + kind(c));
  }
  static std::string kind(const nav::NavLinkCrossing& c) {
    return c.kind == nav::NavLinkKind::Jump ? "jump" : "drop";
  }
  std::vector<std::string> heard;
};

struct Scene {
  explicit Scene(nav::NavGeometry geometry) {
    registerNavigationClasses(ClassRegistry::instance());
    engine = std::make_unique<Engine>();
    navigation = &installNavigation(*engine, "");
    navigation->setGeometryProvider(
        [g = std::move(geometry)](Engine&, std::uint32_t) { return g; });
  }
  NavLink& link(const std::string& name, Vec3 at, Vec3 start, Vec3 end) {
    GameObject& o = engine->createObject(name);
    o.setPosition(at);
    auto* l = o.addComponent<NavLink>();
    l->start = start;
    l->end = end;
    return *l;
  }
  int linesWith(const std::string& text) const {
    const auto& lines = engine->log().lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) {
      return l.text.find(text) != std::string::npos;
    }));
  }
  NavMeshAgent& agentAt(Vec3 position) {
    GameObject& o = engine->createObject("npc");
    o.setPosition(position);
    return *o.addComponent<NavMeshAgent>();
  }
  std::unique_ptr<Engine> engine;
  NavigationSystem* navigation = nullptr;
};

TEST(LinkCrossingInTheEngine, ThePlacedLinkCarriesTheAgentAndItsObjectHearsIt) {
  // A 4.5 m gap, too wide for the default walkers: the level's settings give them a 5 m jump
  // (so the build finds links across too) and a designer places one, relative to its object.
  Scene scene(gapLevel(4.5f));
  GameObject& settings = scene.engine->createObject("Navigation");
  settings.addComponent<NavMeshSettings>()->jumpDistance = 5;
  scene.link("Jump", {0, 0, 2}, {-2.3f, 0, 0}, {2.3f, 0, 0});
  GameObject& npc = scene.engine->createObject("npc");
  npc.setPosition({-6, 0, 2});
  auto* listener = npc.addComponent<Listener>();
  auto* agent = npc.addComponent<NavMeshAgent>();
  ASSERT_TRUE(scene.navigation->rebuild());
  const std::vector<nav::NavMeshLink> links = scene.navigation->meshLinks();
  ASSERT_FALSE(links.empty());
  EXPECT_TRUE(std::any_of(links.begin(), links.end(),
                          [](const nav::NavMeshLink& l) { return l.placed == 0; }));
  ASSERT_TRUE(agent->setDestination({6, 0, 2}));
  bool seenOnLink = false;
  for (int frame = 0; frame < 600 && listener->heard.size() < 2; ++frame) {
    scene.engine->runFrame(kDt);
    seenOnLink |= agent->isOnNavLink();
  }
  EXPECT_TRUE(seenOnLink);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"off jump", "landed jump"}));
  EXPECT_EQ(scene.linesWith("NavLink"), 0);
}

TEST(LinkCrossingInTheEngine, LinksTheMeshLeavesOutAreLoggedOnceEach) {
  Scene scene(gapLevel(4.5f));
  scene.link("Short", {0, 0, 0}, {-2.3f, 0, 0}, {0.3f, 0, 0});    // ends over the gap
  scene.link("Long", {0, 0, 4}, {-2.3f, 0, 0}, {2.3f, 0, 0});     // 3.5 m do not clear it
  scene.link("Fine", {0, 0, -4}, {-2.3f, 0, 1}, {-2.3f, 0, -1});  // along the floor's edge...
  scene.engine->findPath("/Fine")->getComponent<NavLink>()->kind = nav::NavLinkKind::Drop;
  scene.agentAt({-6, 0, 0});
  ASSERT_TRUE(scene.navigation->rebuild());
  ASSERT_TRUE(scene.navigation->rebuild());
  EXPECT_EQ(scene.linesWith("NavLink on /Short: its end (0.30 0.00 0.00) is off the navigation "
                            "mesh; the link is ignored"),
            1);
  EXPECT_EQ(scene.linesWith("NavLink on /Long: a jump 4.6 m across and 0.0 m up and back is "
                            "beyond the level's walkers (they jump 3.5 m across a gap and 0.6 m "
                            "up, and drop down to 4.0 m); the link is ignored"),
            1);
  // ...but a drop that does not go down.
  EXPECT_EQ(scene.linesWith("NavLink on /Fine"), 1);
  const std::vector<NavLinkProblem> problems = scene.navigation->linkProblems();
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].object.get()->path(), "/Short");
}

TEST(LinkCrossingInTheEngine, ASelectedLinkIsDrawnAsTheArcOfTheScenesJump) {
  // Level, 2 m across: the default walker leaves at 5 m/s up under 20 m/s², so the arc's top is
  // 5² / (2 · 20) = 0.625 m above the ends, half-way along; one way, one take-off ball.
  Scene scene(gapLevel(1.0f));
  installGui(*scene.engine, 800, 480);
  NavLink& link = scene.link("Jump", {0, 1, 3}, {-1, 0, 0}, {1, 0, 0});
  link.bidirectional = false;
  DebugDraw& draw = debugDraw(*scene.engine);
  draw.setEnabled(true);
  const ClassInfo* info = ClassRegistry::instance().find("NavLink");
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(info->drawSelected);
  info->drawSelected(link, draw);
  std::vector<DebugShape> lines, balls;
  for (const DebugShape& s : draw.shapes())
    (s.kind == DebugShapeKind::Line ? lines : balls).push_back(s);
  ASSERT_FALSE(lines.empty());
  EXPECT_LT(distance(lines.front().a, {-1, 1, 3}), 1e-4f);
  EXPECT_LT(distance(lines.back().b, {1, 1, 3}), 1e-4f);
  float top = -INFINITY;
  for (const DebugShape& s : lines) top = std::max(top, s.b.y);
  EXPECT_NEAR(top, 1.625f, 1e-4f);
  ASSERT_EQ(balls.size(), 1u);
  EXPECT_LT(distance(balls[0].a, {-1, 1, 3}), 1e-4f);
}

}  // namespace
}  // namespace platform
