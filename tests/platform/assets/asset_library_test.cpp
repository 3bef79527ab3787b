/*
 * Runs AssetLibrary against an in-memory file map instead of a disk, to pin down when it reads,
 * what it reports and which paths it accepts. Library wires the two together: its callbacks answer
 * reads and existence checks from the map, and its reporter collects the reported lines. The
 * caching tests take reads() after a first call and compare it after a repeat.
 */
#include "platform/assets/asset_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gltf_test_files.h"

namespace {

using platform::assets::AssetLibrary;
using namespace assets_test;

// The callbacks and the reporter capture this, so a copied Library would still use the original's
// files and lines. Both are declared before library, so they are built before it and outlive it.
struct Library {
  Files files;
  std::vector<std::string> lines;
  // Read through at the time of the call, so that files added later are seen.
  AssetLibrary library{{[this](const std::string& p, std::string& out, std::string* e) {
                          return readerOf(files)(p, out, e);
                        },
                        [this](const std::string& p) { return files.count(p) > 0; }}};
  Library() {
    library.setReporter([this](const std::string& line) { lines.push_back(line); });
  }
};

TEST(AssetLibrary, AModelIsReadOnceAndThenKept) {
  Library l;
  l.files["models/tri.gltf"] = TriangleFile().doc.dump();
  const auto* first = l.library.model("models/tri.gltf");
  ASSERT_TRUE(first);
  const std::size_t reads = l.library.reads();
  EXPECT_EQ(l.library.model("models/tri.gltf"), first);
  EXPECT_EQ(l.library.reads(), reads);
  // Pointers taken before clear() are not compared afterwards; a reload is shown by the higher
  // read count.
  l.library.clear();
  EXPECT_TRUE(l.library.model("models/tri.gltf"));
  EXPECT_GT(l.library.reads(), reads);
}

TEST(AssetLibrary, ARefusedFileIsReportedOnceWithItsPathAndNotReadAgain) {
  Library l;
  TriangleFile f;
  f.setIndices({0, 1, 9});
  l.files["models/broken.gltf"] = f.doc.dump();
  EXPECT_FALSE(l.library.model("models/broken.gltf"));
  const std::size_t reads = l.library.reads();
  EXPECT_FALSE(l.library.model("models/broken.gltf"));
  EXPECT_EQ(l.library.reads(), reads);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_EQ(l.lines[0].rfind("models/broken.gltf: ", 0), 0u) << l.lines[0];
  EXPECT_NE(l.lines[0].find("has index 9 for 3 vertices"), std::string::npos);
  // The prefix "models/broken.gltf: " is 20 characters long, so failure() holds the reason without
  // the path.
  EXPECT_EQ(l.library.failure("models/broken.gltf"), l.lines[0].substr(20));
}

TEST(AssetLibrary, AMissingModelSaysSo) {
  Library l;
  EXPECT_FALSE(l.library.model("models/none.glb"));
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_EQ(l.lines[0], "models/none.glb: cannot be read (No such file or directory)");
}

TEST(AssetLibrary, PathsOutOfTheFolderAreNeverRead) {
  Library l;
  // The last path would still resolve inside the folder, yet any ".." part is enough for a
  // refusal.
  for (const char* p : {"../secret.glb", "/etc/passwd", "models//x.glb", "models/../x.glb"}) {
    EXPECT_FALSE(l.library.model(p)) << p;
    EXPECT_FALSE(l.library.exists(p)) << p;
  }
  EXPECT_EQ(l.library.reads(), 0u);
}

TEST(AssetLibrary, ATextureNameIsItsPngElseItsJpeg) {
  Library l;
  l.files["textures/lock.png"] = tinyPng();
  l.files["textures/photo.jpg"] = "x";
  EXPECT_EQ(l.library.texturePath("lock"), "textures/lock.png");
  EXPECT_EQ(l.library.texturePath("photo"), "textures/photo.jpg");
  // With neither file present the answer is still the .png path, not an empty string.
  EXPECT_EQ(l.library.texturePath("none"), "textures/none.png");
  ASSERT_TRUE(l.library.texture("lock"));
  EXPECT_EQ(l.library.texture("lock")->width, 2);
  EXPECT_FALSE(l.library.texture("../lock"));
}

}  // namespace
