// Navigation links in the mesh build: which the build finds from the geometry for a walker's
// jump (ledges up, gaps across, drops down) and which it must not (walls, passages too narrow,
// ledges out of reach), the hand-placed ones it keeps or leaves out and why, the ways paths
// take over them, one-way links in "can it get there", the cache, and the flight over a link
// worked out by hand.

#include "platform/navigation/nav_link.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "nav_test_levels.h"
#include "platform/navigation/nav_crowd.h"
#include "platform/navigation/nav_geometry_shapes.h"
#include "platform/navigation/nav_input_key.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_cache.h"

namespace platform::nav {
namespace {

namespace fs = std::filesystem;
using navtest::groundDistance;

// A human-sized walker that steps 0.4 m, jumps 0.625 m up, 3.5 m across and drops 4 m
// (kCharacterJump). Its voxels are 5 cm high, so that their rounding (a cell either way) does
// not make a ledge of the cases a step.
NavBuildSettings jumper() {
  NavBuildSettings s;
  s.cellHeight = 0.05f;
  s.jump = kCharacterJump;
  return s;
}

std::shared_ptr<const NavMesh> build(const NavGeometry& geometry, const NavBuildSettings& s) {
  std::string error;
  auto mesh = NavMesh::build(geometry, s, &error);
  EXPECT_NE(mesh, nullptr) << error;
  return mesh;
}

// The level's solid ground is a metre thick, so that its top lies on a voxel boundary and the
// voxels' rounding (up to a cell height) does not blur the heights the cases turn on.

// A 20 x 20 m floor with its top at y = 0, whose part x > 2 is a platform `height` higher.
NavGeometry ledge(float height) {
  NavGeometry g;
  appendBox(g, {-4, -0.5f, 0}, {6, 0.5f, 10});
  appendBox(g, {6, (height - 1) / 2, 0}, {4, (height + 1) / 2, 10});
  return g;
}

// Two floors with their tops at y = 0 and a gap `width` wide across x = 0 (nothing below it).
NavGeometry gap(float width) {
  NavGeometry g;
  const float half = (10 - width / 2) / 2;
  appendBox(g, {-10 + half, -0.5f, 0}, {half, 0.5f, 10});
  appendBox(g, {10 - half, -0.5f, 0}, {half, 0.5f, 10});
  return g;
}

struct FoundCase {
  const char* name;
  NavGeometry geometry;
  Vec3 low, high;  // a point on either side
  bool up;         // a way from `low` to `high`
  bool down;       // and back
  NavLinkKind kind;
  float gapAcross;  // between the edges the link joins
};

void PrintTo(const FoundCase& c, std::ostream* os) { *os << c.name; }

class LinksFound : public ::testing::TestWithParam<FoundCase> {};

TEST_P(LinksFound, JoinWhatTheWalkerCanJumpOrDropAndNothingElse) {
  const FoundCase& c = GetParam();
  const auto mesh = build(c.geometry, jumper());
  ASSERT_NE(mesh, nullptr);
  const NavPath up = mesh->planPath(c.low, c.high, mesh->searchExtents());
  const NavPath down = mesh->planPath(c.high, c.low, mesh->searchExtents());
  EXPECT_EQ(up.status == NavPathStatus::Complete, c.up);
  EXPECT_EQ(down.status == NavPathStatus::Complete, c.down);
  const std::vector<NavMeshLink> links = mesh->links();
  if (!c.up && !c.down) {
    EXPECT_TRUE(links.empty());
    return;
  }
  // One link about every metre along the 18.8 m of the edge the mesh keeps (0.6 m, the agent
  // radius in whole cells, in from the floor's ends), all the same.
  EXPECT_GE(links.size(), 15u);
  EXPECT_LE(links.size(), 22u);
  for (const NavMeshLink& l : links) {
    EXPECT_EQ(l.kind, c.kind);
    EXPECT_EQ(l.bidirectional, c.up && c.down);
    EXPECT_EQ(l.placed, -1);
  }
  const NavPath& way = c.up ? up : down;
  ASSERT_EQ(way.links.size(), 1u);
  EXPECT_EQ(way.links[0].kind, c.kind);
  const Vec3 from = way.corners[way.links[0].corner];
  const Vec3 to = way.corners[way.links[0].corner + 1];
  // The ends lie on the mesh, at its heights (up to a cell above the geometry), 0.6 m in from
  // the edges on either side (the mesh's border keeps up to a cell more) and 5 cm inside it.
  EXPECT_NEAR(std::fabs(to.y - from.y), std::fabs(c.high.y - c.low.y), 0.06f);
  EXPECT_GE(groundDistance(from, to), c.gapAcross + 1.2f - 0.01f);
  EXPECT_LE(groundDistance(from, to), c.gapAcross + 1.2f + 0.2f + 0.1f + 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinksFound,
    ::testing::Values(
        // 0.55 m: above the 0.4 m step, within the 0.625 m jump: up and back down.
        FoundCase{"LedgeWithinAJump",
                  ledge(0.55f),
                  {-5, 0, 0},
                  {6, 0.55f, 0},
                  true,
                  true,
                  NavLinkKind::Jump,
                  0},
        // 0.8 m: too high to jump, dropped down one way.
        FoundCase{"LedgeTooHighToJump",
                  ledge(0.8f),
                  {-5, 0, 0},
                  {6, 0.8f, 0},
                  false,
                  true,
                  NavLinkKind::Drop,
                  0},
        // 5 m: deeper than the 4 m drop as well.
        FoundCase{"LedgeTooDeepToDrop",
                  ledge(5),
                  {-5, 0, 0},
                  {6, 5, 0},
                  false,
                  false,
                  NavLinkKind::Jump,
                  0},
        // A 2 m gap, within the 3.5 m a run-up jump clears: both ways.
        FoundCase{
            "GapWithinAJump", gap(2), {-5, 0, 0}, {5, 0, 0}, true, true, NavLinkKind::Jump, 2},
        // A 4.5 m gap: too wide.
        FoundCase{
            "GapTooWide", gap(4.5f), {-5, 0, 0}, {5, 0, 0}, false, false, NavLinkKind::Jump, 4.5f}),
    [](const ::testing::TestParamInfo<FoundCase>& info) { return std::string(info.param.name); });

TEST(LinksFound, NeverThroughAWallNorWhereTheWalkerIsTooWideToPass) {
  // Two rooms side by side, 0.4 m of wall between them, 2 m high: a jump's width apart but no
  // gap between.
  NavGeometry rooms;
  appendBox(rooms, {0, -0.5f, 0}, {10, 0.5f, 10});
  appendBox(rooms, {0, 1, 0}, {0.2f, 1, 10});
  const auto walled = build(rooms, jumper());
  ASSERT_NE(walled, nullptr);
  EXPECT_TRUE(walled->links().empty());

  // A wall across most of the floor leaves a 4 m passage at one end; a walker 2 m round does
  // not fit through it, and the floor runs on under the passage: nothing to jump.
  NavGeometry passage;
  appendBox(passage, {0, -0.5f, 0}, {10, 0.5f, 10});
  appendBox(passage, {0, 1, -2}, {0.25f, 1, 8});
  NavBuildSettings wide = jumper();
  wide.agentRadius = 2;
  const auto mesh = build(passage, wide);
  ASSERT_NE(mesh, nullptr);
  EXPECT_TRUE(mesh->links().empty());
  EXPECT_EQ(mesh->planPath({-5, 0, 0}, {5, 0, 0}, {1, 1, 1}).status, NavPathStatus::Partial);
}

TEST(LinksFound, NoneForAWalkerThatDoesNotJump) {
  const auto mesh = build(ledge(0.55f), [] {
    NavBuildSettings s = jumper();
    s.jump = {};
    return s;
  }());
  ASSERT_NE(mesh, nullptr);
  EXPECT_TRUE(mesh->links().empty());
  EXPECT_EQ(mesh->planPath({-5, 0, 0}, {6, 0.55f, 0}, {0.5f, 0.5f, 0.5f}).status,
            NavPathStatus::Partial);
}

TEST(VoxelCellHeight, MakesTheClimbAWholeNumberOfCellsAndNeverCoarser) {
  struct Row {
    float cellHeight, climb, expected;
  };
  const Row rows[] = {
      {0.2f, 0.4f, 0.2f},      // 2 cells already
      {0.2f, 0.5f, 0.5f / 3},  // 2.5 cells: 3 cells of 1/6 m, not 2 of 0.2 m (0.4 m)
      {0.2f, 0.1f, 0.1f},      // half a cell: one cell of 0.1 m
      {0.25f, 0.6f, 0.2f},     // 2.4 cells: 3 of 0.2 m
      {0.3f, 0.0f, 0.3f},      // no climb: as given
  };
  for (const Row& r : rows) {
    NavBuildSettings s;
    s.cellHeight = r.cellHeight;
    s.agentMaxClimb = r.climb;
    EXPECT_NEAR(voxelCellHeight(s), r.expected, 1e-6f) << r.cellHeight << " " << r.climb;
    EXPECT_LE(voxelCellHeight(s), r.cellHeight);
  }
}

struct PlacedCase {
  const char* name;
  NavLinkSpec link;
  bool taken;
  NavLinkFault fault;
};

void PrintTo(const PlacedCase& c, std::ostream* os) { *os << c.name; }

class PlacedLinks : public ::testing::TestWithParam<PlacedCase> {};

TEST_P(PlacedLinks, AreKeptWhenTheWalkerCanCrossThemWithBothEndsOnTheMesh) {
  // A 3 m gap with a pane of glass standing in it, so that the build finds no way across; the
  // links are placed by hand.
  NavGeometry g = gap(3);
  appendBox(g, {0, 1.5f, 0}, {0.05f, 1.2f, 10});
  g.links.push_back(GetParam().link);
  const auto mesh = build(g, jumper());
  ASSERT_NE(mesh, nullptr);
  const std::vector<NavMeshLink> links = mesh->links();
  const bool taken =
      std::any_of(links.begin(), links.end(), [](const NavMeshLink& l) { return l.placed == 0; });
  EXPECT_EQ(taken, GetParam().taken);
  const NavLinkFault fault = mesh->placedLinkFault(GetParam().link);
  EXPECT_EQ(fault.startOffMesh, GetParam().fault.startOffMesh);
  EXPECT_EQ(fault.endOffMesh, GetParam().fault.endOffMesh);
  EXPECT_EQ(fault.outOfReach, GetParam().fault.outOfReach);
  if (!taken) return;
  // The ends moved onto the mesh: at most an agent radius and a cell from where they were.
  for (const NavMeshLink& l : links) {
    if (l.placed != 0) continue;
    EXPECT_LE(groundDistance(l.start, GetParam().link.start), 0.81f);
    EXPECT_LE(groundDistance(l.end, GetParam().link.end), 0.81f);
    EXPECT_EQ(l.bidirectional, GetParam().link.bidirectional);
  }
  const NavPath across = mesh->planPath({-6, 0, 0}, {6, 0, 0}, mesh->searchExtents());
  EXPECT_EQ(across.status, NavPathStatus::Complete);
  const NavPath back = mesh->planPath({6, 0, 0}, {-6, 0, 0}, mesh->searchExtents());
  EXPECT_EQ(back.status == NavPathStatus::Complete, GetParam().link.bidirectional);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlacedLinks,
                         ::testing::Values(
                             // The gap's edges are at x = -1.5 and 1.5, where a designer puts the
                             // ends; the mesh keeps 0.6 m from them.
                             PlacedCase{"AcrossTheGapOneWay",
                                        {{-1.6f, 0, 1}, {1.6f, 0, 1}, false, NavLinkKind::Jump},
                                        true,
                                        {}},
                             PlacedCase{"AcrossTheGapBothWays",
                                        {{-1.6f, 0, 1}, {1.6f, 0, 1}, true, NavLinkKind::Jump},
                                        true,
                                        {}},
                             // An end out over the gap, 1.5 m from any mesh.
                             PlacedCase{"EndInTheAir",
                                        {{-1.6f, 0, 1}, {0.6f, 0, 1}, true, NavLinkKind::Jump},
                                        false,
                                        {false, true, false}},
                             // Both ends on the mesh but about 8 m apart.
                             PlacedCase{"FartherThanAJump",
                                        {{-6.5f, 0, 1}, {1.6f, 0, 1}, true, NavLinkKind::Jump},
                                        false,
                                        {false, false, true}},
                             // A drop that does not go down.
                             PlacedCase{"DropOnTheLevel",
                                        {{-1.6f, 0, 1}, {1.6f, 0, 1}, false, NavLinkKind::Drop},
                                        false,
                                        {false, false, true}}),
                         [](const ::testing::TestParamInfo<PlacedCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(LinkReach, JumpsAndDropsAsTheWalkerCanTakeThem) {
  const NavJump j = kCharacterJump;  // 0.625 up, 3.5 across, 4 down
  const float r = 0.5f;
  // Across: 3.5 + 2 x 0.5 = 4.5 m between the ends.
  EXPECT_TRUE(linkWithinReach({0, 0, 0}, {4.5f, 0, 0}, NavLinkKind::Jump, true, j, r, 0));
  EXPECT_FALSE(linkWithinReach({0, 0, 0}, {4.6f, 0, 0}, NavLinkKind::Jump, true, j, r, 0));
  // Up: 0.625 m; a two-way jump of 1 m down is not a jump back up.
  EXPECT_TRUE(linkWithinReach({0, 0, 0}, {1, 0.62f, 0}, NavLinkKind::Jump, true, j, r, 0));
  EXPECT_FALSE(linkWithinReach({0, 0, 0}, {1, 0.63f, 0}, NavLinkKind::Jump, false, j, r, 0));
  EXPECT_TRUE(linkWithinReach({0, 0, 0}, {1, -1, 0}, NavLinkKind::Jump, false, j, r, 0));
  EXPECT_FALSE(linkWithinReach({0, 0, 0}, {1, -1, 0}, NavLinkKind::Jump, true, j, r, 0));
  // Drops go down, at most 4 m; back up only within a jump.
  EXPECT_TRUE(linkWithinReach({0, 0, 0}, {1, -4, 0}, NavLinkKind::Drop, false, j, r, 0));
  EXPECT_FALSE(linkWithinReach({0, 0, 0}, {1, -4.1f, 0}, NavLinkKind::Drop, false, j, r, 0));
  EXPECT_FALSE(linkWithinReach({0, 0, 0}, {1, 0.3f, 0}, NavLinkKind::Drop, false, j, r, 0));
  EXPECT_TRUE(linkWithinReach({0, 0, 0}, {1, -0.6f, 0}, NavLinkKind::Drop, true, j, r, 0));
  EXPECT_FALSE(linkWithinReach({0, 0, 0}, {1, -0.7f, 0}, NavLinkKind::Drop, true, j, r, 0));
  // A walker that does not jump crosses nothing but drops.
  EXPECT_FALSE(linkWithinReach({0, 0, 0}, {1, 0, 0}, NavLinkKind::Jump, false, {}, r, 0));
}

TEST(LinkFlight, TakesTheTimeOfTheWalkersJumpOrFall) {
  // Up at sqrt(2 x 20 x 0.625) = 5 m/s. Flat: 2 x 5 / 20 = 0.5 s, the top 0.625 m up at 0.25 s.
  const NavJump j = kCharacterJump;
  const LinkFlight flat = linkFlight(NavLinkKind::Jump, 0, j);
  EXPECT_FLOAT_EQ(flat.launchSpeed, 5);
  EXPECT_FLOAT_EQ(flat.seconds, 0.5f);
  const Vec3 top = linkFlightPoint({0, 0, 0}, {4, 0, 0}, flat, j.gravity, 0.25f);
  EXPECT_NEAR(top.x, 2, 1e-5f);
  EXPECT_NEAR(top.y, 0.625f, 1e-5f);
  // Up 0.45 m: down to it from the top, (5 + sqrt(25 - 18)) / 20 = 0.38229 s.
  EXPECT_NEAR(linkFlight(NavLinkKind::Jump, 0.45f, j).seconds, 0.382288f, 1e-5f);
  // Down 1.8 m with the take-off: (5 + sqrt(25 + 72)) / 20 = 0.74244 s.
  EXPECT_NEAR(linkFlight(NavLinkKind::Jump, -1.8f, j).seconds, 0.742442f, 1e-5f);
  // A drop of 3.2 m walks off: sqrt(2 x 3.2 / 20) = 0.56569 s, no upward speed.
  const LinkFlight fall = linkFlight(NavLinkKind::Drop, -3.2f, j);
  EXPECT_FLOAT_EQ(fall.launchSpeed, 0);
  EXPECT_NEAR(fall.seconds, 0.565685f, 1e-5f);
  // Half way through the fall it has come down a quarter of the way.
  EXPECT_NEAR(linkFlightPoint({0, 0, 0}, {1, -3.2f, 0}, fall, j.gravity, fall.seconds / 2).y, -0.8f,
              1e-4f);
  // The flight ends on the far end exactly, whatever the rounding.
  EXPECT_EQ(linkFlightPoint({0, 1, 0}, {1, 1.4f, 3}, linkFlight(NavLinkKind::Jump, 0.4f, j),
                            j.gravity, 10),
            (Vec3{1, 1.4f, 3}));
}

TEST(LinkIslands, OneWayLinksJoinInOneDirectionOnly) {
  // The 0.8 m platform is dropped down from, never climbed.
  const auto mesh = build(ledge(0.8f), jumper());
  ASSERT_NE(mesh, nullptr);
  NavCrowd crowd(mesh);
  const AgentId below = crowd.add({-5, 0, 0}, {});
  const AgentId above = crowd.add({6, 0.8f, 0}, {});
  EXPECT_FALSE(crowd.setDestination(below, {6, 0.8f, 3}));
  EXPECT_TRUE(crowd.setDestination(above, {-5, 0, 3}));
}

TEST(LinkCache, PlacedLinksAreInTheKeyAndTheMeshFile) {
  NavGeometry g = gap(5);
  const std::uint64_t none = navInputKey(g, jumper());
  g.links.push_back({{-2.6f, 0, 1}, {2.6f, 0, 1}, true, NavLinkKind::Jump});
  const std::uint64_t one = navInputKey(g, jumper());
  g.links[0].bidirectional = false;
  const std::uint64_t oneWay = navInputKey(g, jumper());
  g.links[0].end.z = 1.01f;
  const std::uint64_t moved = navInputKey(g, jumper());
  EXPECT_NE(none, one);
  EXPECT_NE(one, oneWay);
  EXPECT_NE(oneWay, moved);
  NavBuildSettings higher = jumper();
  higher.jump.height = 1;
  EXPECT_NE(navInputKey(g, higher), moved) << "the walker's jump is part of the key";

  // A mesh read back from its file has the links it was built with.
  const fs::path folder =
      fs::path(::testing::TempDir()) / ("nav_link_cache_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  std::string error;
  NavMeshCache writer(folder);
  const auto built = writer.getOrBuild(ledge(0.55f), jumper(), &error);
  ASSERT_NE(built, nullptr) << error;
  NavMeshCache reader(folder);
  const auto loaded = reader.getOrBuild(ledge(0.55f), jumper(), &error);
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_EQ(reader.diskLoads(), 1u);
  const std::vector<NavMeshLink> a = built->links();
  const std::vector<NavMeshLink> b = loaded->links();
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].start, b[i].start);
    EXPECT_EQ(a[i].end, b[i].end);
  }
  EXPECT_EQ(loaded->planPath({-5, 0, 0}, {6, 0.55f, 0}, loaded->searchExtents()).status,
            NavPathStatus::Complete);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace platform::nav
