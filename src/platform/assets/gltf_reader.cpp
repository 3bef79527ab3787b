/*
 * Turns the bytes of a glTF file, binary or JSON, into the engine's Model, or into one line saying
 * why not. readGltf() first lets tinygltf parse, with callbacks that send its file access through
 * the caller's reader, and then runs a Converter over the result. The Converter works in a fixed
 * order, each step checking its indices against what earlier steps produced, and reads numeric
 * data through AccessorReader, which checks ranges before it reads. A problem found in the
 * conversion is thrown as a Refusal and becomes the error text; no half-converted model is
 * returned.
 */
#include "platform/assets/gltf_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/assets/asset_path.h"
#include "platform/assets/tiny_gltf_config.h"

namespace platform::assets {

namespace {

namespace tg = tinygltf;

// Thrown inside the conversion only, caught at its door: one message, the file refused.
struct Refusal {
  // Worded to follow a path and a colon, as AssetLibrary::report() prints it.
  std::string what;
};

// Being noreturn, it can end a branch of a function that must return a value, as in the default
// case of AccessorReader::index().
[[noreturn]] void refuse(std::string what) { throw Refusal{std::move(what)}; }

// "models/crate.glb" gives "models", and "crate.glb" gives an empty string.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// An empty folder must not add a slash: "/crate.png" would fail isSafeAssetPath().
std::string joined(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

// ---- what tinygltf reads through us --------------------------------------------------

struct ReadContext {
  // Both pointers are borrowed from readGltf(), whose locals outlive the parse.
  const AssetFileReader* readFile = nullptr;
  const tg::Model* model = nullptr;  // being read: buffers and views come before images
  std::string firstRefusal;          // a reason tinygltf's own message would lose
};

// The reader is the only way to the folder, so the test reads the whole file and drops the bytes.
// A file that is tested and then loaded therefore passes through the reader twice.
bool fileExists(const std::string& path, void* user) {
  auto* ctx = static_cast<ReadContext*>(user);
  if (!isSafeAssetPath(path)) return false;
  std::string ignored;
  return (*ctx->readFile)(path, ignored, nullptr);
}

// No home folder or variable is expanded, so the path that gets checked is the path as the model
// wrote it.
std::string expandPath(const std::string& path, void*) { return path; }

bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path,
                   void* user) {
  auto* ctx = static_cast<ReadContext*>(user);
  if (!isSafeAssetPath(path)) {
    // Only the first reason is kept, since later ones may just follow from it; readGltf() prefers
    // it to tinygltf's own text.
    if (ctx->firstRefusal.empty())
      ctx->firstRefusal = "names file \"" + path +
                          "\", which is not a plain path inside the "
                          "content folder";
    if (err) *err += ctx->firstRefusal;
    return false;
  }
  std::string bytes, why;
  if (!(*ctx->readFile)(path, bytes, &why)) {
    // The reader's reason is joined on after "which", so it has to start with a verb, as "is not a
    // plain path inside the content folder" does.
    if (ctx->firstRefusal.empty()) ctx->firstRefusal = "needs " + path + ", which " + why;
    if (err) *err += ctx->firstRefusal;
    return false;
  }
  out->assign(bytes.begin(), bytes.end());
  return true;
}

// Fills the write slot of the callback table; any attempt to write fails.
bool writeWholeFile(std::string* err, const std::string&, const std::vector<unsigned char>&,
                    void*) {
  if (err) *err += "models are never written";
  return false;
}

// tinygltf hands an embedded picture's bytes here; they are kept as they are and decoded
// with the rest. A picture in a buffer view is checked against its buffer first: tinygltf
// takes the view's place on trust.
bool keepImageBytes(tg::Image* image, const int index, std::string* err, std::string*, int, int,
                    const unsigned char* bytes, int size, void* user) {
  auto* ctx = static_cast<ReadContext*>(user);
  // A picture that does not come from a buffer view has a negative index here, and there is no
  // view to check.
  if (image->bufferView >= 0) {
    const tg::Model& m = *ctx->model;
    const auto view = static_cast<std::size_t>(image->bufferView);
    bool sound = view < m.bufferViews.size();
    if (sound) {
      const tg::BufferView& v = m.bufferViews[view];
      // The order matters: the offset is compared with the buffer's size first, so the unsigned
      // subtraction cannot wrap. With a buffer of 100 bytes, a view at 90 of length 20 fails
      // because 20 is more than 10, and a view at 110 fails before anything is subtracted.
      sound =
          v.buffer >= 0 && static_cast<std::size_t>(v.buffer) < m.buffers.size() &&
          v.byteOffset <= m.buffers[static_cast<std::size_t>(v.buffer)].data.size() &&
          v.byteLength <= m.buffers[static_cast<std::size_t>(v.buffer)].data.size() - v.byteOffset;
    }
    if (!sound) {
      if (ctx->firstRefusal.empty())
        ctx->firstRefusal =
            "image " + std::to_string(index) + " lies outside the buffer its view names";
      if (err) *err += ctx->firstRefusal;
      return false;
    }
  }
  // A negative size would give assign() a range that ends before it starts.
  if (size < 0) return false;
  image->image.assign(bytes, bytes + size);
  // Tells tinygltf that the bytes are still in their file format and not pixels;
  // Converter::images() decodes them.
  image->as_is = true;
  return true;
}

// ---- accessors -------------------------------------------------------------------------

std::size_t componentSize(int type) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return 4;
    default:
      // Zero stands for a type not handled here, and AccessorReader refuses the file on it;
      // componentCount() does the same for element shapes.
      return 0;
  }
}

std::size_t componentCount(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR:
      return 1;
    case TINYGLTF_TYPE_VEC2:
      return 2;
    case TINYGLTF_TYPE_VEC3:
      return 3;
    case TINYGLTF_TYPE_VEC4:
    case TINYGLTF_TYPE_MAT2:
      return 4;
    case TINYGLTF_TYPE_MAT3:
      return 9;
    case TINYGLTF_TYPE_MAT4:
      return 16;
    default:
      return 0;
  }
}

