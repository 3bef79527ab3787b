/*
 * Checks how the path of the preference file follows from environment variables. Each case in the
 * table is a made-up environment with the path it must give, handed over through a lookup
 * function, so the process environment stays untouched. MISSIONS_PREFS wins, then an absolute
 * XDG_DATA_HOME, then HOME, and with none of them a bare file name is left; empty values count as
 * unset. The last test uses the default lookup and so has to change a real variable and put it
 * back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/prefs/preference_store.h"

namespace {

struct EnvironmentCase {
  const char* name;
  std::map<std::string, std::string> environment;
  std::filesystem::path expected;
};

void PrintTo(const EnvironmentCase& environment, std::ostream* out) { *out << environment.name; }

class DefaultPreferencePathTest : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(DefaultPreferencePathTest, FollowsTheEnvironment) {
  const auto& environment = GetParam().environment;
  // Answers as the real getenv does: null for a name that is not set, an empty string for one set
  // to nothing. The pointers stay valid because the map outlives the call.
  const auto getenv = [&](const char* name) -> const char* {
    const auto it = environment.find(name);
    return it == environment.end() ? nullptr : it->second.c_str();
  };
  EXPECT_EQ(platform::defaultPreferencePath(getenv), GetParam().expected);
}

const std::string kHome = "/home/ada";
const std::string kData = "/data";

INSTANTIATE_TEST_SUITE_P(
    Environments, DefaultPreferencePathTest,
    ::testing::Values(
        EnvironmentCase{
            "ExplicitFileWins",
            {{"MISSIONS_PREFS", "/tmp/p.db"}, {"XDG_DATA_HOME", kData}, {"HOME", kHome}},
            "/tmp/p.db"},
        EnvironmentCase{"ExplicitRelativeFileIsTakenAsIs",
                        {{"MISSIONS_PREFS", "p.db"}, {"HOME", kHome}},
                        "p.db"},
        EnvironmentCase{"EmptyExplicitFileIsIgnored",
                        {{"MISSIONS_PREFS", ""}, {"XDG_DATA_HOME", kData}, {"HOME", kHome}},
                        "/data/missions/prefs.sqlite"},
        EnvironmentCase{"XdgDataHome",
                        {{"XDG_DATA_HOME", kData}, {"HOME", kHome}},
                        "/data/missions/prefs.sqlite"},
        EnvironmentCase{"EmptyXdgDataHomeFallsBackToHome",
                        {{"XDG_DATA_HOME", ""}, {"HOME", kHome}},
                        "/home/ada/.local/share/missions/prefs.sqlite"},
        EnvironmentCase{"RelativeXdgDataHomeIsIgnored",
                        {{"XDG_DATA_HOME", "data"}, {"HOME", kHome}},
                        "/home/ada/.local/share/missions/prefs.sqlite"},
        EnvironmentCase{
            "HomeOnly", {{"HOME", kHome}}, "/home/ada/.local/share/missions/prefs.sqlite"},
        EnvironmentCase{"NothingSet", {}, "prefs.sqlite"},
        EnvironmentCase{"EmptyHome", {{"HOME", ""}}, "prefs.sqlite"}),
    [](const ::testing::TestParamInfo<EnvironmentCase>& info) { return info.param.name; });

TEST(DefaultPreferencePathTest, ReadsTheProcessEnvironmentByDefault) {
  const char* previous = std::getenv("MISSIONS_PREFS");
  // Copied at once, because setenv may invalidate the pointer that getenv returned.
  const std::string saved = previous == nullptr ? "" : previous;
  setenv("MISSIONS_PREFS", "/somewhere/prefs.sqlite", 1);
  EXPECT_EQ(platform::defaultPreferencePath(), "/somewhere/prefs.sqlite");
  // The copy is empty both for an unset variable and for one set to nothing, so the pointer
  // decides which of the two is restored.
  if (previous == nullptr) {
    unsetenv("MISSIONS_PREFS");
  } else {
    setenv("MISSIONS_PREFS", saved.c_str(), 1);
  }
}

}  // namespace
