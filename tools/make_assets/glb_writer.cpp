/*
 * Builds a binary glTF 2.0 file from two parts that grow together: a JSON document and one binary
 * buffer. Raw data goes in through addView(), and addAccessor() describes how to read it; images
 * need only a view. The add methods for textures, materials, meshes, nodes and skins return an
 * index into their JSON array, which later calls use as a reference, so a texture comes before its
 * material and a material before its mesh. finish() comes last, as it adds the scene and packs
 * both parts into chunks.
 */
#include "glb_writer.h"

#include <algorithm>
#include <cstring>

namespace tools {

namespace {

// Numeric codes that glTF takes over from OpenGL; they go into the JSON as they are.
constexpr int kFloat = 5126, kUnsignedShort = 5123;
constexpr int kArrayBuffer = 34962, kElementArrayBuffer = 34963;

// Creates the array on first use, so that unused sections stay out of the file. The returned
// reference survives the creation of other sections because nlohmann::json keeps object members in
// a std::map; addTexture() relies on this when it holds several at once.
nlohmann::json& list(nlohmann::json& doc, const char* key) {
  if (!doc.contains(key)) doc[key] = nlohmann::json::array();
  return doc[key];
}

// Writes the lowest byte first, the order GLB headers need, whatever the byte order of the
// machine.
void append32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

// Pads before appending, so every view starts at a multiple of 4, as float data requires. After a
// 6-byte view at offset 0 the next one starts at 8, while the first keeps byteLength 6. A target
// of 0 leaves the field out, as for images, matrices and animation data, which are not vertex or
// index buffers.
int GlbWriter::addView(const void* data, std::size_t bytes, int target) {
  while (bin_.size() % 4) bin_.push_back(0);
  const std::size_t offset = bin_.size();
  const auto* p = static_cast<const std::uint8_t*>(data);
  bin_.insert(bin_.end(), p, p + bytes);
  nlohmann::json view = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}};
  if (target) view["target"] = target;
  auto& views = list(doc_, "bufferViews");
  views.push_back(view);
  return static_cast<int>(views.size() - 1);
}

