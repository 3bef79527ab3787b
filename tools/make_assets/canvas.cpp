/*
 * Draws pictures into an array of float RGBA pixels and encodes them as PNG. Each outline method
 * describes its shape as a signed distance function and passes it with a bounding box to shape(),
 * which turns distances into coverage and has blend() composite each pixel. The fill, gradient and
 * grain methods write pixels directly instead. Call order matters: a later shape covers earlier
 * ones, and grain changes only what is already drawn. Colour channels may leave 0..1 along the
 * way, since png() clamps them.
 */
#include "canvas.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace tools {

namespace {

// Unsigned arithmetic wraps by definition, also for negative coordinates cast here. Changing any
// constant or shift changes every picture that uses noise.
std::uint32_t hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^
                    static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// Keeps 24 bits because a float holds every integer of that size exactly; dividing by 2^24 - 1
// makes both 0 and 1 reachable.
float unit(std::uint32_t h) { return static_cast<float>(h & 0xFFFFFF) / 16777215.0f; }

float smooth(float t) { return t * t * (3 - 2 * t); }

// A pixel centre half a pixel inside the edge gives 1, one on the edge 0.5, and one half a pixel
// outside 0.
float coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

}  // namespace

// Does not clamp t, so a value outside 0..1 extrapolates.
Rgba mix(const Rgba& a, const Rgba& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Rgba shade(const Rgba& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

float valueNoise(float x, float y, float cell, std::uint32_t seed) {
  const float fx = x / cell, fy = y / cell;
  // floor, not truncation, keeps the lattice even below zero: x = -1 with cell 4 gives -0.25, so
  // ix is -1 and the fraction 0.75.
  const auto ix = static_cast<std::int32_t>(std::floor(fx)),
             iy = static_cast<std::int32_t>(std::floor(fy));
  // The smoothed fractions have zero slope at both ends, which hides creases where cells meet.
  const float tx = smooth(fx - static_cast<float>(ix)), ty = smooth(fy - static_cast<float>(iy));
  const float a = unit(hash(ix, iy, seed)), b = unit(hash(ix + 1, iy, seed));
  const float c = unit(hash(ix, iy + 1, seed)), d = unit(hash(ix + 1, iy + 1, seed));
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Weights 1, 0.5, 0.25 and 0.125 add up to 1.875, and dividing by that sum keeps the result in [0,
// 1]. Each octave halves the cell and shifts the seed, so that the layers do not repeat one
// pattern.
float fractalNoise(float x, float y, float cell, std::uint32_t seed) {
  float sum = 0, weight = 0, w = 1;
  for (int o = 0; o < 4; ++o) {
    sum += w * valueNoise(x, y, cell, seed + static_cast<std::uint32_t>(o) * 101u);
    weight += w;
    w *= 0.5f;
    cell *= 0.5f;
  }
  return sum / weight;
}

Canvas::Canvas(int width, int height, Rgba fill)
    : w_(width), h_(height), px_(static_cast<std::size_t>(width * height), fill) {}

// Source-over compositing with straight alpha. Half coverage of an opaque colour on a transparent
// pixel keeps the colour and stores alpha 0.5; on an opaque pixel it mixes the two evenly. Pixels
// outside the canvas are ignored.
void Canvas::blend(int x, int y, const Rgba& c, float k) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || k <= 0) return;
  Rgba& d = at(x, y);
  const float a = std::clamp(c.a * k, 0.0f, 1.0f);
  const float out = a + d.a * (1 - a);
  // Both layers are fully transparent here, and the divisions below would be by zero.
  if (out <= 0) return;
  d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
  d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
  d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
  d.a = out;
}

void Canvas::fill(const Rgba& c) { std::fill(px_.begin(), px_.end(), c); }

// Replaces pixels, alpha included, across the full width. Rows above y0 take `top` and rows below
// y1 take `bottom`. With y0 = 0 and y1 = 4, row 0 is sampled at its centre and gets t = 0.125.
void Canvas::verticalGradient(float y0, float y1, const Rgba& top, const Rgba& bottom) {
  for (int y = 0; y < h_; ++y) {
    const float t = std::clamp((static_cast<float>(y) + 0.5f - y0) / (y1 - y0), 0.0f, 1.0f);
    for (int x = 0; x < w_; ++x) at(x, y) = mix(top, bottom, t);
  }
}

template <class Distance>
void Canvas::shape(float x0, float y0, float x1, float y1, const Rgba& c, Distance d) {
  // The extra pixel on each side leaves room for the soft edge. For a box wholly off the canvas
  // the clamped start passes the end, so the loops do nothing.
  const int ax = std::max(0, static_cast<int>(std::floor(x0)) - 1);
  const int ay = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  const int bx = std::min(w_ - 1, static_cast<int>(std::ceil(x1)) + 1);
  const int by = std::min(h_ - 1, static_cast<int>(std::ceil(y1)) + 1);
  for (int y = ay; y <= by; ++y)
    for (int x = ax; x <= bx; ++x)
      blend(x, y, c, coverage(d(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)));
}

void Canvas::rect(float x0, float y0, float x1, float y1, const Rgba& c, float radius) {
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
  shape(x0, y0, x1, y1, c, [&](float x, float y) {
    // Distance to a box shrunk by the radius, which is then subtracted again to round the corners.
    // For a 0..10 square with radius 2, the point (10, 10) has qx = qy = 2, so its distance is
    // 2.83 - 2 = 0.83 and it stays unpainted.
    const float qx = std::fabs(x - cx) - hx + radius, qy = std::fabs(y - cy) - hy + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
  });
}

void Canvas::frame(float x0, float y0, float x1, float y1, float t, const Rgba& c, float radius) {
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
  shape(x0, y0, x1, y1, c, [&](float x, float y) {
    const float qx = std::fabs(x - cx) - hx + radius, qy = std::fabs(y - cy) - hy + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    const float d = outside + std::min(std::max(qx, qy), 0.0f) - radius;
    // Turns the solid box into a band from d = -t to d = 0, so the border lies wholly inside the
    // rectangle.
    return std::fabs(d + t / 2) - t / 2;
  });
}

void Canvas::disc(float cx, float cy, float r, const Rgba& c) {
  shape(cx - r, cy - r, cx + r, cy + r, c,
        [&](float x, float y) { return std::hypot(x - cx, y - cy) - r; });
}

// The band is centred on r, reaching t / 2 to either side.
void Canvas::ring(float cx, float cy, float r, float t, const Rgba& c) {
  shape(cx - r - t, cy - r - t, cx + r + t, cy + r + t, c,
        [&](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - t / 2; });
}

void Canvas::line(float x0, float y0, float x1, float y1, float t, const Rgba& c) {
  // The lower limit on the squared length avoids a division by zero: a line whose ends coincide
  // becomes a dot of diameter t.
  const float dx = x1 - x0, dy = y1 - y0, len2 = std::max(dx * dx + dy * dy, 1e-6f);
  shape(std::min(x0, x1) - t, std::min(y0, y1) - t, std::max(x0, x1) + t, std::max(y0, y1) + t, c,
        [&](float x, float y) {
          // Projects the point onto the segment; clamping to the ends gives the line round caps.
          const float k = std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0f, 1.0f);
          return std::hypot(x - (x0 + dx * k), y - (y0 + dy * k)) - t / 2;
        });
}

void Canvas::triangle(float ax, float ay, float bx, float by, float cx, float cy, const Rgba& c) {
  const float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
  // The sign of the area tells the winding, and multiplying by it makes inside negative for
  // corners given in either order.
  const float s = area < 0 ? -1.0f : 1.0f;
  const auto edge = [s](float px, float py, float x0, float y0, float x1, float y1) {
    const float ex = x1 - x0, ey = y1 - y0, len = std::max(std::hypot(ex, ey), 1e-6f);
    return s * ((px - x0) * ey - (py - y0) * ex) / len;
  };
  shape(std::min({ax, bx, cx}), std::min({ay, by, cy}), std::max({ax, bx, cx}),
        std::max({ay, by, cy}), c, [&](float x, float y) {
          // A point is inside only if it is inside all three edges, so the largest distance
          // decides.
          return std::max(
              {edge(x, y, ax, ay, bx, by), edge(x, y, bx, by, cx, cy), edge(x, y, cx, cy, ax, ay)});
        });
}

void Canvas::grain(float cell, float amount, std::uint32_t seed) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      // With amount 0.2 the factor runs from 0.9 to 1.1, so average brightness stays roughly the
      // same.
      const float f =
          1 +
          amount * (fractalNoise(static_cast<float>(x), static_cast<float>(y), cell, seed) - 0.5f);
      Rgba& p = at(x, y);
      p = {p.r * f, p.g * f, p.b * f, p.a};
    }
}

std::vector<std::uint8_t> Canvas::png() const {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(px_.size() * 4);
  for (const Rgba& p : px_)
    for (float v : {p.r, p.g, p.b, p.a})
      bytes.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)));
  std::vector<std::uint8_t> out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        // Appends whatever the encoder hands over to the vector passed as context.
        auto* o = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* d = static_cast<const std::uint8_t*>(data);
        o->insert(o->end(), d, d + size);
      },
      &out, w_, h_, 4, bytes.data(), w_ * 4);
  return out;
}

}  // namespace tools