// One accessor's elements, each as `width` floats (normalised integers scaled to 0..1 or
// -1..1, other integers as they are). Every byte it reads is checked to lie in its buffer.
class AccessorReader {
 public:
  // Follows the chain from accessor to view to buffer, checking each index before using it. Once
  // the constructor has finished, every element below count() lies inside the buffer, and at() and
  // index() rely on that instead of checking again.
  AccessorReader(const tg::Model& m, int index, const std::string& what) : what_(what) {
    if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size())
      refuse(what + " names accessor " + std::to_string(index) + ", which does not exist");
    const tg::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
    // From here on messages carry the accessor's number as well, including those callers build
    // from what().
    what_ = what + " (accessor " + std::to_string(index) + ")";
    if (a.sparse.isSparse) refuse(what_ + " is sparse, which models here may not be");
    type_ = a.componentType;
    normalized_ = a.normalized;
    width_ = componentCount(a.type);
    const std::size_t size = componentSize(type_);
    if (width_ == 0 || size == 0) refuse(what_ + " has an unknown element type");
    count_ = a.count;
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m.bufferViews.size())
      refuse(what_ + " names buffer view " + std::to_string(a.bufferView) +
             ", which does not exist");
    const tg::BufferView& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= m.buffers.size())
      refuse(what_ + ": its view names buffer " + std::to_string(v.buffer) +
             ", which does not exist");
    const std::vector<unsigned char>& data = m.buffers[static_cast<std::size_t>(v.buffer)].data;
    const std::size_t element = width_ * size;
    // A stride of 0 means that the elements are packed: three floats per element give a step of 12
    // bytes. A larger stride skips over data interleaved between them.
    stride_ = v.byteStride > 0 ? v.byteStride : element;
    if (stride_ < element) refuse(what_ + " has a stride shorter than its elements");
    // The view within its buffer, and the accessor's last element within the view.
    if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
      refuse(what_ + ": its view reaches past the end of its buffer");
    // Must come before the subtraction below, which would wrap for an offset beyond the view.
    if (a.byteOffset > v.byteLength) refuse(what_ + " starts past the end of its view");
    const std::size_t room = v.byteLength - a.byteOffset;
    // The last element needs only its own bytes and not a full stride. With 12-byte elements, a
    // stride of 16 and 60 bytes of room, (60 - 12) / 16 = 3, so a count of 4 passes: the last one
    // starts at 48 and ends at 60. Dividing, rather than multiplying the count by the stride,
    // keeps a huge count from overflowing the test.
    if (count_ > 0 && (room < element || count_ - 1 > (room - element) / stride_))
      refuse(what_ + " has " + std::to_string(count_) + " elements, more than its view holds");
    // Points into the tinygltf model's own buffer, so a reader must not outlive that model or see
    // its buffers change.
    base_ = data.data() + v.byteOffset + a.byteOffset;
  }

  std::size_t count() const { return count_; }
  std::size_t width() const { return width_; }
  int componentType() const { return type_; }
  const std::string& what() const { return what_; }

  // Takes an element below count() and a component below width(); neither is checked here.
  float at(std::size_t element, std::size_t c) const {
    const unsigned char* p = base_ + element * stride_ + c * componentSize(type_);
    switch (type_) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        // Copied byte by byte because nothing has checked that the address is aligned for a float.
        // The 16- and 32-bit integers are read in the same way.
        std::memcpy(&f, p, 4);
        return f;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return normalized_ ? static_cast<float>(p[0]) / 255.0f : static_cast<float>(p[0]);
      case TINYGLTF_COMPONENT_TYPE_BYTE: {
        const auto s = static_cast<std::int8_t>(p[0]);
        // Signed bytes reach one step further down than up: -128 / 127 is about -1.008, so the
        // result is held at -1. Shorts get the same treatment with -32768.
        return normalized_ ? std::max(static_cast<float>(s) / 127.0f, -1.0f)
                           : static_cast<float>(s);
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t u;
        std::memcpy(&u, p, 2);
        return normalized_ ? static_cast<float>(u) / 65535.0f : static_cast<float>(u);
      }
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        std::int16_t s;
        std::memcpy(&s, p, 2);
        return normalized_ ? std::max(static_cast<float>(s) / 32767.0f, -1.0f)
                           : static_cast<float>(s);
      }
      default:
        return 0;
    }
  }

  // Reads indices as integers instead of going through at(), since a float cannot hold every
  // 32-bit value: 16777217 would come back as 16777216. Only the first component of an element is
  // read, so the caller checks that width() is 1.
  std::uint32_t index(std::size_t element) const {
    const unsigned char* p = base_ + element * stride_;
    switch (type_) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return p[0];
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t u;
        std::memcpy(&u, p, 2);
        return u;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        std::uint32_t u;
        std::memcpy(&u, p, 4);
        return u;
      }
      default:
        refuse(what_ + " holds indices that are not unsigned integers");
    }
  }

  // Every element's first `width` components, all finite, or the file is refused.
  std::vector<float> floats(std::size_t width) const {
    // The width must match exactly; a four-part element is not cut down to three.
    if (width_ != width)
      refuse(what_ + " has " + std::to_string(width_) + " components per element; expected " +
             std::to_string(width));
    std::vector<float> out;
    out.reserve(count_ * width);
    for (std::size_t e = 0; e < count_; ++e)
      for (std::size_t c = 0; c < width; ++c) {
        // One NaN or infinity here would spread into bounds, normalised vectors and blended poses,
        // so it stops the file at the source.
        const float f = at(e, c);
        if (!std::isfinite(f)) refuse(what_ + " holds a number that is not finite");
        out.push_back(f);
      }
    return out;
  }

 private:
  std::string what_;
  const unsigned char* base_ = nullptr;
  // The count is in elements, the width in components and the stride in bytes.
  std::size_t count_ = 0, width_ = 0, stride_ = 0;
  int type_ = 0;
  bool normalized_ = false;
};