// `count` is in elements of `type`, not in floats or bytes: 12 floats read as VEC3 count as 4.
// Null bounds are omitted; glTF demands them for positions and animation times.
int GlbWriter::addAccessor(int view, int componentType, std::size_t count, const std::string& type,
                           const std::vector<float>* minValues,
                           const std::vector<float>* maxValues) {
  nlohmann::json a = {
      {"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}};
  if (minValues) a["min"] = *minValues;
  if (maxValues) a["max"] = *maxValues;
  auto& accessors = list(doc_, "accessors");
  accessors.push_back(a);
  return static_cast<int>(accessors.size() - 1);
}

// Embeds the PNG bytes unchanged. Each call adds its own image, sampler and texture, even for a
// picture added before.
int GlbWriter::addTexture(const std::vector<std::uint8_t>& png, bool repeat) {
  const int view = addView(png.data(), png.size(), 0);
  auto& images = list(doc_, "images");
  images.push_back({{"bufferView", view}, {"mimeType", "image/png"}});
  auto& samplers = list(doc_, "samplers");
  const int wrap = repeat ? 10497 : 33071;
  samplers.push_back({{"magFilter", 9729}, {"minFilter", 9987}, {"wrapS", wrap}, {"wrapT", wrap}});
  auto& textures = list(doc_, "textures");
  textures.push_back({{"source", images.size() - 1}, {"sampler", samplers.size() - 1}});
  return static_cast<int>(textures.size() - 1);
}

// The factor multiplies the texture's colour, or is the whole colour when the texture index is
// negative. Without `blend` no alphaMode is written, and glTF then treats the material as opaque,
// ignoring alpha.
int GlbWriter::addMaterial(const std::string& name, int baseColorTexture,
                           std::array<float, 4> factor, bool blend) {
  nlohmann::json pbr = {
      {"baseColorFactor", factor}, {"metallicFactor", 0.0}, {"roughnessFactor", 0.9}};
  if (baseColorTexture >= 0) pbr["baseColorTexture"] = {{"index", baseColorTexture}};
  nlohmann::json m = {{"name", name}, {"pbrMetallicRoughness", pbr}};
  if (blend) m["alphaMode"] = "BLEND";
  auto& materials = list(doc_, "materials");
  materials.push_back(m);
  return static_cast<int>(materials.size() - 1);
}

// Splits the vertices into one tightly packed array per attribute, each with its own view and
// accessor. All share the count n, since one index selects the same entry in each. Indices are
// 16-bit, which limits how many vertices a mesh can address.
int GlbWriter::addMesh(const std::string& name, const std::vector<GlbVertex>& vertices,
                       const std::vector<std::uint16_t>& indices, int material, bool skinned) {
  std::vector<float> pos, nrm, uv, wts;
  std::vector<std::uint16_t> jts;
  // Starts inverted so that the first vertex sets both bounds.
  std::vector<float> lo(3, 1e30f), hi(3, -1e30f);
  for (const GlbVertex& v : vertices) {
    for (int c = 0; c < 3; ++c) {
      pos.push_back(v.position[c]);
      lo[c] = std::min(lo[c], v.position[c]);
      hi[c] = std::max(hi[c], v.position[c]);
      nrm.push_back(v.normal[c]);
    }
    uv.insert(uv.end(), v.uv.begin(), v.uv.end());
    jts.insert(jts.end(), v.joints.begin(), v.joints.end());
    wts.insert(wts.end(), v.weights.begin(), v.weights.end());
  }
  const std::size_t n = vertices.size();
  nlohmann::json attributes;
  attributes["POSITION"] =
      addAccessor(addView(pos.data(), pos.size() * 4, kArrayBuffer), kFloat, n, "VEC3", &lo, &hi);
  attributes["NORMAL"] =
      addAccessor(addView(nrm.data(), nrm.size() * 4, kArrayBuffer), kFloat, n, "VEC3");
  attributes["TEXCOORD_0"] =
      addAccessor(addView(uv.data(), uv.size() * 4, kArrayBuffer), kFloat, n, "VEC2");
  // Static meshes leave out joints and weights, though the vertices carry these fields anyway.
  if (skinned) {
    attributes["JOINTS_0"] =
        addAccessor(addView(jts.data(), jts.size() * 2, kArrayBuffer), kUnsignedShort, n, "VEC4");
    attributes["WEIGHTS_0"] =
        addAccessor(addView(wts.data(), wts.size() * 4, kArrayBuffer), kFloat, n, "VEC4");
  }
  const int idx = addAccessor(addView(indices.data(), indices.size() * 2, kElementArrayBuffer),
                              kUnsignedShort, indices.size(), "SCALAR");
  // Mode 4 is a triangle list: every three indices form one face.
  nlohmann::json prim = {{"attributes", attributes}, {"indices", idx}, {"mode", 4}};
  // A negative index leaves the material out, and glTF's default one applies.
  if (material >= 0) prim["material"] = material;
  auto& meshes = list(doc_, "meshes");
  meshes.push_back({{"name", name}, {"primitives", nlohmann::json::array({prim})}});
  return static_cast<int>(meshes.size() - 1);
}

int GlbWriter::addNode(nlohmann::json node) {
  auto& nodes = list(doc_, "nodes");
  nodes.push_back(std::move(node));
  return static_cast<int>(nodes.size() - 1);
}

// Separate from addNode() so that a parent can be added before the indices of its children are
// known. `node` must be an index addNode() returned; a second call replaces the earlier list.
void GlbWriter::setChildren(int node, const std::vector<int>& children) {
  doc_["nodes"][static_cast<std::size_t>(node)]["children"] = children;
}

// Joints are node indices, and matrix i belongs to joint i, so both lists need the same length and
// order. The floats are copied as given and must already be in glTF's column-major order.
int GlbWriter::addSkin(const std::string& name, const std::vector<int>& joints,
                       const std::vector<std::array<float, 16>>& inverseBind) {
  std::vector<float> m;
  for (const auto& a : inverseBind) m.insert(m.end(), a.begin(), a.end());
  const int ibm =
      addAccessor(addView(m.data(), m.size() * 4, 0), kFloat, inverseBind.size(), "MAT4");
  auto& skins = list(doc_, "skins");
  skins.push_back({{"name", name}, {"joints", joints}, {"inverseBindMatrices", ibm}});
  return static_cast<int>(skins.size() - 1);
}

void GlbWriter::addAnimation(const std::string& name, const std::vector<Channel>& channels) {
  nlohmann::json samplers = nlohmann::json::array(), out = nlohmann::json::array();
  for (const Channel& c : channels) {
    // The first and last times serve as minimum and maximum, so times must be ascending and hold
    // at least one key.
    const std::vector<float> lo{c.times.front()}, hi{c.times.back()};
    const int input = addAccessor(addView(c.times.data(), c.times.size() * 4, 0), kFloat,
                                  c.times.size(), "SCALAR", &lo, &hi);
    // Rotations are quaternions of four floats; any other path is read as three per key. Eight
    // rotation values thus make 2 keys and should match two times.
    const std::size_t width = c.path == "rotation" ? 4 : 3;
    const int output = addAccessor(addView(c.values.data(), c.values.size() * 4, 0), kFloat,
                                   c.values.size() / width, width == 4 ? "VEC4" : "VEC3");
    samplers.push_back({{"input", input}, {"output", output}, {"interpolation", "LINEAR"}});
    // Sampler indices count within this animation, not across the file, so the sampler is pushed
    // first and its channel points to the last entry.
    out.push_back(
        {{"sampler", samplers.size() - 1}, {"target", {{"node", c.node}, {"path", c.path}}}});
  }
  list(doc_, "animations").push_back({{"name", name}, {"channels", out}, {"samplers", samplers}});
}

std::vector<std::uint8_t> GlbWriter::finish(const std::vector<int>& roots) {
  while (bin_.size() % 4) bin_.push_back(0);
  doc_["asset"] = {{"version", "2.0"}, {"generator", "missions tools/make_assets"}};
  // Taken after the padding above, so the declared length equals that of the binary chunk.
  doc_["buffers"] = nlohmann::json::array({{{"byteLength", bin_.size()}}});
  doc_["scenes"] = nlohmann::json::array({{{"nodes", roots}}});
  doc_["scene"] = 0;
  // Serialised once all sections are in place, because later changes to the document would not
  // reach the output. GLB chunks must end on a 4-byte boundary; spaces are used as they leave the
  // JSON valid.
  std::string json = doc_.dump();
  while (json.size() % 4) json.push_back(' ');
  std::vector<std::uint8_t> out;
  // A 12-byte file header plus an 8-byte header for each chunk. JSON of 1001 bytes padded to 1004
  // and 20 bytes of data give 12 + 8 + 1004 + 8 + 20 = 1052.
  const std::size_t total = 12 + 8 + json.size() + 8 + bin_.size();
  out.reserve(total);
  append32(out, 0x46546C67);  // "glTF"
  append32(out, 2);
  append32(out, static_cast<std::uint32_t>(total));
  // Each chunk header is the length, then the type; the JSON chunk must come first.
  append32(out, static_cast<std::uint32_t>(json.size()));
  append32(out, 0x4E4F534A);  // JSON
  out.insert(out.end(), json.begin(), json.end());
  append32(out, static_cast<std::uint32_t>(bin_.size()));
  append32(out, 0x004E4942);  // BIN
  out.insert(out.end(), bin_.begin(), bin_.end());
  return out;
}

}  // namespace tools
