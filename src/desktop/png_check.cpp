// missions-png-check FILE [--colours N] [--pixel X,Y:CONDITION]... [--any X,Y,W,H:CONDITION]...
// Exit 0 when the PNG decodes, shows at least N distinct colours (default 2, so that a black
// or blank window fails), every listed pixel meets its condition, and each listed box holds
// at least one pixel that meets its condition (a stroke or a text somewhere in it): comparisons
// joined by '&', each between a channel (r, g, b) or a number, optionally plus or minus a
// number, as in "r>230&g>230&b>230" (near white) or "b>r+40" (clearly blue).

#include <stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The channels of one picture pixel, each 0 to 255, widened from bytes to int so that an offset
// such as r+40 or r-40 can leave that range without wrapping.
struct Pixel {
  int r, g, b;
};

// A channel or a number, plus an offset.
std::optional<int> term(const std::string& s, const Pixel& p) {
  // i marks where the first operand ends, so both kinds of operand share the offset parsing below.
  // For "r+40" on a pixel with r = 10, value is 10, i is 1 and the result is 50.
  std::size_t i = 0;
  int value = 0;
  if (s.empty()) return std::nullopt;
  if (s[0] == 'r' || s[0] == 'g' || s[0] == 'b') {
    value = s[0] == 'r' ? p.r : (s[0] == 'g' ? p.g : p.b);
    i = 1;
  } else {
    char* end = nullptr;
    value = static_cast<int>(std::strtol(s.c_str(), &end, 10));
    // strtol leaves end at the start when it finds no digits, which is how an unknown letter is
    // told apart from a real 0.
    if (end == s.c_str()) return std::nullopt;
    i = static_cast<std::size_t>(end - s.c_str());
  }
  if (i == s.size()) return value;
  if (s[i] != '+' && s[i] != '-') return std::nullopt;
  char* end = nullptr;
  const long offset = std::strtol(s.c_str() + i + 1, &end, 10);
  // The offset needs at least one digit and must reach the end of the string, so "r+" and "r+40x"
  // are both unreadable rather than half read.
  if (end == s.c_str() + i + 1 || *end) return std::nullopt;
  return s[i] == '+' ? value + static_cast<int>(offset) : value - static_cast<int>(offset);
}