// ---- the engine's frame ------------------------------------------------------------------
// glTF is right-handed with +x to the model's left; the engine is left-handed with +x right.
// Mirroring x maps one onto the other and keeps y up and z forward.

Vec3 mirrored(const Vec3& v) { return {-v.x, v.y, v.z}; }
// A mirror across x keeps the sense of a turn about x and reverses turns about y and z. A quarter
// turn about y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
Quat mirrored(const Quat& q) { return {q.x, -q.y, -q.z, q.w}; }

// A column-major glTF matrix as the engine's row-major one, mirrored: M A M with M the x flip.
Mat4 mirroredMatrix(const float* columnMajor) {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      // The left flip negates row 0 and the right flip negates column 0. The corner entry is
      // negated twice and so keeps its sign.
      const float sign = (row == 0) != (col == 0) ? -1.0f : 1.0f;
      // Column-major input puts row r of column c at c * 4 + r. The x translation, element 12,
      // lands in m[0][3] with its sign turned.
      r.m[row][col] = sign * columnMajor[col * 4 + row];
    }
  return r;
}

// A node's matrix split into translation, rotation and scale (models carry no shear).
NodeTransform decompose(const Mat4& m, const std::string& what) {
  NodeTransform t;
  // Vectors are columns in this layout, so the translation is the last column and the first three
  // columns are the images of the x, y and z axes. Their lengths are the scale.
  t.translation = {m.m[0][3], m.m[1][3], m.m[2][3]};
  Vec3 axes[3];
  for (int j = 0; j < 3; ++j) axes[j] = {m.m[0][j], m.m[1][j], m.m[2][j]};
  t.scale = {length(axes[0]), length(axes[1]), length(axes[2])};
  // Written as "not greater" so that a NaN length is refused too. An axis of no length has no
  // direction, and the divisions below would fail on it.
  if (!(t.scale.x > 1e-8f && t.scale.y > 1e-8f && t.scale.z > 1e-8f))
    refuse(what + " has a matrix that flattens it");
  // A negative triple product means that the axes are reflected, which no rotation can express, so
  // the reflection moves into the x scale. The diagonal matrix (1, -1, 1) becomes scale (-1, 1, 1)
  // with a half turn about z, which multiplies back to the same matrix.
  if (dot(cross(axes[0], axes[1]), axes[2]) < 0) {
    t.scale.x = -t.scale.x;
    axes[0] = -axes[0];
  }
  for (Vec3& a : axes) a = a / length(a);
  // The rotation matrix's quaternion (Shepperd's method), columns = rotated axes.
  const float r00 = axes[0].x, r11 = axes[1].y, r22 = axes[2].z;
  const float trace = r00 + r11 + r22;
  Quat q;
  // The four branches divide by whichever quaternion component is large enough, because near a
  // half turn w goes to 0. A half turn about y has diagonal (-1, 1, -1) and trace -1, so the r11
  // branch runs: s = sqrt(4) * 2 = 4, which gives y = 1 and the rest 0.
  if (trace > 0) {
    const float s = std::sqrt(trace + 1) * 2;
    q = {(axes[1].z - axes[2].y) / s, (axes[2].x - axes[0].z) / s, (axes[0].y - axes[1].x) / s,
         s / 4};
  } else if (r00 > r11 && r00 > r22) {
    const float s = std::sqrt(1 + r00 - r11 - r22) * 2;
    q = {s / 4, (axes[1].x + axes[0].y) / s, (axes[2].x + axes[0].z) / s,
         (axes[1].z - axes[2].y) / s};
  } else if (r11 > r22) {
    const float s = std::sqrt(1 + r11 - r00 - r22) * 2;
    q = {(axes[1].x + axes[0].y) / s, s / 4, (axes[2].y + axes[1].z) / s,
         (axes[2].x - axes[0].z) / s};
  } else {
    const float s = std::sqrt(1 + r22 - r00 - r11) * 2;
    q = {(axes[2].x + axes[0].z) / s, (axes[2].y + axes[1].z) / s, s / 4,
         (axes[0].y - axes[1].x) / s};
  }
  // Takes out the rounding error, and what is left over if the axes were not quite at right
  // angles.
  t.rotation = normalized(q);
  return t;
}

// The parsed numbers are doubles and become floats afterwards. A value such as 1e300 is finite as
// a double but beyond a float's range, so it is refused before the cast.
bool finite(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double d) {
    return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
  });
}

// ---- the conversion --------------------------------------------------------------------

class Converter {
 public:
  // Keeps references to the input, the output and the reader, so all three must outlive the
  // converter.
  Converter(const tg::Model& in, Model& out, const std::string& path,
            const AssetFileReader& readFile)
      : in_(in), out_(out), folder_(folderOf(path)), readFile_(readFile) {}

  // The order is part of the design. Skins and animations translate node numbers through order_;
  // textures check against the converted images, materials against textures, and primitives
  // against materials. skins() looks into finished meshes, nodes() checks meshes and skins, and
  // bounds() needs the whole model.
  void run() {
    orderNodes();
    images();
    textures();
    materials();
    meshes();
    skins();
    nodes();
    animations();
    bounds();
  }

 private:
  // Takes a node number from the glTF file and returns the engine's number for it, so it works
  // only after orderNodes().
  int nodeIndex(int gltfNode, const std::string& what) const {
    if (gltfNode < 0 || static_cast<std::size_t>(gltfNode) >= in_.nodes.size())
      refuse(what + " names node " + std::to_string(gltfNode) + ", which does not exist");
    return order_[static_cast<std::size_t>(gltfNode)];
  }

