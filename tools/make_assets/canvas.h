#pragma once
// A picture drawn in code: an RGBA canvas with the few shapes the project's textures and GUI
// pictures are made of (rectangles with round corners, discs, rings, thick lines, triangles,
// gradients and value noise), each edge smoothed over one pixel, and PNG output. Noise comes
// from an integer hash, so a picture is the same bytes on every run and machine.

#include <array>
#include <cstdint>
#include <vector>

namespace tools {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

Rgba mix(const Rgba& a, const Rgba& b, float t);
Rgba shade(const Rgba& c, float f);  // rgb times f, alpha kept

// Smooth noise in [0, 1] at (x, y) with features `cell` pixels wide.
float valueNoise(float x, float y, float cell, std::uint32_t seed);
// Four octaves of it.
float fractalNoise(float x, float y, float cell, std::uint32_t seed);

class Canvas {
 public:
  Canvas(int width, int height, Rgba fill = {0, 0, 0, 0});
  int width() const { return w_; }
  int height() const { return h_; }

  Rgba& at(int x, int y) { return px_[static_cast<std::size_t>(y * w_ + x)]; }
  // Paints `c` over the pixel with coverage `k` (0..1).
  void blend(int x, int y, const Rgba& c, float k);

  void fill(const Rgba& c);
  void verticalGradient(float y0, float y1, const Rgba& top, const Rgba& bottom);
  void rect(float x0, float y0, float x1, float y1, const Rgba& c, float radius = 0);
  void frame(float x0, float y0, float x1, float y1, float thickness, const Rgba& c,
             float radius = 0);
  void disc(float cx, float cy, float r, const Rgba& c);
  void ring(float cx, float cy, float r, float thickness, const Rgba& c);
  void line(float x0, float y0, float x1, float y1, float thickness, const Rgba& c);
  void triangle(float ax, float ay, float bx, float by, float cx, float cy, const Rgba& c);
  // Multiplies every pixel's rgb by 1 + amount * (noise - 0.5).
  void grain(float cell, float amount, std::uint32_t seed);

  std::vector<std::uint8_t> png() const;

 private:
  // Coverage of a shape given its signed distance (negative inside) at each pixel centre.
  template <class Distance>
  void shape(float x0, float y0, float x1, float y1, const Rgba& c, Distance d);

  int w_, h_;
  std::vector<Rgba> px_;
};

}  // namespace tools
