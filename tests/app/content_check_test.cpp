// The shipped content and the level-format documentation stay loadable: the checker finds
// nothing in content/, and the documentation's example scene reads with the real classes.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/navigation_check.h"
#include "app/platform_setup.h"
#include "app/run_command.h"
#include "app/tool_commands.h"
#include "platform/level/level_checker.h"
#include "platform/level/scene_document.h"

namespace {

// One registry serves the whole process and is filled again on each call, so a test run alone
// finds the classes just as a full run does.
const platform::ClassRegistry& registry() {
  auto& r = platform::ClassRegistry::instance();
  app::registerAllClasses(r);
  return r;
}

}  // namespace

TEST(Content, TheCheckerFindsNothing) {
  platform::level::LevelError error;
  auto folder =
      platform::level::ContentFolder::open(std::string(MISSIONS_SOURCE_DIR) + "/content", &error);
  // The loop below dereferences the folder, so a failed open has to end the test here.
  ASSERT_TRUE(folder) << error.toString();
  for (const auto& f : platform::level::checkContent(*folder, registry(), app::checkNavigation))
    ADD_FAILURE() << f.toString();
}

TEST(Content, TheDocumentedExampleSceneLoads) {
  std::ifstream in(std::string(MISSIONS_SOURCE_DIR) + "/docs/level-format.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::string doc = text.str();
  // The largest JSON block is the complete scene example.
  std::string example;
  // The dot would not match line breaks, hence [\s\S]. The lazy *? ends each block at the nearest
  // closing fence instead of swallowing everything up to the last one.
  const std::regex block("```json\n([\\s\\S]*?)```");
  for (auto it = std::sregex_iterator(doc.begin(), doc.end(), block); it != std::sregex_iterator();
       ++it)
    if ((*it)[1].length() > static_cast<long>(example.size())) example = (*it)[1].str();
  // A document that cannot be read leaves the text empty and nothing matches, so that too fails
  // here and not as a confusing parse error.
  ASSERT_FALSE(example.empty());
  platform::level::ProjectSettings project;
  project.tags = {"Player"};
  platform::level::LevelError error;
  EXPECT_TRUE(platform::level::SceneDocument::parse(example, "level-format.md", project, registry(),
                                                    &error))
      << error.toString();
}

// Files an attacker or a slip could hand the game are refused with the file's name and the
// place, by the checker (exit 1) and by a run (exit 2), never with a hang or a crash.
TEST(Content, HostileSceneFilesAreRefusedByNameInACheckAndInARun) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::string scene;  // empty: a pipe
    const char* says;
  };
  // Each object is the only child of the one before, 12000 deep, and the second loop closes them
  // all again. The text is well-formed JSON, so only its depth can be refused.
  std::string deep = R"({"objects": [)";
  for (int i = 0; i < 12000; ++i) deep += R"({"name": "N", "children": [)";
  for (int i = 0; i < 12000; ++i) deep += "]}";
  deep += "]}";
  // 1e39 is a valid JSON number and fits a double, but the largest float is about 3.4e38.
  const Case cases[] = {
      {"pipe", "", "is a pipe, not a regular file"},
      {"deep", deep, "nest deeper than 128 levels"},
      {"duplicate", R"({"objects": [{"name": "A", "name": "B"}]})", "appears twice"},
      {"trailing", R"({"objects": []}x)", "expected the end of the file"},
      {"huge float",
       R"({"objects": [{"name": "A", "components": [{"class": "Text", "fields": {"fontSize": 2, "rect": {"x": 1e39}}}]}]})",
       "fits a float"},
  };
  for (const Case& c : cases) {
    const fs::path root =
        fs::temp_directory_path() / ("missions-hostile-" + std::to_string(::getpid()));
    // An ASSERT that ends the test early skips the removal at the loop's end, and each case uses
    // the same folder, so it is emptied first.
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    std::ofstream(root / "build.json") << R"({"scenes": ["main"]})";
    const fs::path scene = root / "scenes" / "main.json";
    // Nothing opens the pipe for writing, so a plain blocking open for reading would wait for
    // ever. The refusal has to come from the file's type.
    if (c.scene.empty())
      ASSERT_EQ(::mkfifo(scene.c_str(), 0600), 0);
    else
      std::ofstream(scene) << c.scene;

    std::ostringstream out, err;
    EXPECT_EQ(app::checkContentFolder(root.string(), registry(), out, err), 1) << c.name;
    // rfind from position 0 can match only at the very start: the first finding must open with the
    // scene's path.
    EXPECT_EQ(out.str().rfind(scene.string() + ": ", 0), 0u) << c.name << ": " << out.str();
    EXPECT_NE(out.str().find(c.says), std::string::npos) << c.name << ": " << out.str();

    app::RunOptions o;
    o.content = root.string();
    o.frames = 1;
    std::ostringstream runOut, runErr;
    EXPECT_EQ(app::runContent(o, runOut, runErr), 2) << c.name;
    // Looked for anywhere in the text, since a run may put words before the path.
    EXPECT_NE(runErr.str().find(scene.string() + ": "), std::string::npos) << runErr.str();
    EXPECT_NE(runErr.str().find(c.says), std::string::npos) << c.name << ": " << runErr.str();
    fs::remove_all(root);
  }
}