// True or false for a condition; nullopt when it cannot be read.
std::optional<bool> holds(const std::string& condition, const Pixel& p) {
  std::stringstream parts(condition);
  std::string part;
  bool all = true;
  while (std::getline(parts, part, '&')) {
    // Only the first operator splits the comparison. In "r>g>b" the right side becomes "g>b",
    // which term() refuses, so chained comparisons are reported as unreadable.
    const std::size_t op = part.find_first_of("<>");
    if (op == std::string::npos) return std::nullopt;
    const auto a = term(part.substr(0, op), p), b = term(part.substr(op + 1), p);
    if (!a || !b) return std::nullopt;
    // Comparisons are strict. The loop goes on after a false one so that a later part that cannot
    // be read still gives nullopt. With rgb(10, 20, 90), "b>r+40" compares 90 with 50 and holds.
    all = all && (part[op] == '<' ? *a < *b : *a > *b);
  }
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: missions-png-check FILE [--colours N] [--pixel X,Y:CONDITION]... "
                 "[--any X,Y,W,H:CONDITION]...\n";
    return 2;
  }
  long wanted = 2;
  std::vector<std::string> pixels, boxes;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    // An option given last, without its value, fails this test and is reported as an unexpected
    // argument.
    if ((a == "--colours" || a == "--pixel" || a == "--any") && i + 1 < argc) {
      if (a == "--colours")
        wanted = std::strtol(argv[++i], nullptr, 10);
      else if (a == "--pixel")
        pixels.emplace_back(argv[++i]);
      else
        boxes.emplace_back(argv[++i]);
      continue;
    }
    std::cerr << "missions-png-check: unexpected argument " << a << '\n';
    return 2;
  }
  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels makes every pixel 4 bytes whatever the file holds, and the offsets below
  // rely on that stride.
  unsigned char* data = stbi_load(argv[1], &w, &h, &channels, 4);
  if (!data) {
    std::cerr << argv[1] << ": " << stbi_failure_reason() << '\n';
    return 1;
  }
  std::set<std::uint32_t> colours;
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  // Counting stops once enough colours are seen, which keeps the set small on a rich picture and
  // is why the line printed below says "at least".
  for (std::size_t i = 0; i < count && static_cast<long>(colours.size()) < wanted; ++i) {
    const unsigned char* p = data + i * 4;
    // Packs red, green and blue into one key and leaves alpha out, so pixels differing only in
    // transparency count as one colour.
    colours.insert(std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2]);
  }
  bool ok = static_cast<long>(colours.size()) >= wanted;
  std::cout << argv[1] << ": " << w << "x" << h << ", " << (ok ? "at least " : "only ")
            << colours.size() << " colours\n";
  for (const std::string& pixelCheck : pixels) {
    int x = 0, y = 0, used = 0;
    // %n stores how many characters were read and is not counted in sscanf's result, so used stays
    // 0 when the colon is missing. For "10,20:r>5" it is 6, and the condition starts there.
    if (std::sscanf(pixelCheck.c_str(), "%d,%d:%n", &x, &y, &used) != 2 || used == 0 || x < 0 ||
        y < 0 || x >= w || y >= h) {
      std::cerr << "missions-png-check: --pixel expects X,Y:CONDITION inside the picture, found "
                << pixelCheck << '\n';
      stbi_image_free(data);
      return 2;
    }
    const unsigned char* p = data + (static_cast<std::size_t>(y) * w + x) * 4;
    const Pixel px{p[0], p[1], p[2]};
    const auto result = holds(pixelCheck.substr(static_cast<std::size_t>(used)), px);
    if (!result) {
      std::cerr << "missions-png-check: cannot read the condition in " << pixelCheck << '\n';
      stbi_image_free(data);
      return 2;
    }
    std::cout << "  (" << x << ", " << y << ") is rgb(" << px.r << ", " << px.g << ", " << px.b
              << "): " << pixelCheck.substr(static_cast<std::size_t>(used))
              << (*result ? " holds\n" : " does NOT hold\n");
    // A failed check only clears ok, so the remaining checks still run and print their results; an
    // unreadable one ends the run with 2.
    ok = ok && *result;
  }
  for (const std::string& boxCheck : boxes) {
    int x = 0, y = 0, bw = 0, bh = 0, used = 0;
    // The box must have a size and lie wholly inside: in a picture 100 wide, x = 90 allows a width
    // of 10 but not 11.
    if (std::sscanf(boxCheck.c_str(), "%d,%d,%d,%d:%n", &x, &y, &bw, &bh, &used) != 4 ||
        used == 0 || x < 0 || y < 0 || bw < 1 || bh < 1 || x + bw > w || y + bh > h) {
      std::cerr << "missions-png-check: --any expects X,Y,W,H:CONDITION inside the picture, found "
                << boxCheck << '\n';
      stbi_image_free(data);
      return 2;
    }
    const std::string condition = boxCheck.substr(static_cast<std::size_t>(used));
    int found = 0;
    for (int py = y; py < y + bh; ++py)
      for (int px = x; px < x + bw; ++px) {
        const unsigned char* p = data + (static_cast<std::size_t>(py) * w + px) * 4;
        const auto result = holds(condition, Pixel{p[0], p[1], p[2]});
        if (!result) {
          std::cerr << "missions-png-check: cannot read the condition in " << boxCheck << '\n';
          stbi_image_free(data);
          return 2;
        }
        // Every pixel of the box is tested even after a match, because the total is printed.
        found += *result;
      }
    std::cout << "  box (" << x << ", " << y << ", " << bw << ", " << bh << "): " << found
              << " pixel" << (found == 1 ? "" : "s") << " meet " << condition << '\n';
    ok = ok && found > 0;
  }
  stbi_image_free(data);
  // 1 means the picture failed a check or did not decode; 2 is kept for arguments that cannot be
  // used.
  return ok ? 0 : 1;
}
