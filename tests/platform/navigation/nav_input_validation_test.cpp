// Bad build input is refused with a message naming the problem, before Recast sees it.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "nav_test_levels.h"
#include "platform/navigation/nav_geometry_shapes.h"
#include "platform/navigation/nav_mesh.h"

namespace platform::nav {
namespace {

// Feeds the navigation mesh builder one spoiled input at a time and checks how it refuses. Each
// case pairs a function that damages a level or its settings with a fragment of the error expected
// for that damage. The parameterised test starts from the walled floor and default settings,
// applies the damage, then builds twice: once collecting the error text and once without. Both
// builds must return null, and the collected text must contain the fragment.
struct BadInputCase {
  const char* name;
  // Gets objects made afresh for its test, so it may edit or replace either one without affecting
  // other cases.
  std::function<void(NavGeometry&, NavBuildSettings&)> spoil;
  // Matched as a substring, so it must be specific: an empty one would match any message.
  const char* messagePart;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// without it, failures would print the parameter as raw bytes.
void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }

class NavBadInputTest : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(NavBadInputTest, BuildFailsWithAMessage) {
  NavGeometry geometry = navtest::floorWithWall();
  NavBuildSettings settings;
  GetParam().spoil(geometry, settings);
  std::string error;
  EXPECT_EQ(NavMesh::build(geometry, settings, &error), nullptr);
  EXPECT_NE(error.find(GetParam().messagePart), std::string::npos) << error;
  // The message is optional for callers that only want to know whether it worked.
  EXPECT_EQ(NavMesh::build(geometry, settings, nullptr), nullptr);
}

const float kNaN = std::nanf("");

// Case names become part of the test names, so they must be unique and use only letters, digits
// and underscores. Vertices and triangles are flat arrays, three entries to an element:
// vertices[4] belongs to vertex 4 / 3 = 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavBadInputTest,
    ::testing::Values(
        BadInputCase{"NoGeometry", [](NavGeometry& g, NavBuildSettings&) { g = {}; }, "empty"},
        BadInputCase{"NoTriangles", [](NavGeometry& g, NavBuildSettings&) { g.triangles.clear(); },
                     "empty"},
        BadInputCase{"NaNVertex", [](NavGeometry& g, NavBuildSettings&) { g.vertices[4] = kNaN; },
                     "vertex 1 is not finite"},
        BadInputCase{"InfiniteVertex",
                     [](NavGeometry& g, NavBuildSettings&) { g.vertices[0] = INFINITY; },
                     "vertex 0 is not finite"},
        BadInputCase{"IndexPastTheEnd",
                     [](NavGeometry& g, NavBuildSettings&) {
                       // The vertex count is the smallest index out of range: with 8 vertices, 0
                       // to 7 are valid and 8 is not. Entry 5 is the last corner of triangle 1.
                       g.triangles[5] = static_cast<int>(g.vertices.size() / 3);
                     },
                     "triangle 1 refers to vertex"},
        BadInputCase{"NegativeIndex",
                     [](NavGeometry& g, NavBuildSettings&) { g.triangles[0] = -1; },
                     "triangle 0 refers to vertex -1"},
        BadInputCase{"PartialTriangle",
                     [](NavGeometry& g, NavBuildSettings&) { g.triangles.push_back(0); },
                     "multiple of 3"},
        BadInputCase{"PartialVertex",
                     [](NavGeometry& g, NavBuildSettings&) { g.vertices.push_back(0); },
                     "multiple of 3"},
        BadInputCase{"ZeroCellSize", [](NavGeometry&, NavBuildSettings& s) { s.cellSize = 0; },
                     "cellSize"},
        BadInputCase{"NaNSlope", [](NavGeometry&, NavBuildSettings& s) { s.agentMaxSlope = kNaN; },
                     "agentMaxSlope"},
        BadInputCase{"VerticalSlope",
                     [](NavGeometry&, NavBuildSettings& s) { s.agentMaxSlope = 90; },
                     "agentMaxSlope"},
        BadInputCase{"NegativeRadius",
                     [](NavGeometry&, NavBuildSettings& s) { s.agentRadius = -0.5f; },
                     "agentRadius"},
        BadInputCase{"TinyTiles", [](NavGeometry&, NavBuildSettings& s) { s.tileSize = 0; },
                     "tileSize"},
        BadInputCase{"NegativeJump", [](NavGeometry&, NavBuildSettings& s) { s.jump.height = -1; },
                     "jump.height"},
        BadInputCase{"NoGravity", [](NavGeometry&, NavBuildSettings& s) { s.jump.gravity = 0; },
                     "jump.gravity"},
        BadInputCase{"LinkEndNotFinite",
                     [](NavGeometry& g, NavBuildSettings&) {
                       // Only the end is bad, so checking the start alone would miss it.
                       g.links.push_back({{0, 0, 0}, {kNaN, 0, 0}, true, NavLinkKind::Jump});
                     },
                     "navigation link 0"},
        BadInputCase{"TooTallForCellHeight",
                     [](NavGeometry& g, NavBuildSettings&) {
                       // The original floor stays, so the level's height reaches up to 2001 m; the
                       // box alone would be just 2 m tall.
                       appendBox(g, {0, 2000, 0}, {1, 1, 1});
                     },
                     "too tall"},
        BadInputCase{
            "OnlyWalls",
            [](NavGeometry& g, NavBuildSettings&) {
              // Drops the floor, which would otherwise still give the build a walkable surface.
              g = {};
              appendQuadFacing(g, {0, 0, 0}, {0, 2, 0}, {4, 2, 0}, {4, 0, 0}, Vec3::forward());
            },
            "no walkable surface"},
        BadInputCase{"FloorSmallerThanTheAgent",
                     [](NavGeometry& g, NavBuildSettings&) {
                       g = {};
                       // A floor narrower than twice the agent's radius has nothing left once its
                       // edges are eroded by that radius.
                       appendFloor(g, 0, 0, 0.8f, 0.8f, 0);
                     },
                     "no walkable surface"},
        // A flat floor passes the height check whatever the cell height; a 2 m agent is
        // still 2e30 cells tall.
        BadInputCase{"AgentTallerThanAnyVoxelCount",
                     [](NavGeometry& g, NavBuildSettings& s) {
                       // Replaces the walled level, since a wall's height in such tiny cells would
                       // trip the height check first.
                       g = navtest::openFloor();
                       s.cellHeight = 1e-30f;
                     },
                     "agentHeight / cellHeight"},
        BadInputCase{"RadiusOfMillionsOfCells",
                     [](NavGeometry&, NavBuildSettings& s) {
                       // Each value is finite and positive; it is the quotient, 1000 / 0.0001 = 10
                       // million cells, that must be refused.
                       s.cellSize = 1e-4f;
                       s.agentRadius = 1000;
                     },
                     "agentRadius / cellSize"},
        // 3e38 m across: more tiles than an integer counts, let alone a mesh holds.
        BadInputCase{"LevelSpanningTheFloatRange",
                     [](NavGeometry& g, NavBuildSettings&) {
                       // These coordinates are still below the float maximum of about 3.4e38, so
                       // they are finite and get past the vertex check.
                       appendFloor(g, 3e38f, 0, 3.0000001e38f, 2e32f, 0);
                     },
                     "nav tiles"}),
    [](const ::testing::TestParamInfo<BadInputCase>& info) { return info.param.name; });

}  // namespace
}  // namespace platform::nav
