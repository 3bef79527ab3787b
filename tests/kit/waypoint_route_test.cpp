// Waypoint routes: the level's list as given, or the children in order; entries by index.

#include "kit/waypoint_route.h"

#include "npc_kit_fixture.h"

namespace {

using namespace npc_kit_testing;

TEST_F(NpcKitScene, ARouteListsItsWaypointsOrElseItsChildren) {
  GameObject& listed = engine->createObject("Listed");
  GameObject& a = engine->createObject("A");
  GameObject& b = engine->createObject("B");
  auto& given = add<kit::WaypointRoute>(listed, [&](kit::WaypointRoute& r) {
    // The empty middle entry keeps its place: it counts toward the 3, and A stays at index 2
    // instead of moving up.
    r.wayPoints = {b.ref(), platform::ObjectRef{}, a.ref()};
  });
  EXPECT_EQ(given.count(), 3);
  EXPECT_EQ(given.at(0), b.ref());
  EXPECT_FALSE(given.at(1)) << "an empty entry is no waypoint";
  EXPECT_EQ(given.indexOf(a.ref()), 2);
  EXPECT_EQ(given.indexOf(listed.ref()), -1);
  // One past the end and below zero both give an empty reference, so a caller can test the result
  // instead of the index.
  EXPECT_FALSE(given.at(3));
  EXPECT_FALSE(given.at(-1));

  GameObject& parent = engine->createObject("Parent");
  GameObject& first = engine->createObject("First", &parent);
  GameObject& second = engine->createObject("Second", &parent);
  // No list is set here, so the children serve as waypoints, in the order they were created.
  auto& children = add<kit::WaypointRoute>(parent);
  ASSERT_EQ(children.count(), 2);
  EXPECT_EQ(children.at(0), first.ref());
  EXPECT_EQ(children.at(1), second.ref());
}

}  // namespace
