/*
 * Turns the bytes of a PNG or JPEG into an Image by way of stb_image. The checks run from cheapest
 * to dearest: signature, length, header, and only then the pixels. A refusal at any step leaves
 * the caller's Image as it was, since it is written only once decoding has succeeded.
 */
#include "platform/assets/image.h"

#include <stb_image.h>

#include <climits>
#include <cstring>
#include <memory>

namespace platform::assets {

namespace {

// A null error is allowed: the reason is dropped and the result is still false.
bool fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

bool isPng(const std::uint8_t* b, std::size_t n) {
  return n >= 8 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0;
}
bool isJpeg(const std::uint8_t* b, std::size_t n) {
  return n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

struct StbFree {
  void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

}  // namespace

bool decodeImage(const std::uint8_t* bytes, std::size_t size, Image& out, std::string* error) {
  if (!bytes || size == 0) return fail(error, "is empty, not a picture");
  if (!isPng(bytes, size) && !isJpeg(bytes, size))
    return fail(error, "is not a PNG or JPEG picture");
  // stb_image takes the length as an int, which a larger size would not fit.
  if (size > static_cast<std::size_t>(INT_MAX)) return fail(error, "is too large to decode");
  const int length = static_cast<int>(size);
  int w = 0, h = 0, channels = 0;
  // The header first, so that a huge picture is refused before its memory is asked for.
  if (!stbi_info_from_memory(bytes, length, &w, &h, &channels))
    return fail(error, std::string("cannot be decoded (") + stbi_failure_reason() + ")");
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide)
    return fail(error, "is " + std::to_string(w) + " x " + std::to_string(h) +
                           " pixels; a texture may be at most " + std::to_string(kMaxImageSide) +
                           " on each side");
  // The 4 asks for RGBA whatever the file holds; channels still reports the file's own count, so
  // it must not be used to size the buffer.
  std::unique_ptr<stbi_uc, StbFree> pixels(
      stbi_load_from_memory(bytes, length, &w, &h, &channels, 4));
  if (!pixels) return fail(error, std::string("cannot be decoded (") + stbi_failure_reason() + ")");
  out.width = w;
  out.height = h;
  // The largest picture let through, 4096 x 4096, takes 67,108,864 bytes here.
  const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  out.rgba.assign(pixels.get(), pixels.get() + n);
  return true;
}

bool decodeImage(const std::string& bytes, Image& out, std::string* error) {
  return decodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out, error);
}

}  // namespace platform::assets
