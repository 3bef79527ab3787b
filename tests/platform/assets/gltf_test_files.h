/*
 * Builds glTF text, .glb bytes, small PNGs and an in-memory file reader, so that loader tests can
 * run without files on disk. TriangleFile keeps the JSON document and the raw buffer bytes side by
 * side. The JSON holds its own base64 copy of those bytes, so a change to the bytes has to be
 * followed by writeBuffer, which the editing methods here call themselves. glb() packs the same
 * two members into the binary form.
 */
#pragma once
// Small glTF files written out by hand for the loader's tests: a triangle (three positions,
// three indices) in a buffer held as a data URI, on one node moved to (1, 2, 3) and turned 90
// degrees about y, and the few additions the tests make to it.

#include <stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/assets/gltf_reader.h"

namespace assets_test {

using Files = std::map<std::string, std::string>;

// The map is captured by value, so the reader outlives the caller's map and does not see later
// changes to it. A missing path leaves `out` untouched, and `error` may be null.
inline platform::assets::AssetFileReader readerOf(const Files& files) {
  return [files](const std::string& path, std::string& out, std::string* error) {
    const auto it = files.find(path);
    if (it == files.end()) {
      if (error) *error = "cannot be read (No such file or directory)";
      return false;
    }
    out = it->second;
    return true;
  };
}

inline std::string base64(const std::string& in) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Written as i + 2 < size because size() - 2 would wrap round for inputs under two bytes. Three
  // bytes become four characters: "Man" gives "TWFu".
  for (; i + 2 < in.size(); i += 3) {
    // The casts to uint8_t matter where char is signed: a byte of 0x80 or more would otherwise
    // sign-extend over the higher bits.
    const std::uint32_t v =
        (std::uint8_t(in[i]) << 16) | (std::uint8_t(in[i + 1]) << 8) | std::uint8_t(in[i + 2]);
    for (int s : {18, 12, 6, 0}) out.push_back(k[(v >> s) & 63]);
  }
  // One or two bytes may be left over, padded to four characters: "M" gives "TQ==" and "Ma" gives
  // "TWE=".
  if (i + 1 == in.size()) {
    const std::uint32_t v = std::uint8_t(in[i]) << 16;
    out += {k[(v >> 18) & 63], k[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == in.size()) {
    const std::uint32_t v = (std::uint8_t(in[i]) << 16) | (std::uint8_t(in[i + 1]) << 8);
    out += {k[(v >> 18) & 63], k[(v >> 12) & 63], k[(v >> 6) & 63], '='};
  }
  return out;
}

inline std::string tinyPng() {
  const std::uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
  std::string out;
  // The callback appends, so the result is the same whether the writer hands over its bytes in one
  // call or several. The last argument is the row stride, 2 pixels x 4 bytes.
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
      },
      &out, 2, 2, 4, px, 8);
  return out;
}