  // Parents before children: depth first from every node without a parent. A node with two
  // parents, or one never reached (it lies on a cycle), refuses the file.
  void orderNodes() {
    const std::size_t n = in_.nodes.size();
    std::vector<int> parent(n, -1);
    for (std::size_t i = 0; i < n; ++i)
      for (int c : in_.nodes[i].children) {
        if (c < 0 || static_cast<std::size_t>(c) >= n)
          refuse("node " + std::to_string(i) + " has child " + std::to_string(c) +
                 ", which does not exist");
        // Also catches a child listed twice by one node, since its parent is already set at the
        // second mention. Without the check a node could be numbered twice.
        if (parent[static_cast<std::size_t>(c)] >= 0)
          refuse("node " + std::to_string(c) + " has two parents (nodes " +
                 std::to_string(parent[static_cast<std::size_t>(c)]) + " and " + std::to_string(i) +
                 ")");
        if (static_cast<std::size_t>(c) == i)
          refuse("node " + std::to_string(i) + " is its own child");
        parent[static_cast<std::size_t>(c)] = static_cast<int>(i);
      }
    // -1 marks a node not yet reached, and the last loop of this method looks for what is still
    // marked.
    order_.assign(n, -1);
    gltfOf_.clear();
    // An explicit stack keeps a very long chain of nodes from using up the call stack.
    std::vector<int> stack;
    for (std::size_t r = 0; r < n; ++r) {
      if (parent[r] >= 0) continue;
      stack.push_back(static_cast<int>(r));
      while (!stack.empty()) {
        const int g = stack.back();
        stack.pop_back();
        // A node gets its number when it is popped, before its children are even pushed, so a
        // parent's number is always the lower one. If node 2 is the root with children 0 and 1,
        // they are popped as 2, 0, 1, and order_ becomes {1, 2, 0}.
        order_[static_cast<std::size_t>(g)] = static_cast<int>(gltfOf_.size());
        gltfOf_.push_back(g);
        const auto& children = in_.nodes[static_cast<std::size_t>(g)].children;
        // Pushed in reverse so that the first child is popped first and siblings keep the file's
        // order.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
      }
    }
    // On a cycle every node has a parent, so none of them starts a walk, and with one parent each
    // they cannot be entered from outside.
    for (std::size_t i = 0; i < n; ++i)
      if (order_[i] < 0)
        refuse("node " + std::to_string(i) + " lies on a cycle of parents and children");
    parent_ = std::move(parent);
  }

  void images() {
    for (std::size_t i = 0; i < in_.images.size(); ++i) {
      const tg::Image& img = in_.images[i];
      ModelImage m;
      std::string why;
      const std::string label = "image " + std::to_string(i);
      // Bytes that keepImageBytes() stored are decoded from memory; only a picture without bytes
      // is looked up by its uri.
      if (!img.image.empty()) {
        m.source = "embedded";
        if (!decodeImage(img.image.data(), img.image.size(), m.pixels, &why))
          refuse(label + " (embedded) " + why);
      } else if (!img.uri.empty()) {
        // The uri is relative to the model's own folder: "crate.png" in "models/crate.glb" is read
        // from "models/crate.png".
        const std::string file = joined(folder_, img.uri);
        m.source = file;
        std::string bytes;
        // A uri with ".." fails here, so a model can name pictures beside it or in folders below
        // it, but not in a neighbouring folder.
        if (!isSafeAssetPath(file))
          refuse(label + " names \"" + img.uri +
                 "\", which is not a plain path inside the "
                 "content folder");
        if (!readFile_(file, bytes, &why)) refuse("texture file " + file + " " + why);
        if (!decodeImage(bytes, m.pixels, &why)) refuse("texture file " + file + " " + why);
      } else {
        refuse(label + " has no picture");
      }
      // Each image is appended or the file is refused, never skipped, so glTF image numbers stay
      // valid as indices. The same holds for textures, materials, meshes and skins.
      out_.images.push_back(std::move(m));
    }
  }

  // Any mode other than the two tested counts as repeat, which is also glTF's default.
  static TextureWrap wrapOf(int mode) {
    if (mode == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE) return TextureWrap::ClampToEdge;
    if (mode == TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT) return TextureWrap::MirroredRepeat;
    return TextureWrap::Repeat;
  }

  void textures() {
    for (std::size_t i = 0; i < in_.textures.size(); ++i) {
      const tg::Texture& t = in_.textures[i];
      TextureRef r;
      if (t.source < 0 || static_cast<std::size_t>(t.source) >= out_.images.size())
        refuse("texture " + std::to_string(i) + " names image " + std::to_string(t.source) +
               ", which does not exist");
      r.image = t.source;
      // Without a sampler the TextureRef keeps its default wrapping and filtering.
      if (t.sampler >= 0) {
        if (static_cast<std::size_t>(t.sampler) >= in_.samplers.size())
          refuse("texture " + std::to_string(i) + " names sampler " + std::to_string(t.sampler) +
                 ", which does not exist");
        const tg::Sampler& s = in_.samplers[static_cast<std::size_t>(t.sampler)];
        r.wrapS = wrapOf(s.wrapS);
        r.wrapT = wrapOf(s.wrapT);
        // Only the filter for enlarging decides; the one for shrinking is not looked at.
        r.nearest = s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST;
      }
      out_.textures.push_back(r);
    }
  }

  // A negative index means that the material has no such texture and comes out as -1. An index
  // past the end refuses the file.
  int textureIndex(int index, const std::string& what) const {
    if (index < 0) return -1;
    if (static_cast<std::size_t>(index) >= out_.textures.size())
      refuse(what + " names texture " + std::to_string(index) + ", which does not exist");
    return index;
  }

