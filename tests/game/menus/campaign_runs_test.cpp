// The campaign-menu content played by its scripts through `missions run`: each script's own
// expectations must hold (exit 0), and its timeline must show the screens it went through.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "content_run.h"
#include "platform/prefs/preference_store.h"

namespace {

struct RunCase {
  const char* script;
  const char* scene;
  std::optional<int> counter;  // "level" in the store the run starts with
  std::vector<std::string> shown;
  std::vector<std::string> notShown;
};

// A preference file holding the campaign counter, as the ends of earlier levels leave it.
std::string storeWithCounter(int counter) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("missions-campaign-" + std::to_string(::getpid()) + ".sqlite");
  std::filesystem::remove(file);
  auto store = platform::PreferenceStore::open(file, {});
  store->setInt("level", counter);
  store->commit();
  return file.string();
}

TEST(CampaignRuns, ScriptsPassAndTheTimelineShowsTheScreens) {
  const RunCase cases[] = {
      {"campaign_fresh_install",
       "CampaignMenu",
       {},
       {"] pref level = 1\n", "gui button (570.94, 240.00, 213.00, 90.00) \"Play\"",
        "gui box (10.00, 120.00, 1260.00, 590.00) \"\"",
        "gui button (567.68, 120.00, 213.00, 80.00) \"Forest\"",
        "gui texture (0.00, 0.00, 1280.00, 720.00) texture \"forest1\"", "scene Forest"},
       {"\"Castle\""}},
      {"campaign_three_levels",
       "CampaignMenu",
       3,
       {"gui button (567.68, 200.00, 213.00, 80.00) \"Castle\"",
        "gui button (567.68, 280.00, 213.00, 80.00) \"Crypt\"", "texture \"crypt3\"",
        "gui texture (0.00, 0.00, 1280.00, 720.00) texture \"loading\"", "scene Crypt"},
       {"] pref level"}},
      {"campaign_exit", "CampaignMenu", {}, {"] quit\n"}, {}},
      {"campaign_last_level_first", "CampaignLastFirst", {}, {"scene level2"}, {}},
      {"campaign_last_level_last", "CampaignLastLast", {}, {"scene level0"}, {}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.script);
    app::RunOptions o;
    if (c.counter) o.prefs = storeWithCounter(*c.counter);
    const content_run::Outcome r = content_run::run(c.scene, c.script, o);
    EXPECT_EQ(r.code, 0) << r.err << r.out;
    for (const std::string& s : c.shown) EXPECT_NE(r.out.find(s), std::string::npos) << s;
    for (const std::string& s : c.notShown) EXPECT_EQ(r.out.find(s), std::string::npos) << s;
    if (!o.prefs.empty()) std::filesystem::remove(o.prefs);
  }
}

}  // namespace
