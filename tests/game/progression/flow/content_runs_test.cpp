// The shipped level-flow levels, played headless by their scripts: each leads to its next
// scene and changes the records as it should (the scripts hold the expectations).

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include "app/demo_classes.h"
#include "app/platform_setup.h"
#include "app/run_command.h"

namespace {

struct ContentRun {
  const char* scene;
};

void PrintTo(const ContentRun& c, std::ostream* os) { *os << c.scene; }

class LevelFlowContent : public ::testing::TestWithParam<ContentRun> {};

TEST_P(LevelFlowContent, TheScriptedRunPasses) {
  app::registerAllClasses(platform::ClassRegistry::instance());
  // The campaign level leads to build index 0, the main menu.
  app::registerDemoClasses();
  const std::string content = std::string(MISSIONS_SOURCE_DIR) + "/content";
  app::RunOptions o;
  o.content = content;
  o.scene = GetParam().scene;
  o.script = content + "/scripts/" + GetParam().scene + ".txt";
  std::ostringstream out, err;
  EXPECT_EQ(app::runContent(o, out, err), 0) << err.str() << out.str();
}

INSTANTIATE_TEST_SUITE_P(Scenes, LevelFlowContent,
                         ::testing::Values(ContentRun{"flow_use_exit"},
                                           ContentRun{"flow_enter_exit"},
                                           ContentRun{"flow_auto_exit"}, ContentRun{"flow_cleared"},
                                           ContentRun{"flow_next_mm"}, ContentRun{"flow_next_mm1"},
                                           ContentRun{"flow_next_mm2"}, ContentRun{"flow_failed"}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
