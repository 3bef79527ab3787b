// libFuzzer target: the picture decoder on arbitrary bytes. It must refuse with a reason or
// give exactly width x height x 4 bytes within the size limit.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/assets/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::assets::Image image;
  std::string error;
  if (platform::assets::decodeImage(data, size, image, &error)) {
    if (image.width < 1 || image.height < 1 || image.width > platform::assets::kMaxImageSide ||
        image.height > platform::assets::kMaxImageSide ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
      __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
