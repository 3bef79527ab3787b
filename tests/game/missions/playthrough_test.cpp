// Scripted playthroughs of the mission levels in content/: every script passes, and the
// screen dumps show the objective's lines with their exact texts.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/platform_setup.h"
#include "app/run_command.h"

namespace {

const std::string kContent = std::string(MISSIONS_SOURCE_DIR) + "/content";

struct Outcome {
  int code;
  std::string out, err;
};

Outcome play(const std::string& scene) {
  app::registerAllClasses(platform::ClassRegistry::instance());
  app::RunOptions o;
  o.content = kContent;
  o.scene = scene;
  o.script = kContent + "/scripts/" + scene + ".txt";
  std::ostringstream out, err;
  const int code = app::runContent(o, out, err);
  return {code, out.str(), err.str()};
}

class Playthrough : public ::testing::TestWithParam<const char*> {};

TEST_P(Playthrough, TheScriptPasses) {
  const Outcome r = play(GetParam());
  EXPECT_EQ(r.code, 0) << r.err << r.out;
}

INSTANTIATE_TEST_SUITE_P(Levels, Playthrough, ::testing::Values("keys", "supplies", "fuses"));

TEST(KeysPlaythrough, TheCountLineAndTheFinalMessageShowInTurn) {
  const Outcome r = play("keys");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto count = r.out.find("\"Collected 2/2 Castle Keys\"");
  const auto message = r.out.find("\"All Castle Keys Collected. Go To The Princess!\"");
  ASSERT_NE(count, std::string::npos) << r.out;
  ASSERT_NE(message, std::string::npos) << r.out;
  EXPECT_LT(count, message);
  EXPECT_NE(r.out.find("texture \"key_icon\""), std::string::npos) << r.out;
}

}  // namespace
