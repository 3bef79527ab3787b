#pragma once
// Decoded pictures: textures of models and levels, and the GUI's pictures. PNG and JPEG
// only, through stb_image, decoded to 8-bit RGBA rows from the top. A picture larger than
// kMaxImageSide on either side is refused before anything is decoded: a phone has no memory
// for a 16k x 16k texture, and a file claiming one is more likely broken than meant.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::assets {

inline constexpr int kMaxImageSide = 4096;

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows from the top
};

// Decodes a PNG or JPEG held in memory. False, with what is wrong in `error`, for anything
// else, a truncated or corrupt file, or one too large.
bool decodeImage(const std::uint8_t* bytes, std::size_t size, Image& out, std::string* error);
bool decodeImage(const std::string& bytes, Image& out, std::string* error);

}  // namespace platform::assets
