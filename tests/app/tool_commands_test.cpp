// `missions components`: what a level designer and a script writer learn about a class.

#include "app/tool_commands.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace {

// Checks the exact text that listComponents prints for one sample class. Sentry names a field, two
// states and two operations in describe(), and the listing shows them with types, the field's
// default and the operations' parameters.
class Sentry : public platform::Component {
 public:
  float walkSpeed = 1.5f;
  void GoToPosition(platform::Vec3, bool) {}
  void Alert() {}
  static void describe(platform::ClassBuilder<Sentry>& c) {
    c.field("walkSpeed", &Sentry::walkSpeed)
        .state("curWayPoint", &Sentry::curWayPoint_)
        .state("post", &Sentry::post)
        .op("GoToPosition", &Sentry::GoToPosition)
        .op("Alert", &Sentry::Alert);
  }
  // A state can be read through a getter like this one as well as from a data member.
  platform::Vec3 post() const { return {}; }

 private:
  int curWayPoint_ = 0;
};

TEST(Components, ListFieldsWithDefaultsThenStateThenOperationsWithWhatTheyTake) {
  // A local registry keeps other classes out of the exact comparison.
  platform::ClassRegistry registry;
  registry.add<Sentry>("Sentry");
  std::ostringstream out;
  app::listComponents(registry, out);
  EXPECT_EQ(out.str(),
            "class Sentry\n"
            "  field walkSpeed: float = 1.5\n"
            "  state curWayPoint: int\n"
            "  state post: vector3\n"
            "  operation GoToPosition(vector3, bool)\n"
            "  operation Alert()\n");
}

}  // namespace
