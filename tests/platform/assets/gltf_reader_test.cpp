/*
 * Checks readGltf by editing a small valid triangle document in memory and reading it back. The
 * first tests pin down what a good file turns into: mirrored geometry, nodes in parent-first
 * order, and outside files found beside the model. The table after them spoils one thing per row,
 * and every row must give a null model and a one-line error containing the expected text.
 */
#include "platform/assets/gltf_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "gltf_test_files.h"

namespace {

using nlohmann::json;
using platform::Quat;
using platform::Vec3;
using platform::assets::Model;
using platform::assets::readGltf;
using namespace assets_test;

// The fixed path sets the folder that relative uris start from: "tri.bin" is looked up in files as
// "models/tri.bin".
std::unique_ptr<Model> read(const std::string& text, const Files& files, std::string* error) {
  return readGltf(text, "models/test.gltf", readerOf(files), error);
}

TEST(GltfReader, ATriangleComesOutMirroredIntoTheEnginesFrame) {
  TriangleFile f;
  std::string error;
  auto model = read(f.doc.dump(), {}, &error);
  ASSERT_TRUE(model) << error;
  ASSERT_EQ(model->meshes.size(), 1u);
  const auto& p = model->meshes[0].primitives[0];
  // glTF's +x is the model's left; the engine's is its right.
  EXPECT_EQ(p.positions, (std::vector<Vec3>{{0, 0, 0}, {-1, 0, 0}, {0, 1, 0}}));
  // The mirror turns the winding round, so two corners trade places to keep it.
  EXPECT_EQ(p.indices, (std::vector<std::uint32_t>{0, 2, 1}));
  // The node's rest pose goes through the same mirror as the vertices: x of the translation
  // changes sign, and so does the y part of the rotation.
  ASSERT_EQ(model->nodes.size(), 1u);
  EXPECT_EQ(model->nodes[0].rest.translation, (Vec3{-1, 2, 3}));
  // 90 degrees about y: (0, sin 45, 0, cos 45) mirrored to (0, -sin 45, 0, cos 45).
  const Quat r = model->nodes[0].rest.rotation;
  // The parts are compared one by one, so a reader returning the negated quaternion would fail
  // here although it is the same rotation.
  EXPECT_NEAR(r.y, -std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(r.w, std::sqrt(0.5f), 1e-6f);
  EXPECT_EQ(model->nodes[0].mesh, 0);
}

TEST(GltfReader, AGlbWithTheSameContentReadsTheSame) {
  TriangleFile f;
  std::string error;
  // The reader is given no files, so the geometry has to come from the bytes passed in.
  auto model = readGltf(f.glb(), "models/test.glb", readerOf({}), &error);
  ASSERT_TRUE(model) << error;
  EXPECT_EQ(model->meshes[0].primitives[0].positions.size(), 3u);
}

TEST(GltfReader, ParentsComeBeforeTheirChildren) {
  // glTF lists the child first; the engine orders them so that a parent comes first.
  TriangleFile f;
  // File indices and model indices differ here: the child is node 0 in the file and node 1 in the
  // model. Its parent field must therefore name the parent's new place, 0, and not its file index,
  // 1.
  f.doc["nodes"] = json::array({{{"name", "child"}, {"translation", {0, 1, 0}}},
                                {{"name", "parent"}, {"children", {0}}, {"mesh", 0}}});
  f.doc["scenes"] = json::array({{{"nodes", {1}}}});
  std::string error;
  auto model = read(f.doc.dump(), {}, &error);
  ASSERT_TRUE(model) << error;
  ASSERT_EQ(model->nodes.size(), 2u);
  EXPECT_EQ(model->nodes[0].name, "parent");
  EXPECT_EQ(model->nodes[1].name, "child");
  EXPECT_EQ(model->nodes[1].parent, 0);
}

TEST(GltfReader, ExternalBuffersAndPicturesAreReadBesideTheModel) {
  TriangleFile f;
  Files files;
  files["models/tri.bin"] = f.bin;
  // Replacing the whole entry, not just its uri, leaves nothing of the old buffer, so the bytes
  // can only come from tri.bin.
  f.doc["buffers"][0] = {{"byteLength", f.bin.size()}, {"uri", "tri.bin"}};
  files["models/wood.png"] = tinyPng();
  f.addTexture({{"uri", "wood.png"}});
  std::string error;
  auto model = read(f.doc.dump(), files, &error);
  ASSERT_TRUE(model) << error;
  ASSERT_EQ(model->images.size(), 1u);
  // The source is the joined path, not the uri as written in the file.
  EXPECT_EQ(model->images[0].source, "models/wood.png");
  EXPECT_EQ(model->images[0].pixels.width, 2);
  EXPECT_EQ(model->materials[0].baseColorTexture, 0);
}

// One way to spoil the valid triangle. make may edit the document, add files beside it or return
// quite different bytes; expected is a fragment of the error, so the rest of the wording can
// change freely.
struct BadFile {
  const char* name;
  std::function<std::string(TriangleFile&, Files&)> make;  // the file's bytes
  const char* expected;
};

class BadGltfFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadGltfFiles, AreRefusedWithOneReason) {
  TriangleFile f;
  Files files;
  // This must come before the read, because make can fill files as well as edit f.
  const std::string bytes = GetParam().make(f, files);
  std::string error;
  EXPECT_FALSE(read(bytes, files, &error));
  EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
}

// Writes the document out as it stands at the call, so each row makes its edits first.
std::string dumped(TriangleFile& f) { return f.doc.dump(); }

// The first field of a row becomes part of the test's name, so it must be unique in the table and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, BadGltfFiles,
    ::testing::Values(
        BadFile{"NotJson", [](TriangleFile&, Files&) { return std::string("{ not json"); },
                "is not a readable glTF file"},
        BadFile{"TruncatedGlb",
                [](TriangleFile& f, Files&) {
                  // Half the bytes still begin with a proper GLB header, but the total length
                  // stated there is now more than what follows.
                  const std::string g = f.glb();
                  return g.substr(0, g.size() / 2);
                },
                "is not a readable glTF file"},
        BadFile{"AccessorLongerThanItsView",
                [](TriangleFile& f, Files&) {
                  // Only the count grows; the view keeps its size.
                  f.doc["accessors"][0]["count"] = 100;
                  return dumped(f);
                },
                "has 100 elements, more than its view holds"},
        BadFile{"ViewPastTheBuffer",
                [](TriangleFile& f, Files&) {
                  f.doc["bufferViews"][0]["byteLength"] = 4000;
                  return dumped(f);
                },
                "buffer"},
        BadFile{"AccessorThatDoesNotExist",
                [](TriangleFile& f, Files&) {
                  f.doc["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = 9;
                  return dumped(f);
                },
                "names accessor 9, which does not exist"},
        BadFile{"IndexPastTheVertices",
                [](TriangleFile& f, Files&) {
                  // Indices count from 0, so three vertices allow 0 to 2.
                  f.setIndices({0, 1, 7});
                  return dumped(f);
                },
                "has index 7 for 3 vertices"},
        BadFile{"NodesInACycle",
                [](TriangleFile& f, Files&) {
                  // Node 0 has child 1 and node 1 has child 0. Each has exactly one parent, so the
                  // two-parents rule does not catch this, and a walk up the parents would never
                  // end.
                  f.doc["nodes"] = json::array({{{"children", {1}}}, {{"children", {0}}}});
                  f.doc["scenes"] = json::array({{{"nodes", {0}}}});
                  return dumped(f);
                },
                "lies on a cycle"},
        BadFile{"NodeItsOwnChild",
                [](TriangleFile& f, Files&) {
                  // A number in braces becomes a one-element JSON array, so node 0 lists itself.
                  // This has its own message, apart from the one for longer cycles.
                  f.doc["nodes"][0]["children"] = {0};
                  return dumped(f);
                },
                "is its own child"},
        BadFile{"NodeWithTwoParents",
                [](TriangleFile& f, Files&) {
                  // Nodes 0 and 1 both list node 2. A model node holds a single parent index, so
                  // there is no way to keep both.
                  f.doc["nodes"] =
                      json::array({{{"children", {2}}}, {{"children", {2}}}, json::object()});
                  f.doc["scenes"] = json::array({{{"nodes", {0, 1}}}});
                  return dumped(f);
                },
                "node 2 has two parents"},
        BadFile{"ChildThatDoesNotExist",
                [](TriangleFile& f, Files&) {
                  f.doc["nodes"][0]["children"] = {5};
                  return dumped(f);
                },
                "has child 5, which does not exist"},
        BadFile{"MeshThatDoesNotExist",
                [](TriangleFile& f, Files&) {
                  f.doc["nodes"][0]["mesh"] = 3;
                  return dumped(f);
                },
                "names mesh 3"},
        BadFile{"MissingTextureFile",
                [](TriangleFile& f, Files&) {
                  // No such entry is put in files. The error names the joined path, which tells
                  // the user where the picture was looked for.
                  f.addTexture({{"uri", "missing.png"}});
                  return dumped(f);
                },
                "texture file models/missing.png cannot be read"},
        BadFile{"TextureOf16kBy16k",
                [](TriangleFile& f, Files& files) {
                  // That is 268,435,456 pixels, or 1 GiB at four bytes each, so the size alone is
                  // reason to refuse the picture.
                  files["models/huge.png"] = pngHeader(16384, 16384);
                  f.addTexture({{"uri", "huge.png"}});
                  return dumped(f);
                },
                "16384 x 16384 pixels"},
        BadFile{"TextureThatIsNoPicture",
                [](TriangleFile& f, Files& files) {
                  // The file exists and can be read; its content decides, not the .png ending.
                  files["models/notes.png"] = "just words";
                  f.addTexture({{"uri", "notes.png"}});
                  return dumped(f);
                },
                "is not a PNG or JPEG"},
        BadFile{"TextureOutOfTheFolder",
                [](TriangleFile& f, Files&) {
                  // Starting in models/, the two steps up end above the content folder. The error
                  // is about the path itself, not about a file that could not be read.
                  f.addTexture({{"uri", "../../etc/passwd"}});
                  return dumped(f);
                },
                "not a plain path inside the content folder"},
        BadFile{"SkinJointThatDoesNotExist",
                [](TriangleFile& f, Files&) {
                  // The triangle file has a single node, so 0 is the only joint a skin could name.
                  f.doc["skins"] = json::array({{{"joints", {4}}}});
                  return dumped(f);
                },
                "names node 4, which does not exist"},
        BadFile{"ClipOfANodeThatDoesNotExist",
                [](TriangleFile& f, Files&) {
                  f.addClip(7);
                  return dumped(f);
                },
                "names node 7"},
        BadFile{"PointsInsteadOfTriangles",
                [](TriangleFile& f, Files&) {
                  // Mode 0 means points in glTF; a primitive without a mode is drawn as triangles.
                  f.doc["meshes"][0]["primitives"][0]["mode"] = 0;
                  return dumped(f);
                },
                "draws points or lines"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
