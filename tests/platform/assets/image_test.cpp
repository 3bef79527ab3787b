/*
 * Checks decodeImage on bytes made in memory: good pictures must come out as RGBA rows, and bad
 * ones must fail with a reason and leave the image without pixels. pngOf encodes real pixels,
 * while pngHeaderOnly writes just a header, so that size limits can be tested without a large
 * picture. The bad inputs run as one parameterised test, partly on cut-down copies of a good PNG.
 */
#include "platform/assets/image.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using platform::assets::decodeImage;
using platform::assets::Image;

// `rgba` must hold w x h x 4 bytes, because the writer reads that many through the bare pointer.
std::string pngOf(int w, int h, const std::vector<std::uint8_t>& rgba) {
  std::string out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
      },
      &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

void put32(std::string& s, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A PNG whose header claims `w` x `h` pixels, with no picture data behind it.
std::string pngHeaderOnly(std::uint32_t w, std::uint32_t h) {
  std::string s = "\x89PNG\r\n\x1a\n";
  put32(s, 13);
  s += "IHDR";
  put32(s, w);
  put32(s, h);
  s += std::string("\x08\x06\x00\x00\x00", 5);
  put32(s, 0);  // CRC
  return s;
}

TEST(ImageDecoding, APngDecodesToItsPixelsFromTheTopRow) {
  // The alpha values 128 and 0 matter: the colours beside them must come back unchanged, neither
  // multiplied by alpha nor cleared.
  const std::vector<std::uint8_t> pixels = {255, 0, 0,   255, 0,  255, 0,  128,  // top row
                                            0,   0, 255, 255, 10, 20,  30, 0};
  Image img;
  std::string error;
  ASSERT_TRUE(decodeImage(pngOf(2, 2, pixels), img, &error)) << error;
  EXPECT_EQ(img.width, 2);
  EXPECT_EQ(img.height, 2);
  EXPECT_EQ(img.rgba, pixels);
}

TEST(ImageDecoding, GreyPicturesComeOutAsRgba) {
  std::string out;
  // One byte per pixel; each is repeated for red, green and blue with alpha 255, so 64 becomes 64,
  // 64, 64, 255.
  const std::uint8_t grey[4] = {0, 64, 128, 255};
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
      },
      &out, 4, 1, 1, grey, 4);
  Image img;
  ASSERT_TRUE(decodeImage(out, img, nullptr));
  EXPECT_EQ(img.rgba, (std::vector<std::uint8_t>{0, 0, 0, 255, 64, 64, 64, 255, 128, 128, 128, 255,
                                                 255, 255, 255, 255}));
}

struct BadImage {
  const char* name;
  std::string bytes;
  // A fragment searched for anywhere in the message, so a case need not give the whole text.
  const char* expected;
};

class BadImages : public ::testing::TestWithParam<BadImage> {};

TEST_P(BadImages, AreRefusedWithTheReason) {
  Image img;
  std::string error;
  EXPECT_FALSE(decodeImage(GetParam().bytes, img, &error));
  EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
  EXPECT_TRUE(img.rgba.empty());
}

// Sixteen bytes of 200 make 2 x 2 pixels. Its first 8 bytes are the PNG signature, so even the
// shortest cut counts as a PNG and fails in decoding instead.
const std::string kGood = pngOf(2, 2, std::vector<std::uint8_t>(16, 200));

// 16384 x 16384 in RGBA would take 1 GiB, and the file holds no picture data, so the sizes in the
// message can come only from the header. The 4097 x 1 case has few pixels and shows that the limit
// is on each side, not on the area.
INSTANTIATE_TEST_SUITE_P(
    Table, BadImages,
    ::testing::Values(BadImage{"Empty", "", "is empty"},
                      BadImage{"Text", "hello, this is no picture", "is not a PNG or JPEG"},
                      BadImage{"Gif", "GIF89a\x01\x00\x01\x00", "is not a PNG or JPEG"},
                      BadImage{"TruncatedPng", kGood.substr(0, kGood.size() / 2),
                               "cannot be decoded"},
                      BadImage{"SignatureOnly", kGood.substr(0, 8), "cannot be decoded"},
                      BadImage{"Huge16k", pngHeaderOnly(16384, 16384),
                               "16384 x 16384 pixels; a texture may be at most 4096"},
                      BadImage{"OneSideTooLong", pngHeaderOnly(4097, 1), "4097 x 1 pixels"},
                      BadImage{"TruncatedJpeg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10),
                               "cannot be decoded"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
