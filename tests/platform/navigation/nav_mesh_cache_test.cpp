// The mesh cache: a repeated input reuses its mesh, a changed one builds anew, and cache files
// that are damaged or belong to other input lead to a rebuild, never to a crash.

#include "platform/navigation/nav_mesh_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "nav_test_levels.h"
#include "platform/navigation/nav_geometry_shapes.h"
#include "platform/navigation/nav_input_key.h"

namespace platform::nav {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty vector, not
// an error.
std::vector<char> readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file: truncation leaves no old tail behind a shorter one, and the stream
// closes on return, so the bytes are out before a cache opens the file.
void writeAll(const fs::path& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The only cache file in `directory` (the tests use one input per directory).
fs::path onlyCacheFile(const fs::path& directory) {
  // The listing is not recursive, but a subfolder counts as an entry too.
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(directory)) files.push_back(entry.path());
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  // With no entry the caller gets an empty path.
  EXPECT_EQ(files.size(), 1u);
  return files.empty() ? fs::path{} : files.front();
}

// Gives each test its own folder path, removed before and after. The folder itself is not created
// here, so a test that writes into it without a cache must create it first.
class NavMeshCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Names of parameterised tests hold slashes, which would nest folders: "Cases/X" and "Y/Empty"
    // become "Cases_X_Y_Empty".
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    // The process id keeps runs of the same test at once (other checkouts) apart.
    directory_ =
        fs::path(::testing::TempDir()) / ("nav_cache_" + name + "_" + std::to_string(::getpid()));
    // A file left by an interrupted run would turn an expected build into a disk load.
    fs::remove_all(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  fs::path directory_;
  NavGeometry geometry_ = navtest::floorWithWall();
  NavBuildSettings settings_;
};

TEST_F(NavMeshCacheTest, SameInputReturnsTheSameMeshWithoutRebuilding) {
  // Without a folder the cache works from memory alone, hence no disk loads below.
  NavMeshCache cache;
  std::string error;
  const auto first = cache.getOrBuild(geometry_, settings_, &error);
  ASSERT_NE(first, nullptr) << error;
  // Geometry and settings are made afresh, so the match must come from their content and not from
  // their addresses.
  const auto second = cache.getOrBuild(navtest::floorWithWall(), NavBuildSettings{}, &error);
  EXPECT_EQ(second, first);
  EXPECT_EQ(cache.builds(), 1u);
  EXPECT_EQ(cache.hits(), 1u);
  EXPECT_EQ(cache.diskLoads(), 0u);
}

TEST_F(NavMeshCacheTest, ChangedGeometryOrSettingsRebuild) {
  NavMeshCache cache;
  std::string error;
  const auto original = cache.getOrBuild(geometry_, settings_, &error);
  NavGeometry moved = geometry_;
  // Vertices are a flat list of floats, so this shifts one coordinate of the last vertex and
  // nothing else.
  moved.vertices.back() += 0.5f;
  const auto rebuilt = cache.getOrBuild(moved, settings_, &error);
  NavBuildSettings wider = settings_;
  wider.agentRadius = 0.6f;
  const auto forWiderAgents = cache.getOrBuild(geometry_, wider, &error);
  ASSERT_NE(rebuilt, nullptr);
  ASSERT_NE(forWiderAgents, nullptr);
  EXPECT_NE(rebuilt, original);
  EXPECT_NE(forWiderAgents, original);
  // One build each for the original, the moved vertex and the wider agent.
  EXPECT_EQ(cache.builds(), 3u);
  EXPECT_EQ(cache.hits(), 0u);
  EXPECT_EQ(forWiderAgents->settings().agentRadius, 0.6f);
  // The originals are still there.
  EXPECT_EQ(cache.getOrBuild(geometry_, settings_, &error), original);
  // Still three: the later inputs did not push the first mesh out of memory.
  EXPECT_EQ(cache.builds(), 3u);
}

TEST_F(NavMeshCacheTest, FailedBuildIsNotRememberedAndReportsWhy) {
  NavMeshCache cache(directory_);
  NavGeometry broken = geometry_;
  // Index 1048576 lies beyond the level's vertices, so the build must refuse the geometry.
  broken.triangles[0] = 1 << 20;
  std::string error;
  EXPECT_EQ(cache.getOrBuild(broken, settings_, &error), nullptr);
  EXPECT_NE(error.find("refers to vertex"), std::string::npos) << error;
  // Asks again, this time without an error string, which the cache has to accept. The count of two
  // shows that the failure was tried anew, not answered from memory.
  EXPECT_EQ(cache.getOrBuild(broken, settings_, nullptr), nullptr);
  EXPECT_EQ(cache.builds(), 2u);
  // The folder may be missing or empty, but must hold no file. The existence test comes first
  // because is_empty throws on a missing path.
  EXPECT_FALSE(fs::exists(directory_) && !fs::is_empty(directory_));
}

TEST(NavInputKeyTest, EveryPartOfTheInputChangesTheKey) {
  const NavGeometry geometry = navtest::floorWithWall();
  const NavBuildSettings settings;
  const std::uint64_t key = navInputKey(geometry, settings);
  // Equal content must give an equal key. Without this check, a key that differed on every call
  // would pass all the comparisons below.
  EXPECT_EQ(navInputKey(navtest::floorWithWall(), NavBuildSettings{}), key);

  // Each change touches the input in one way, down to swapping two indices of a triangle.
  const std::vector<std::function<void(NavGeometry&, NavBuildSettings&)>> changes{
      [](NavGeometry& g, NavBuildSettings&) { g.vertices[7] = -g.vertices[7]; },
      [](NavGeometry& g, NavBuildSettings&) { std::swap(g.triangles[0], g.triangles[1]); },
      [](NavGeometry& g, NavBuildSettings&) {
        appendBox(g, {3, 0.5f, 3}, {0.5f, 0.5f, 0.5f});
      },
      [](NavGeometry& g, NavBuildSettings&) {
        // No triangle uses this extra vertex, yet the key must change: it covers the input as
        // given, not only the surface.
        g.vertices.insert(g.vertices.end(), {0, 0, 0});
      },
      [](NavGeometry&, NavBuildSettings& s) { s.cellSize = 0.3f; },
      [](NavGeometry&, NavBuildSettings& s) { s.agentMaxClimb = 0.2f; },
      [](NavGeometry&, NavBuildSettings& s) { s.detailSampleMaxError = 2; },
      [](NavGeometry&, NavBuildSettings& s) { s.tileSize = 64; },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // Fresh copies for each change, so that no earlier one can hide a change the key misses.
    NavGeometry g = geometry;
    NavBuildSettings s = settings;
    changes[i](g, s);
    EXPECT_NE(navInputKey(g, s), key) << "change " << i;
  }
}

TEST_F(NavMeshCacheTest, ANewCacheLoadsTheMeshFromItsFolder) {
  std::string error;
  std::shared_ptr<const NavMesh> built;
  {
    // The writer's scope ends before the reader starts, so the reader can get the mesh only from
    // the folder. The mesh itself is kept for comparison.
    NavMeshCache writer(directory_);
    built = writer.getOrBuild(geometry_, settings_, &error);
    ASSERT_NE(built, nullptr) << error;
    EXPECT_EQ(writer.builds(), 1u);
  }
  NavMeshCache reader(directory_);
  const auto loaded = reader.getOrBuild(geometry_, settings_, &error);
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_EQ(reader.builds(), 0u);
  EXPECT_EQ(reader.diskLoads(), 1u);
  // A load from disk counts as a hit as well as a disk load.
  EXPECT_EQ(reader.hits(), 1u);
  // The loaded mesh is another object, so its triangles and a path are compared instead of the
  // pointers.
  EXPECT_EQ(loaded->debugTriangles(), built->debugTriangles());
  EXPECT_EQ(loaded->findPath({-5, 0, 0}, {5, 0, 0}), built->findPath({-5, 0, 0}, {5, 0, 0}));
  // Dropping memory falls back to the file, not to Recast.
  reader.clear();
  EXPECT_NE(reader.getOrBuild(geometry_, settings_, &error), nullptr);
  EXPECT_EQ(reader.builds(), 0u);
  // Clearing drops the meshes but not the counters: one load before it and one after make two.
  EXPECT_EQ(reader.diskLoads(), 2u);
}

// One way to damage a cache file: `apply` edits its bytes in place and may change their number.
// The name becomes part of the test's name, so it must be unique and free of spaces.
struct Corruption {
  const char* name;
  std::function<void(std::vector<char>&)> apply;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const Corruption& c, std::ostream* os) { *os << c.name; }

// Takes the folder and geometry from the fixture and GetParam from the interface. TestWithParam
// would bring in a second Test base.
class NavMeshCacheFileCorruptionTest : public NavMeshCacheTest,
                                       public ::testing::WithParamInterface<Corruption> {};

TEST_P(NavMeshCacheFileCorruptionTest, DamagedFileIsRebuiltAndReplaced) {
  std::string error;
  std::shared_ptr<const NavMesh> reference;
  {
    NavMeshCache writer(directory_);
    reference = writer.getOrBuild(geometry_, settings_, &error);
    ASSERT_NE(reference, nullptr) << error;
  }
  const fs::path file = onlyCacheFile(directory_);
  std::vector<char> bytes = readAll(file);
  // The cases cut to 12 bytes and flip byte 4, the middle and the last, so the file must be long
  // enough for these to be real, separate damage.
  ASSERT_GT(bytes.size(), 1000u);
  GetParam().apply(bytes);
  writeAll(file, bytes);

  NavMeshCache reader(directory_);
  const auto mesh = reader.getOrBuild(geometry_, settings_, &error);
  ASSERT_NE(mesh, nullptr) << error;
  // The damaged file must not count as a load; the mesh comes from one build and equals the one
  // made before the damage.
  EXPECT_EQ(reader.builds(), 1u);
  EXPECT_EQ(reader.diskLoads(), 0u);
  EXPECT_EQ(mesh->debugTriangles(), reference->debugTriangles());

  // The rebuild rewrote the file, so the next start loads it again.
  NavMeshCache next(directory_);
  ASSERT_NE(next.getOrBuild(geometry_, settings_, &error), nullptr);
  EXPECT_EQ(next.builds(), 0u);
  EXPECT_EQ(next.diskLoads(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshCacheFileCorruptionTest,
    ::testing::Values(
        Corruption{"Empty", [](std::vector<char>& b) { b.clear(); }},
        Corruption{"HeaderOnly", [](std::vector<char>& b) { b.resize(12); }},
        Corruption{"CutInHalf", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
        Corruption{"LastByteMissing", [](std::vector<char>& b) { b.pop_back(); }},
        Corruption{"FlippedBitInATile", [](std::vector<char>& b) { b[b.size() / 2] ^= 0x10; }},
        Corruption{"FlippedBitInTheChecksum", [](std::vector<char>& b) { b.back() ^= 0x01; }},
        Corruption{"TrailingGarbage", [](std::vector<char>& b) { b.insert(b.end(), 64, 'x'); }},
        Corruption{"Text", [](std::vector<char>& b) { b.assign(4096, 'n'); }},
        Corruption{"OtherFormatVersion", [](std::vector<char>& b) { b[4] ^= 0x7f; }}),
    [](const ::testing::TestParamInfo<Corruption>& info) { return info.param.name; });

TEST_F(NavMeshCacheTest, FileOfOtherInputUnderThisNameIsNotUsed) {
  std::string error;
  NavGeometry other = navtest::openFloor();
  fs::path otherFile;
  {
    NavMeshCache writer(directory_);
    ASSERT_NE(writer.getOrBuild(other, settings_, &error), nullptr) << error;
    // Taken before the probe folder exists, which would count as a second entry.
    otherFile = onlyCacheFile(directory_);
  }
  // Plant it under the name this input's file would have.
  {
    // A cache in a subfolder shows which file name this input gets, so the test need not know how
    // names are formed.
    NavMeshCache probe(directory_ / "probe");
    ASSERT_NE(probe.getOrBuild(geometry_, settings_, &error), nullptr);
  }
  const fs::path ownName = directory_ / onlyCacheFile(directory_ / "probe").filename();
  // copy_file throws if the target exists, so this also relies on the two inputs having different
  // file names.
  fs::copy_file(otherFile, ownName);

  NavMeshCache reader(directory_);
  const auto mesh = reader.getOrBuild(geometry_, settings_, &error);
  ASSERT_NE(mesh, nullptr) << error;
  // The planted file is undamaged, so only a check of which input it belongs to can turn it down.
  EXPECT_EQ(reader.builds(), 1u);
  EXPECT_FALSE(mesh->onMesh({0, 0, 0})) << "the wall must be there: this is not the open floor";
}

TEST_F(NavMeshCacheTest, UnwritableFolderStillGivesMeshes) {
  // A plain file where the folder should be: nothing can be created inside it.
  fs::create_directories(directory_);
  const fs::path blocked = directory_ / "not_a_folder";
  // Needs the folder created above, since SetUp only removes it.
  writeAll(blocked, {'x'});
  NavMeshCache cache(blocked);
  std::string error;
  const auto mesh = cache.getOrBuild(geometry_, settings_, &error);
  ASSERT_NE(mesh, nullptr) << error;
  // The mesh stays in memory although it could not be stored, so the second request returns the
  // same object without another build.
  EXPECT_EQ(cache.getOrBuild(geometry_, settings_, &error), mesh);
  EXPECT_EQ(cache.builds(), 1u);
}

}  // namespace
}  // namespace platform::nav
