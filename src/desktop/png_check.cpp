// missions-png-check FILE [MIN_COLOURS]: exit 0 when the PNG decodes and shows at least
// MIN_COLOURS (default 2) distinct colours, so that a black or blank window fails.

#include <stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <set>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: missions-png-check FILE [MIN_COLOURS]\n";
    return 2;
  }
  const long wanted = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 2;
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(argv[1], &w, &h, &channels, 4);
  if (!pixels) {
    std::cerr << argv[1] << ": " << stbi_failure_reason() << '\n';
    return 1;
  }
  std::set<std::uint32_t> colours;
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  for (std::size_t i = 0; i < count && static_cast<long>(colours.size()) < wanted; ++i) {
    const unsigned char* p = pixels + i * 4;
    colours.insert(std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2]);
  }
  stbi_image_free(pixels);
  std::cout << argv[1] << ": " << w << "x" << h << ", "
            << (static_cast<long>(colours.size()) >= wanted ? "at least " : "only ")
            << colours.size() << " colours\n";
  return static_cast<long>(colours.size()) >= wanted ? 0 : 1;
}
