// Scripted playthroughs of the mission levels in content/: every script passes, and the
// screen dumps show the objective's lines with their exact texts.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "content_run.h"

namespace {

using content_run::Outcome;

Outcome play(const std::string& scene) { return content_run::run(scene, scene); }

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
