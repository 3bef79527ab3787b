/*
 * Saves a built navigation mesh to one file and restores it without building it again. Writing
 * gathers the header, the settings and the raw Detour tiles in memory, appends a checksum, and
 * puts the result in place by renaming a temporary file. Reading takes the same fields in the same
 * order and returns null with a reason at the first mismatch, so the two functions must change
 * together, along with the format version. A tile's size and counts are checked before Detour gets
 * to see it.
 */
#include "platform/navigation/nav_mesh_file.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <type_traits>
#include <vector>

#include "platform/navigation/fnv1a64.h"
#include "platform/navigation/nav_mesh_internal.h"
#include "platform/navigation/nav_settings_fields.h"

namespace platform::nav {
namespace {

// Layout: header fields, then per tile its size and Detour's tile bytes, then an FNV-1a
// checksum of everything before it. Native byte order: the cache is local to one machine.
constexpr std::uint32_t kMagic = 0x56414e50;  // "PNAV"
// 2: the settings carry the walker's jump.
constexpr std::uint32_t kFormatVersion = 2;

class ByteWriter {
 public:
  template <typename T>
  void value(const T& v) {
    // Values are stored as their raw memory, so a type holding pointers to its own data or needing
    // a constructor cannot go through here.
    static_assert(std::is_trivially_copyable_v<T>);
    bytes(&v, sizeof(v));
  }
  void bytes(const void* data, std::size_t size) {
    // resize + memcpy rather than insert: g++ 12 at -O3 misreads the inlined insert of a
    // few bytes as an overflow.
    const std::size_t at = buffer_.size();
    buffer_.resize(at + size);
    if (size > 0) std::memcpy(buffer_.data() + at, data, size);
  }
  std::vector<unsigned char>& buffer() { return buffer_; }