  void materials() {
    for (std::size_t i = 0; i < in_.materials.size(); ++i) {
      const tg::Material& g = in_.materials[i];
      const std::string what = "material " + std::to_string(i);
      Material m;
      m.name = g.name;
      const auto& f = g.pbrMetallicRoughness.baseColorFactor;
      if (f.size() != 4 || !finite(f)) refuse(what + " has a base colour that is not 4 numbers");
      m.baseColor = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                     static_cast<float>(f[3])};
      m.baseColorTexture = textureIndex(g.pbrMetallicRoughness.baseColorTexture.index, what);
      m.normalTexture = textureIndex(g.normalTexture.index, what);
      m.normalScale = static_cast<float>(g.normalTexture.scale);
      m.metallic = static_cast<float>(g.pbrMetallicRoughness.metallicFactor);
      m.roughness = static_cast<float>(g.pbrMetallicRoughness.roughnessFactor);
      // OPAQUE has no branch that assigns: it leaves the Material's default mode. The last test
      // only catches unknown words.
      if (g.alphaMode == "MASK")
        m.alphaMode = AlphaMode::Mask;
      else if (g.alphaMode == "BLEND")
        m.alphaMode = AlphaMode::Blend;
      else if (g.alphaMode != "OPAQUE")
        refuse(what + " has alpha mode \"" + g.alphaMode + "\"; expected OPAQUE, MASK or BLEND");
      m.alphaCutoff = static_cast<float>(g.alphaCutoff);
      m.doubleSided = g.doubleSided;
      out_.materials.push_back(std::move(m));
    }
  }

  // Triangles from a list, strip or fan, counter-clockwise once mirrored.
  static std::vector<std::uint32_t> triangles(const std::vector<std::uint32_t>& idx, int mode,
                                              const std::string& what) {
    std::vector<std::uint32_t> out;
    // The corners come in glTF's own order, so the cases below need not think about the mirror.
    const auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
      // Mirroring x turns the winding round; swapping two corners turns it back.
      out.insert(out.end(), {a, c, b});
    };
    switch (mode) {
      case TINYGLTF_MODE_TRIANGLES:
        if (idx.size() % 3 != 0)
          refuse(what + " has " + std::to_string(idx.size()) +
                 " indices, not a whole number of triangles");
        // Adding 2 to i, instead of taking 2 from the size, keeps the test right for an empty
        // list, where the unsigned size would wrap.
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) add(idx[i], idx[i + 1], idx[i + 2]);
        break;
      case TINYGLTF_MODE_TRIANGLE_STRIP:
        for (std::size_t i = 0; i + 2 < idx.size(); ++i) {
          // Winding alternates along a strip, so every odd triangle has its first two corners
          // swapped. Indices 0, 1, 2, 3 give (0, 1, 2) and (2, 1, 3), stored after the mirror swap
          // as 0, 2, 1 and 2, 3, 1.
          if (i % 2 == 0)
            add(idx[i], idx[i + 1], idx[i + 2]);
          else
            add(idx[i + 1], idx[i], idx[i + 2]);
        }
        break;
      case TINYGLTF_MODE_TRIANGLE_FAN:
        // Each triangle shares the first index: 0, 1, 2, 3 give (0, 1, 2) and (0, 2, 3). With
        // fewer than three indices a fan or strip yields no triangles and is not refused.
        for (std::size_t i = 1; i + 1 < idx.size(); ++i) add(idx[0], idx[i], idx[i + 1]);
        break;
      default:
        refuse(what + " draws points or lines; models here are made of triangles");
    }
    return out;
  }

  void meshes() {
    for (std::size_t mi = 0; mi < in_.meshes.size(); ++mi) {
      const tg::Mesh& g = in_.meshes[mi];
      Mesh mesh;
      mesh.name = g.name;
      for (std::size_t pi = 0; pi < g.primitives.size(); ++pi)
        mesh.primitives.push_back(primitive(
            g.primitives[pi], "mesh " + std::to_string(mi) + " primitive " + std::to_string(pi)));
      out_.meshes.push_back(std::move(mesh));
    }
  }

  // Returns the accessor's number, or -1 when the primitive lacks the attribute.
  int attribute(const tg::Primitive& g, const char* name) const {
    const auto it = g.attributes.find(name);
    return it == g.attributes.end() ? -1 : it->second;
  }

  // POSITION is required and its count sets the number of vertices. Each other attribute is
  // optional, and its array stays empty when it is absent.
  Primitive primitive(const tg::Primitive& g, const std::string& what) {
    Primitive p;
    const int position = attribute(g, "POSITION");
    if (position < 0) refuse(what + " has no POSITION");
    const AccessorReader pos(in_, position, what + " POSITION");
    // Checked apart from floats(), which would accept integer components and convert them.
    if (pos.componentType() != TINYGLTF_COMPONENT_TYPE_FLOAT)
      refuse(pos.what() + " is not made of floats");
    const std::vector<float> xyz = pos.floats(3);
    const std::size_t n = pos.count();
    for (std::size_t i = 0; i < n; ++i)
      p.positions.push_back(mirrored(Vec3{xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]}));
    // The vertex arrays run in parallel, one entry per vertex number, so a shorter one would be
    // read past its end.
    const auto sameCount = [&](const AccessorReader& a) {
      if (a.count() != n)
        refuse(a.what() + " has " + std::to_string(a.count()) + " elements for " +
               std::to_string(n) + " positions");
    };
    if (const int a = attribute(g, "NORMAL"); a >= 0) {
      const AccessorReader r(in_, a, what + " NORMAL");
      sameCount(r);
      const std::vector<float> v = r.floats(3);
      for (std::size_t i = 0; i < n; ++i)
        p.normals.push_back(normalized(mirrored(Vec3{v[3 * i], v[3 * i + 1], v[3 * i + 2]})));
    }
    if (const int a = attribute(g, "TANGENT"); a >= 0) {
      const AccessorReader r(in_, a, what + " TANGENT");
      sameCount(r);
      // The fourth component is the sign that turns the cross product of normal and tangent into
      // the bitangent. The cross product of two mirrored vectors is the mirror image negated, so
      // this sign must flip along with x: (1, 0, 0, 1) becomes (-1, 0, 0, -1).
      const std::vector<float> v = r.floats(4);
      // The mirror turns the bitangent round as well.
      for (std::size_t i = 0; i < n; ++i)
        p.tangents.push_back({-v[4 * i], v[4 * i + 1], v[4 * i + 2], -v[4 * i + 3]});
    }
    if (const int a = attribute(g, "TEXCOORD_0"); a >= 0) {
      const AccessorReader r(in_, a, what + " TEXCOORD_0");
      sameCount(r);
      const std::vector<float> v = r.floats(2);
      for (std::size_t i = 0; i < n; ++i) p.uvs.push_back({v[2 * i], v[2 * i + 1]});
    }
    const int joints = attribute(g, "JOINTS_0"), weights = attribute(g, "WEIGHTS_0");
    // Joint numbers mean nothing without weights, nor weights without joints, so the two come
    // together or not at all.
    if ((joints >= 0) != (weights >= 0)) refuse(what + " has JOINTS_0 without WEIGHTS_0 or so");
    if (joints >= 0) {
      const AccessorReader j(in_, joints, what + " JOINTS_0");
      const AccessorReader w(in_, weights, what + " WEIGHTS_0");
      sameCount(j);
      sameCount(w);
      if (j.componentType() != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
          j.componentType() != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)
        refuse(j.what() + " is not unsigned bytes or shorts");
      // Joints pass through floats as well; the largest unsigned short, 65535, is held exactly by
      // a float.
      const std::vector<float> jv = j.floats(4), wv = w.floats(4);
      for (std::size_t i = 0; i < n; ++i) {
        std::array<std::uint16_t, 4> ji{};
        std::array<float, 4> wi{};
        float sum = 0;
        for (std::size_t c = 0; c < 4; ++c) {
          ji[c] = static_cast<std::uint16_t>(jv[4 * i + c]);
          // Negative weights count as 0 before the sum is taken. Weights 0.5, 0.5, 0.5, -0.1 sum
          // to 1.5 and come out as a third each and 0.
          wi[c] = std::max(wv[4 * i + c], 0.0f);
          sum += wi[c];
        }
        // The division below needs a sum clearly above 0. A vertex without weight would otherwise
        // turn into NaN or collapse when skinned.
        if (!(sum > 1e-6f)) refuse(w.what() + " gives vertex " + std::to_string(i) + " no weight");
        for (float& x : wi) x /= sum;
        p.joints.push_back(ji);
        p.weights.push_back(wi);
      }
    }
    std::vector<std::uint32_t> idx;
    if (g.indices >= 0) {
      const AccessorReader r(in_, g.indices, what + " indices");
      if (r.width() != 1) refuse(r.what() + " is not a list of single indices");
      idx.reserve(r.count());
      for (std::size_t i = 0; i < r.count(); ++i) {
        const std::uint32_t k = r.index(i);
        // Done before the triangles are built, so every stored index names an existing vertex.
        if (k >= n)
          refuse(r.what() + " has index " + std::to_string(k) + " for " + std::to_string(n) +
                 " vertices");
        idx.push_back(k);
      }
    } else {
      // Without an index list the vertices are used in the order they are stored, as if the list
      // were 0, 1, 2 and so on.
      for (std::size_t i = 0; i < n; ++i) idx.push_back(static_cast<std::uint32_t>(i));
    }
    p.indices = triangles(idx, g.mode, what);
    // A negative number stays as it is and means no material.
    if (g.material >= 0 && static_cast<std::size_t>(g.material) >= out_.materials.size())
      refuse(what + " names material " + std::to_string(g.material) + ", which does not exist");
    p.material = g.material;
    return p;
  }

  void skins() {
    for (std::size_t si = 0; si < in_.skins.size(); ++si) {
      const tg::Skin& g = in_.skins[si];
      const std::string what = "skin " + std::to_string(si);
      Skin s;
      s.name = g.name;
      if (g.joints.empty()) refuse(what + " has no joints");
      // kMaxJoints is the largest skin that is accepted; a bigger one refuses the whole file
      // instead of being cut down.
      if (g.joints.size() > kMaxJoints)
        refuse(what + " has " + std::to_string(g.joints.size()) + " joints; a skin may have " +
               std::to_string(kMaxJoints));
      // Joints are stored under engine node numbers, in the skin's own order, because vertices
      // refer to a joint by its place in this list.
      for (int j : g.joints) s.joints.push_back(nodeIndex(j, what));
      if (g.inverseBindMatrices >= 0) {
        const AccessorReader r(in_, g.inverseBindMatrices, what + " inverseBindMatrices");
        // Extra matrices are allowed and ignored. Too few would make the loop below read past the
        // end of the floats.
        if (r.count() < s.joints.size())
          refuse(r.what() + " has fewer matrices than the skin has joints");
        const std::vector<float> m = r.floats(16);
        // Joint j's matrix is the 16 floats from 16 * j on, so joint 2 starts at float 32.
        for (std::size_t j = 0; j < s.joints.size(); ++j)
          s.inverseBind.push_back(mirroredMatrix(&m[16 * j]));
      } else {
        // Keeps one entry per joint, so that joints and inverseBind can be walked together.
        s.inverseBind.assign(s.joints.size(), Mat4{});
      }
      out_.skins.push_back(std::move(s));
    }
    // Every vertex's joints must be joints of the skin its meshes are drawn with.
    for (std::size_t ni = 0; ni < in_.nodes.size(); ++ni) {
      const tg::Node& g = in_.nodes[ni];
      // The joint numbers can be checked only where a node brings a mesh and a skin together. One
      // mesh may be used with several skins, and each pairing is tested.
      if (g.skin < 0 || g.mesh < 0) continue;
      if (static_cast<std::size_t>(g.skin) >= out_.skins.size())
        refuse("node " + std::to_string(ni) + " names skin " + std::to_string(g.skin) +
               ", which does not exist");
      if (static_cast<std::size_t>(g.mesh) >= out_.meshes.size()) continue;  // nodes() says so
      // A skin of 3 joints accepts the numbers 0 to 2. A joint with weight 0 is held to this too,
      // since its matrix may still be looked up.
      const std::size_t count = out_.skins[static_cast<std::size_t>(g.skin)].joints.size();
      for (const Primitive& p : out_.meshes[static_cast<std::size_t>(g.mesh)].primitives)
        for (const auto& j : p.joints)
          for (std::uint16_t k : j)
            if (k >= count)
              refuse("mesh " + std::to_string(g.mesh) + " names joint " + std::to_string(k) +
                     " of skin " + std::to_string(g.skin) + ", which has " + std::to_string(count));
    }
  }

  void nodes() {
    // Sized up front because the loop walks the glTF order while each node is written to its
    // engine place, which can lie anywhere in the list.
    out_.nodes.resize(in_.nodes.size());
    for (std::size_t gi = 0; gi < in_.nodes.size(); ++gi) {
      const tg::Node& g = in_.nodes[gi];
      const std::string what = "node " + std::to_string(gi);
      Node& n = out_.nodes[static_cast<std::size_t>(order_[gi])];
      n.name = g.name;
      // parent_ holds glTF numbers, so the parent is translated as well. The result is always
      // below the node's own number, as modelMatrices() requires.
      n.parent = parent_[gi] < 0 ? -1 : order_[static_cast<std::size_t>(parent_[gi])];
      if (g.mesh >= 0 && static_cast<std::size_t>(g.mesh) >= out_.meshes.size())
        refuse(what + " names mesh " + std::to_string(g.mesh) + ", which does not exist");
      n.mesh = g.mesh;
      if (g.skin >= 0 && static_cast<std::size_t>(g.skin) >= out_.skins.size())
        refuse(what + " names skin " + std::to_string(g.skin) + ", which does not exist");
      n.skin = g.skin;
      // A matrix wins over separate properties: the loop goes on to the next node without looking
      // at them.
      if (!g.matrix.empty()) {
        if (g.matrix.size() != 16 || !finite(g.matrix))
          refuse(what + " has a matrix that is not 16 numbers");
        float m[16];
        for (int i = 0; i < 16; ++i)
          m[i] = static_cast<float>(g.matrix[static_cast<std::size_t>(i)]);
        n.rest = decompose(mirroredMatrix(m), what);
        continue;
      }
      // Each property that is absent keeps the default of NodeTransform, so a node may give just
      // some of the three.
      if (!g.translation.empty()) {
        if (g.translation.size() != 3 || !finite(g.translation))
          refuse(what + " has a translation that is not 3 numbers");
        n.rest.translation = mirrored(Vec3{static_cast<float>(g.translation[0]),
                                           static_cast<float>(g.translation[1]),
                                           static_cast<float>(g.translation[2])});
      }
      if (!g.rotation.empty()) {
        if (g.rotation.size() != 4 || !finite(g.rotation))
          refuse(what + " has a rotation that is not 4 numbers");
        const Quat q{static_cast<float>(g.rotation[0]), static_cast<float>(g.rotation[1]),
                     static_cast<float>(g.rotation[2]), static_cast<float>(g.rotation[3])};
        // dot(q, q) is the squared length, so the limit of 1e-12 stands for a length of 1e-6.
        // Anything shorter has no usable direction to normalise.
        if (!(dot(q, q) > 1e-12f)) refuse(what + " has a rotation of length 0");
        n.rest.rotation = normalized(mirrored(q));
      }
      if (!g.scale.empty()) {
        if (g.scale.size() != 3 || !finite(g.scale))
          refuse(what + " has a scale that is not 3 numbers");
        // The scale is not mirrored: flipping x before and after a scale along the axes cancels
        // out.
        n.rest.scale = {static_cast<float>(g.scale[0]), static_cast<float>(g.scale[1]),
                        static_cast<float>(g.scale[2])};
      }
    }
  }

  void animations() {
    for (std::size_t ai = 0; ai < in_.animations.size(); ++ai) {
      const tg::Animation& g = in_.animations[ai];
      const std::string what = "animation " + std::to_string(ai);
      AnimationClip clip;
      // An unnamed clip is named after its place in the file, so the first becomes "animation0".
      clip.name = g.name.empty() ? "animation" + std::to_string(ai) : g.name;
      for (std::size_t ci = 0; ci < g.channels.size(); ++ci) {
        const tg::AnimationChannel& gc = g.channels[ci];
        const std::string at = what + " channel " + std::to_string(ci);
        ClipChannel ch;
        if (gc.target_path == "translation")
          ch.path = ChannelPath::Translation;
        else if (gc.target_path == "rotation")
          ch.path = ChannelPath::Rotation;
        else if (gc.target_path == "scale")
          ch.path = ChannelPath::Scale;
        else
          continue;  // morph target weights: nothing here draws them
        // The clip drives engine nodes, so the target is translated like a skin's joints. Channels
        // skipped above never get this far, and their node and sampler are not checked.
        ch.node = nodeIndex(gc.target_node, at);
        if (gc.sampler < 0 || static_cast<std::size_t>(gc.sampler) >= g.samplers.size())
          refuse(at + " names sampler " + std::to_string(gc.sampler) + ", which does not exist");
        const tg::AnimationSampler& s = g.samplers[static_cast<std::size_t>(gc.sampler)];
        if (s.interpolation == "STEP")
          ch.interpolation = Interpolation::Step;
        else if (s.interpolation == "CUBICSPLINE")
          ch.interpolation = Interpolation::CubicSpline;
        else if (s.interpolation == "LINEAR" || s.interpolation.empty())
          ch.interpolation = Interpolation::Linear;
        else
          refuse(at + " has interpolation \"" + s.interpolation + "\"");
        const AccessorReader times(in_, s.input, at + " input");
        ch.times = times.floats(1);
        // The call to back() further down needs at least one key.
        if (ch.times.empty()) refuse(times.what() + " has no keys");
        // Equal neighbours are allowed and only a step back is refused: 0, 0.5, 0.5, 1 passes,
        // while 0.5, 0.2 does not.
        for (std::size_t k = 0; k < ch.times.size(); ++k)
          if (ch.times[k] < 0 || (k > 0 && ch.times[k] < ch.times[k - 1]))
            refuse(times.what() + " has key times that go back or below 0");
        const std::size_t width = ch.path == ChannelPath::Rotation ? 4 : 3;
        const AccessorReader values(in_, s.output, at + " output");
        // A cubic spline stores in-tangent, value and out-tangent for each key. Five rotation keys
        // then need 15 elements, or 60 floats.
        const std::size_t perKey = ch.interpolation == Interpolation::CubicSpline ? 3 : 1;
        if (values.count() != ch.times.size() * perKey)
          refuse(values.what() + " has " + std::to_string(values.count()) + " values for " +
                 std::to_string(ch.times.size()) + " keys");
        ch.values = values.floats(width);
        // Steps over every element, so a spline's tangents are mirrored along with its values;
        // they are differences in the same frame and flip the same way. Scales stay as they are.
        for (std::size_t v = 0; v < ch.values.size(); v += width) {
          if (ch.path == ChannelPath::Translation) {
            ch.values[v] = -ch.values[v];
          } else if (ch.path == ChannelPath::Rotation) {
            ch.values[v + 1] = -ch.values[v + 1];
            ch.values[v + 2] = -ch.values[v + 2];
          }
        }
        // Key times never go back, so the last one is the channel's end. Channels ending at 1.2
        // and 2 seconds give a clip of 2 seconds, and a clip whose channels were all skipped keeps
        // 0.
        clip.duration = std::max(clip.duration, ch.times.back());
        clip.channels.push_back(std::move(ch));
      }
      out_.clips.push_back(std::move(clip));
    }
  }

  // Measures the box around the vertices restTriangles() returns. It runs last because that call
  // works on the finished model.
  void bounds() {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    out_.restTriangles(vertices, indices);
    // A model without triangles, such as one that carries only animations, keeps the default
    // bounds.
    if (vertices.empty()) return;
    // Starts from a real vertex and not from 0: a model that spans x from 2 to 5 would otherwise
    // get a box from 0 to 5.
    Vec3 lo = vertices.front(), hi = lo;
    for (const Vec3& v : vertices) {
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    out_.boundsMin = lo;
    out_.boundsMax = hi;
  }

  const tg::Model& in_;
  Model& out_;
  std::string folder_;
  const AssetFileReader& readFile_;
  std::vector<int> order_;   // glTF node -> engine node
  // While the nodes are being ordered, its size is also the next free engine number.
  std::vector<int> gltfOf_;  // engine node -> glTF node
  std::vector<int> parent_;  // glTF node -> its glTF parent
};