// A PNG that claims `w` x `h` pixels and holds none.
inline std::string pngHeader(std::uint32_t w, std::uint32_t h) {
  std::string s = "\x89PNG\r\n\x1a\n";
  const auto put = [&s](std::uint32_t v) {
    // PNG stores its integers with the highest byte first, the reverse of the order glb() needs.
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  // The IHDR chunk's length: 4 bytes of width, 4 of height and the 5 single bytes below.
  put(13);
  s += "IHDR";
  put(w);
  put(h);
  // The length is given because the literal holds zero bytes, at which the plain constructor would
  // stop.
  s += std::string("\x08\x06\x00\x00\x00", 5);
  put(0);
  return s;
}

// `bin` starts with 36 bytes of positions, then the indices padded to a multiple of four, then
// whatever addView appends.
struct TriangleFile {
  nlohmann::json doc;
  std::string bin;

  TriangleFile() {
    const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    bin.assign(reinterpret_cast<const char*>(pos), sizeof pos);
    // `doc` has no "buffers" yet, so this call only fills `bin`; writeBuffer at the end of the
    // constructor puts the bytes into the JSON.
    setIndices({0, 1, 2});
    // A quaternion (x, y, z, w) holds half the angle: sin 45 and cos 45 degrees are both 0.7071,
    // which makes a quarter turn.
    const float s = 0.70710678f;
    doc["asset"] = {{"version", "2.0"}};
    doc["scene"] = 0;
    // json::array is spelled out because a bare braced list turns into an object when each of its
    // elements is a pair that starts with a string.
    doc["scenes"] = nlohmann::json::array({{{"nodes", {0}}}});
    doc["nodes"] = nlohmann::json::array(
        {{{"mesh", 0}, {"translation", {1, 2, 3}}, {"rotation", {0, s, 0, s}}}});
    doc["meshes"] = nlohmann::json::array(
        {{{"primitives",
           nlohmann::json::array({{{"attributes", {{"POSITION", 0}}}, {"indices", 1}}})}}});
    doc["accessors"] = nlohmann::json::array(
        {{{"bufferView", 0},
          {"componentType", 5126},
          {"count", 3},
          {"type", "VEC3"},
          {"min", {0, 0, 0}},
          {"max", {1, 1, 0}}},
         {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}});
    // Nine floats take 36 bytes and three 16-bit indices take 6. The two padding bytes after them
    // belong to no view.
    doc["bufferViews"] =
        nlohmann::json::array({{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
                               {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 6}}});
    writeBuffer();
  }

  void writeBuffer() {
    doc["buffers"] =
        nlohmann::json::array({{{"byteLength", bin.size()},
                                {"uri", "data:application/octet-stream;base64," + base64(bin)}}});
  }

  // Cuts `bin` back to the positions, so call it before addView, whose bytes would be dropped. The
  // index accessor's count of 3 and the view's 6 bytes stay as they are.
  void setIndices(const std::vector<std::uint16_t>& idx) {
    bin.resize(36);
    bin.append(reinterpret_cast<const char*>(idx.data()), idx.size() * 2);
    while (bin.size() % 4) bin.push_back('\0');
    if (doc.contains("buffers")) writeBuffer();
  }

  // Appends bytes to the buffer as a new view; returns the view's index.
  int addView(const std::string& bytes) {
    while (bin.size() % 4) bin.push_back('\0');
    // Taken after the padding, so each view starts on a multiple of four; in a fresh file the
    // first added view starts at 44 and gets index 2.
    const std::size_t offset = bin.size();
    bin += bytes;
    doc["bufferViews"].push_back(
        {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes.size()}});
    writeBuffer();
    return static_cast<int>(doc["bufferViews"].size() - 1);
  }

  // A material whose base colour texture is this image.
  void addTexture(const nlohmann::json& image) {
    // The three lists are replaced, not extended, so a second call takes the place of the first.
    doc["images"] = nlohmann::json::array({image});
    doc["textures"] = nlohmann::json::array({{{"source", 0}}});
    doc["materials"] =
        nlohmann::json::array({{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}});
    doc["meshes"][0]["primitives"][0]["material"] = 0;
  }

  // A clip moving node `node` over one second.
  void addClip(int node) {
    // Two keys, (0, 0, 0) and (0, 1, 0). They are whole translations, not offsets from the node's
    // own (1, 2, 3).
    const float times[2] = {0, 1}, values[6] = {0, 0, 0, 0, 1, 0};
    const int t = addView(std::string(reinterpret_cast<const char*>(times), sizeof times));
    const int v = addView(std::string(reinterpret_cast<const char*>(values), sizeof values));
    doc["accessors"].push_back({{"bufferView", t},
                                {"componentType", 5126},
                                {"count", 2},
                                {"type", "SCALAR"},
                                {"min", {0}},
                                {"max", {1}}});
    doc["accessors"].push_back(
        {{"bufferView", v}, {"componentType", 5126}, {"count", 2}, {"type", "VEC3"}});
    // Counted after both accessors are added, so n - 2 is the times and n - 1 the values: 2 and 3
    // in a fresh file.
    const int n = static_cast<int>(doc["accessors"].size());
    doc["animations"] = nlohmann::json::array(
        {{{"name", "move"},
          {"samplers", nlohmann::json::array({{{"input", n - 2}, {"output", n - 1}}})},
          {"channels",
           nlohmann::json::array(
               {{{"sampler", 0}, {"target", {{"node", node}, {"path", "translation"}}}}})}}});
  }

  // The same model as a .glb: the buffer in its binary chunk.
  std::string glb() const {
    nlohmann::json d = doc;
    // A first buffer without a uri means the binary chunk. The work is done on a copy, so `doc`
    // keeps its data URI.
    d["buffers"] = nlohmann::json::array({{{"byteLength", bin.size()}}});
    std::string text = d.dump();
    while (text.size() % 4) text.push_back(' ');
    std::string b = bin;
    while (b.size() % 4) b.push_back('\0');
    std::string out = "glTF";
    const auto put = [&out](std::uint32_t v) {
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put(2);
    // The 12-byte header plus 8 bytes of header for each chunk, counted with the padding: spaces
    // after the JSON, zeros after the buffer.
    put(static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + b.size()));
    put(static_cast<std::uint32_t>(text.size()));
    // Written lowest byte first, this reads "JSON"; the tag of the second chunk reads "BIN" and a
    // zero.
    put(0x4E4F534A);
    out += text;
    put(static_cast<std::uint32_t>(b.size()));
    put(0x004E4942);
    out += b;
    return out;
  }
};

}  // namespace assets_test
