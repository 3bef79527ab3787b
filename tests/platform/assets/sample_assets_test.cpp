// The sample campaign's generated models and pictures: the committed files are exactly what
// tools/make_assets writes, and the models hold what the levels rely on.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/animation/pose.h"
#include "platform/assets/gltf_reader.h"

namespace {

namespace fs = std::filesystem;
using platform::Vec3;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::unique_ptr<platform::assets::Model> sample(const std::string& name) {
  const std::string path = "models/" + name + ".glb";
  std::string error;
  auto m = platform::assets::readGltf(
      slurp(fs::path(MISSIONS_CONTENT_DIR) / path), path,
      [](const std::string&, std::string&, std::string* e) {
        if (e) *e = "is not there";
        return false;
      },
      &error);
  EXPECT_TRUE(m) << path << ": " << error;
  return m;
}

TEST(SampleAssets, TheCommittedFilesAreWhatTheGeneratorWrites) {
  const fs::path out =
      fs::temp_directory_path() / ("missions-assets-" + std::to_string(::getpid()));
  fs::remove_all(out);
  const std::string command = std::string(MISSIONS_MAKE_ASSETS) + " " + out.string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::size_t compared = 0;
  for (const char* folder : {"models", "textures"})
    for (const auto& e : fs::directory_iterator(out / folder)) {
      const fs::path committed = fs::path(MISSIONS_CONTENT_DIR) / folder / e.path().filename();
      EXPECT_TRUE(fs::exists(committed)) << committed << " is not committed";
      EXPECT_TRUE(slurp(committed) == slurp(e.path()))
          << committed << " differs from the generator's output: run missions-make-assets content";
      ++compared;
    }
  EXPECT_GT(compared, 20u);
  fs::remove_all(out);
}

TEST(SampleAssets, TheHumanoidHasItsSkeletonAndEveryClipTheNpcsPlay) {
  auto m = sample("humanoid");
  ASSERT_TRUE(m);
  std::set<std::string> clips;
  for (const auto& c : m->clips) clips.insert(c.name);
  EXPECT_EQ(clips,
            (std::set<std::string>{"idle", "walk", "run", "attack", "hit", "death", "jump"}));
  ASSERT_EQ(m->skins.size(), 1u);
  EXPECT_EQ(m->skins[0].joints.size(), 18u);
  // Feet on the ground, the helmet's top at 1.9 + 0.07 / 2.
  EXPECT_NEAR(m->boundsMin.y, 0, 1e-5f);
  EXPECT_NEAR(m->boundsMax.y, 1.935f, 1e-5f);
}

TEST(SampleAssets, AQuarterIntoTheWalkTheLeftFootIsAhead) {
  auto m = sample("humanoid");
  ASSERT_TRUE(m);
  std::vector<platform::NodeTransform> pose = m->restPose();
  platform::samplePose(*m->clip("walk"), 0.25f, pose);
  std::vector<platform::Mat4> placed;
  platform::modelMatrices(m->parents(), pose, placed);
  int ankle = -1;
  for (std::size_t i = 0; i < m->nodes.size(); ++i)
    if (m->nodes[i].name == "foot.L") ankle = static_cast<int>(i);
  ASSERT_GE(ankle, 0);
  // The left hip joint stands at x -0.1 (the model's left is the engine's -x), y 0.90; a
  // quarter into the stride the thigh swings 28 degrees forward with the knee straight, so
  // the ankle, 0.82 below the hip, is 0.82 sin 28 ahead and 0.82 cos 28 below it.
  const Vec3 at = placed[static_cast<std::size_t>(ankle)].transformPoint({});
  EXPECT_NEAR(at.x, -0.1f, 1e-4f);
  EXPECT_NEAR(at.y, 0.90f - 0.82f * std::cos(28 * platform::kDegToRad), 1e-4f);
  EXPECT_NEAR(at.z, 0.82f * std::sin(28 * platform::kDegToRad), 1e-4f);
}

TEST(SampleAssets, EveryPropLoadsWithItsPictures) {
  for (const char* name : {"crate", "door", "key", "ammo_box", "fuse", "truck", "wall", "floor"}) {
    auto m = sample(name);
    ASSERT_TRUE(m) << name;
    EXPECT_GT(m->triangleCount(), 0u) << name;
    for (const auto& img : m->images) EXPECT_LE(img.pixels.width, 512) << name;
  }
}

}  // namespace