// Cuts a parser message that may run over several lines down to one, since a refusal is logged as
// a single line. Text without a line break is kept whole, apart from trailing spaces and carriage
// returns.
std::string firstLine(const std::string& text) {
  std::string s = text.substr(0, text.find('\n'));
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

}  // namespace

// Returns the model, or null with the reason in `error` if the caller passed one.
std::unique_ptr<Model> readGltf(const std::string& bytes, const std::string& path,
                                const AssetFileReader& readFile, std::string* error) {
  const auto fail = [&](std::string why) -> std::unique_ptr<Model> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  // tinygltf takes the length as an unsigned int, and a larger size would be silently cut by the
  // casts below.
  if (bytes.size() > std::numeric_limits<unsigned int>::max())
    return fail("is too large for a model");
  tg::Model gltf;
  // Holds the address of the model that is about to be filled, which lets keepImageBytes() see the
  // buffers and views read so far.
  ReadContext ctx{&readFile, &gltf, {}};
  tg::TinyGLTF loader;
  loader.SetImageLoader(&keepImageBytes, &ctx);
  // Must be set before loading, or tinygltf would use its own file access and bypass the caller's
  // reader.
  loader.SetFsCallbacks({&fileExists, &expandPath, &readWholeFile, &writeWholeFile, &ctx});
  std::string err, warn;
  // A binary glTF starts with these four characters; anything else is tried as JSON. The size test
  // comes first so that memcmp() does not read past a shorter input.
  const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
  const std::string folder = folderOf(path);
  bool ok = false;
  try {
    ok = binary ? loader.LoadBinaryFromMemory(&gltf, &err, &warn,
                                              reinterpret_cast<const unsigned char*>(bytes.data()),
                                              static_cast<unsigned int>(bytes.size()), folder)
                : loader.LoadASCIIFromString(&gltf, &err, &warn, bytes.data(),
                                             static_cast<unsigned int>(bytes.size()), folder);
  } catch (const std::exception& e) {
    // tinygltf's JSON throws on some malformed numbers rather than reporting them.
    return fail(std::string("is not a readable glTF file (") + e.what() + ")");
  }
  if (!ok) {
    // A reason noted by the callbacks names the file or image at fault, so it goes ahead of the
    // parser's text.
    if (!ctx.firstRefusal.empty()) return fail(ctx.firstRefusal);
    const std::string why = firstLine(err);
    return fail("is not a readable glTF file" + (why.empty() ? std::string() : " (" + why + ")"));
  }
  auto model = std::make_unique<Model>();
  model->file = path;
  // Refusal does not derive from std::exception, so it needs a handler of its own. Returning from
  // it frees the partly filled model with its unique_ptr.
  try {
    Converter(gltf, *model, path, readFile).run();
  } catch (const Refusal& r) {
    return fail(r.what);
  }
  return model;
}

}  // namespace platform::assets
