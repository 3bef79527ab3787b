// The shipped content and the level-format documentation stay loadable: the checker finds
// nothing in content/, and the documentation's example scene reads with the real classes.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "app/platform_setup.h"
#include "platform/level/level_checker.h"
#include "platform/level/scene_document.h"

namespace {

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
  ASSERT_TRUE(folder) << error.toString();
  for (const auto& f : platform::level::checkContent(*folder, registry()))
    ADD_FAILURE() << f.toString();
}

TEST(Content, TheDocumentedExampleSceneLoads) {
  std::ifstream in(std::string(MISSIONS_SOURCE_DIR) + "/docs/level-format.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::string doc = text.str();
  // The largest JSON block is the complete scene example.
  std::string example;
  const std::regex block("```json\n([\\s\\S]*?)```");
  for (auto it = std::sregex_iterator(doc.begin(), doc.end(), block); it != std::sregex_iterator();
       ++it)
    if ((*it)[1].length() > static_cast<long>(example.size())) example = (*it)[1].str();
  ASSERT_FALSE(example.empty());
  platform::level::ProjectSettings project;
  project.tags = {"Player"};
  platform::level::LevelError error;
  EXPECT_TRUE(platform::level::SceneDocument::parse(example, "level-format.md", project, registry(),
                                                    &error))
      << error.toString();
}
