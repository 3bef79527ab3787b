// The shipped level-flow levels, played headless by their scripts: each leads to its next
// scene and changes the records as it should (the scripts hold the expectations).

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include "content_run.h"

namespace {

struct ContentRun {
  const char* scene;
};

void PrintTo(const ContentRun& c, std::ostream* os) { *os << c.scene; }

class LevelFlowContent : public ::testing::TestWithParam<ContentRun> {};

TEST_P(LevelFlowContent, TheScriptedRunPasses) {
  const content_run::Outcome r = content_run::run(GetParam().scene, GetParam().scene);
  EXPECT_EQ(r.code, 0) << r.err << r.out;
}

INSTANTIATE_TEST_SUITE_P(Scenes, LevelFlowContent,
                         ::testing::Values(ContentRun{"flow_use_exit"},
                                           ContentRun{"flow_enter_exit"},
                                           ContentRun{"flow_auto_exit"}, ContentRun{"flow_cleared"},
                                           ContentRun{"flow_next_mm"}, ContentRun{"flow_next_mm1"},
                                           ContentRun{"flow_next_mm2"}, ContentRun{"flow_failed"}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