 private:
  std::vector<unsigned char> buffer_;
};

// Walks over bytes it does not own, so the buffer must outlive it. A failed read changes neither
// the output nor the position.
class ByteReader {
 public:
  ByteReader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  template <typename T>
  bool value(T* v) {
    static_assert(std::is_trivially_copyable_v<T>);
    return bytes(v, sizeof(T));
  }
  bool bytes(void* out, std::size_t size) {
    // `offset_` never passes `size_`, so the subtraction cannot wrap, whereas `offset_ + size`
    // could overflow with a huge size.
    if (size > size_ - offset_) return false;
    std::memcpy(out, data_ + offset_, size);
    offset_ += size;
    return true;
  }
  std::size_t remaining() const { return size_ - offset_; }

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

template <typename T>
std::size_t aligned(int count) {
  // Rounds a section up to a multiple of 4 bytes, as Detour does between the parts of a tile: 5
  // bytes become (5 + 3) & ~3 = 8, and 8 stay 8.
  return (sizeof(T) * static_cast<std::size_t>(count) + 3) & ~std::size_t{3};
}

// Detour trusts the counts in a tile header when it lays the tile out, so a tile is only
// handed over when its size is exactly what those counts describe.
bool tileLayoutMatches(const unsigned char* data, std::size_t size) {
  if (size < sizeof(dtMeshHeader)) return false;
  dtMeshHeader h;
  std::memcpy(&h, data, sizeof(h));
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
  const int counts[] = {h.vertCount,       h.polyCount,      h.maxLinkCount, h.detailMeshCount,
                        h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
  for (int c : counts) {
    // The upper bound also keeps the products below inside an int: 4 * 2^24 is 2^26.
    if (c < 0 || c > (1 << 24)) return false;
  }
  // One term for each section of a Detour tile. A section added to or dropped from the tile format
  // must be matched here, or good files would be refused.
  const std::size_t expected =
      aligned<dtMeshHeader>(1) + aligned<float>(3 * h.vertCount) + aligned<dtPoly>(h.polyCount) +
      aligned<dtLink>(h.maxLinkCount) + aligned<dtPolyDetail>(h.detailMeshCount) +
      aligned<float>(3 * h.detailVertCount) + aligned<unsigned char>(4 * h.detailTriCount) +
      aligned<dtBVNode>(h.bvNodeCount) + aligned<dtOffMeshConnection>(h.offMeshConCount);
  return expected == size;
}

std::shared_ptr<const NavMesh> reject(std::string* reason, const char* why) {
  if (reason != nullptr) *reason = why;
  return nullptr;
}

}  // namespace

// Returns false with a message when the file cannot be written or renamed; `error` may be null.
bool writeNavMeshFile(const std::filesystem::path& path, const NavMesh& mesh, std::uint64_t key,
                      std::string* error) {
  const dtNavMesh& detour = *mesh.impl().mesh;
  ByteWriter out;
  out.value(kMagic);
  out.value(kFormatVersion);
  out.value(static_cast<std::int32_t>(DT_NAVMESH_VERSION));
  out.value(key);
  out.value(settingsFloats(mesh.settings()));
  out.value(static_cast<std::int32_t>(mesh.settings().tileSize));
  out.value(*detour.getParams());
  std::vector<const dtMeshTile*> tiles;
  for (int i = 0; i < detour.getMaxTiles(); ++i) {
    const dtMeshTile* tile = detour.getTile(i);
    // The mesh has room for more tiles than it may hold, and unused slots have no header. Counting
    // the used ones first lets the tile count precede the tiles.
    if (tile != nullptr && tile->header != nullptr && tile->dataSize > 0) tiles.push_back(tile);
  }
  out.value(static_cast<std::uint32_t>(tiles.size()));
  for (const dtMeshTile* tile : tiles) {
    out.value(static_cast<std::uint32_t>(tile->dataSize));
    out.bytes(tile->data, static_cast<std::size_t>(tile->dataSize));
  }
  Fnv1a64 checksum;
  // Taken before the checksum itself is appended, so it covers exactly the bytes that the reader
  // hashes as the body.
  checksum.bytes(out.buffer().data(), out.buffer().size());
  out.value(checksum.result());

  std::filesystem::path temp = path;
  temp += ".tmp";
  {
    // The temporary file sits beside the target, so the rename stays within one directory and
    // readers of `path` do not meet a half-written file. The block closes the stream before the
    // rename.
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.buffer().data()),
               static_cast<std::streamsize>(out.buffer().size()));
    if (!file.good()) {
      if (error != nullptr) *error = "could not write nav mesh cache file " + temp.string();
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    if (error != nullptr) *error = "could not rename nav mesh cache file: " + ec.message();
    // This overwrites `ec`, so the message had to be taken from it first.
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

std::shared_ptr<const NavMesh> readNavMeshFile(const std::filesystem::path& path, std::uint64_t key,
                                               const NavBuildSettings& settings,
                                               std::string* reason) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return reject(reason, "no cache file");
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
  // Without this check the subtraction below would wrap round for a file shorter than its
  // checksum.
  if (bytes.size() < sizeof(std::uint64_t)) return reject(reason, "cache file is truncated");

  const std::size_t bodySize = bytes.size() - sizeof(std::uint64_t);
  std::uint64_t storedChecksum = 0;
  std::memcpy(&storedChecksum, bytes.data() + bodySize, sizeof(storedChecksum));
  Fnv1a64 checksum;
  checksum.bytes(bytes.data(), bodySize);
  // The reader ends where the checksum begins, so the checksum can't be taken for tile data and
  // remaining() reaches zero exactly at the end of the tiles.
  ByteReader in(bytes.data(), bodySize);

  std::uint32_t magic = 0;
  std::uint32_t version = 0;
  std::int32_t detourVersion = 0;
  if (!in.value(&magic) || magic != kMagic) return reject(reason, "not a nav mesh cache file");
  if (!in.value(&version) || version != kFormatVersion) {
    return reject(reason, "cache file format version differs");
  }
  if (!in.value(&detourVersion) || detourVersion != DT_NAVMESH_VERSION) {
    return reject(reason, "cache file was written for another Detour version");
  }
  // Compared only after the magic and versions, so that a file of another format is reported as
  // such and not as damaged.
  if (checksum.result() != storedChecksum) return reject(reason, "cache file checksum mismatch");

  std::uint64_t storedKey = 0;
  SettingsFloats storedFloats{};
  std::int32_t storedTileSize = 0;
  dtNavMeshParams params{};
  std::uint32_t tileCount = 0;
  if (!in.value(&storedKey) || !in.value(&storedFloats) || !in.value(&storedTileSize) ||
      !in.value(&params) || !in.value(&tileCount)) {
    return reject(reason, "cache file header is truncated");
  }
  const SettingsFloats wantedFloats = settingsFloats(settings);
  // The settings are compared as well as the key, so two inputs with the same key but different
  // settings are told apart. The floats must match bit for bit: 0.0 and -0.0 count as different,
  // which costs no more than a refused file.
  if (storedKey != key || storedTileSize != settings.tileSize ||
      std::memcmp(storedFloats.data(), wantedFloats.data(), sizeof(SettingsFloats)) != 0) {
    return reject(reason, "cache file belongs to other input");
  }
  if (tileCount == 0 || params.maxTiles <= 0 ||
      tileCount > static_cast<std::uint32_t>(params.maxTiles)) {
    return reject(reason, "cache file tile count is invalid");
  }

  DetourNavMeshPtr mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(&params))) {
    return reject(reason, "cache file mesh parameters are invalid");
  }
  for (std::uint32_t t = 0; t < tileCount; ++t) {
    std::uint32_t size = 0;
    // Checked before allocating, so a wrong size cannot ask for more memory than the file has
    // bytes left.
    if (!in.value(&size) || size == 0 || size > in.remaining()) {
      return reject(reason, "cache file tile is truncated");
    }
    // The mesh will release this memory with dtFree(), so it has to come from dtAlloc().
    auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    // The order matters: the bytes are copied, then their layout is checked, and only then does
    // addTile() follow the counts in them. If any step fails the mesh has not taken the block, so
    // it is freed here; tiles added earlier go with the mesh.
    if (data == nullptr || !in.bytes(data, size) || !tileLayoutMatches(data, size) ||
        dtStatusFailed(
            mesh->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      return reject(reason, "cache file tile is invalid");
    }
  }
  if (in.remaining() != 0) return reject(reason, "cache file has trailing bytes");

  std::string error;
  // The caller's settings can stand in for the stored ones because they were found equal above.
  std::unique_ptr<NavMesh::Impl> impl = NavMesh::Impl::create(std::move(mesh), settings, &error);
  if (!impl) {
    if (reason != nullptr) *reason = error;
    return nullptr;
  }
  return NavMesh::adopt(std::move(impl));
}

}  // namespace platform::nav
