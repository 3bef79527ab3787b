// `missions check` on a level's navigation links: a NavLink the mesh would leave out (an end
// off the mesh, a jump no walker of the level makes) is a finding naming its object; one the
// mesh takes is none.

#include "app/navigation_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/platform_setup.h"
#include "app/tool_commands.h"

namespace {

namespace fs = std::filesystem;

std::string link(const std::string& name, const std::string& start, const std::string& end) {
  return R"({"name": ")" + name + R"(", "components": [{"class": "NavLink", "fields": {"start": )" +
         start + R"(, "end": )" + end + "}}]}";
}

TEST(NavigationCheck, NamesTheLinksTheMeshWouldLeaveOut) {
  app::registerAllClasses(platform::ClassRegistry::instance());
  const fs::path folder =
      fs::temp_directory_path() / ("missions-nav-check-" + std::to_string(::getpid()));
  fs::create_directories(folder / "scenes");
  std::ofstream(folder / "build.json") << R"({"scenes": ["gap"]})";
  std::ofstream(folder / "project.json") << R"({"tags": ["Player"]})";
  // Two floors 10 m long with a 2 m gap between them (x from -1 to 1).
  std::ofstream(folder / "scenes" / "gap.json")
      << R"({"objects": [
    {"name": "West", "position": [-6, -0.5, 0], "components": [{"class": "BoxCollider", "fields": {"size": [10, 1, 10]}}]},
    {"name": "East", "position": [6, -0.5, 0], "components": [{"class": "BoxCollider", "fields": {"size": [10, 1, 10]}}]},
    )" << link("Across", "[-1.1, 0, 2]", "[1.1, 0, 2]")
      << ",\n    " << link("IntoTheGap", "[-1.1, 0, 0]", "[0, 0, 0]") << ",\n    "
      << link("FarAway", "[-9, 0, -2]", "[9, 0, -2]") << "]}";
  std::ostringstream out, err;
  EXPECT_EQ(app::checkContentFolder(folder.string(), platform::ClassRegistry::instance(), out, err),
            1);
  const std::string found = out.str();
  EXPECT_EQ(found.find("/Across"), std::string::npos) << found;
  EXPECT_NE(found.find("scenes/gap.json: /IntoTheGap: NavLink: its end (0.00 0.00 0.00) is off "
                       "the navigation mesh; the link is ignored"),
            std::string::npos)
      << found;
  EXPECT_NE(found.find("scenes/gap.json: /FarAway: NavLink: a jump 18.0 m across"),
            std::string::npos)
      << found;
  fs::remove_all(folder);
}

}  // namespace
