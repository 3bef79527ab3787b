// The shipped NPC levels, played headless by their scripts (the scripts hold the
// expectations): a guard post, patrols, hunters from a spawn source, two factions fighting,
// and a kill mission won with the player's pistol.

#include <gtest/gtest.h>

#include <ostream>

#include "content_run.h"

namespace {

struct NpcLevel {
  const char* scene;
};
void PrintTo(const NpcLevel& c, std::ostream* os) { *os << c.scene; }

class NpcContent : public ::testing::TestWithParam<NpcLevel> {};

TEST_P(NpcContent, TheScriptedRunPasses) {
  const content_run::Outcome r = content_run::run(GetParam().scene, GetParam().scene);
  EXPECT_EQ(r.code, 0) << r.err << r.out;
}

INSTANTIATE_TEST_SUITE_P(Scenes, NpcContent,
                         ::testing::Values(NpcLevel{"npc_guard_post"}, NpcLevel{"npc_patrols"},
                                           NpcLevel{"npc_hunters"}, NpcLevel{"npc_factions"},
                                           NpcLevel{"npc_kill"}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
