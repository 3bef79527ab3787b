/*
 * Paints every surface and GUI picture with shapes, lines and noise, using fixed seeds so that the
 * result doesn't vary. Each painter starts from a filled or transparent Canvas and works from back
 * to front, so the order of calls decides what stays visible. Two functions at the end collect the
 * results under names: the surfaces feed the models, which look them up by those names, and the
 * GUI set is written out as files. The humanoid atlas also has to agree with the texture regions
 * in models.cpp.
 */
#include "pictures.h"

#include <cmath>

namespace tools {

namespace {

// Fully transparent, the starting point for pictures that must show what lies behind them outside
// their shape.
constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kBlack{0, 0, 0, 1};
constexpr Rgba kWhite{1, 1, 1, 1};

// Colours are given as 0 to 255 and stored as 0 to 1, so 150 becomes 0.588. Alpha is already 0 to
// 1 and is passed through unscaled.
Rgba rgb(int r, int g, int b, float a = 1) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
          static_cast<float>(b) / 255.0f, a};
}

// ---- surfaces ------------------------------------------------------------------------------

Canvas woodCrate() {
  Canvas c(256, 256, rgb(150, 104, 58));
  // Planks across, each a shade of its own, with grain along them.
  for (int p = 0; p < 4; ++p) {
    // The planks start at 24, 76, 128 and 180 and are 50 high, leaving 2 pixels for the dark gap.
    // The last one ends at 230, just inside the frame, which begins at 232.
    const float y0 = 24 + p * 52.0f;
    // The brightness goes 0.90, 0.96, 1.02 and back to 0.90, so neighbouring planks always differ.
    const Rgba plank = shade(rgb(164, 114, 64), 0.9f + 0.06f * static_cast<float>(p % 3));
    c.rect(24, y0, 232, y0 + 50, plank);
    c.line(24, y0 + 50.5f, 232, y0 + 50.5f, 2, rgb(74, 48, 24));
  }
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      // Noise sampled slowly along x and quickly along y comes out as long streaks, which follow
      // the planks. This runs before the frame is drawn, so the frame stays free of it.
      const float g = valueNoise(static_cast<float>(x) * 0.15f, static_cast<float>(y) * 2.0f, 6, 7);
      Rgba& px = c.at(x, y);
      px = shade(px, 0.88f + 0.2f * g);
    }
  // The frame and the brace, darker and nailed.
  c.frame(0, 0, 256, 256, 24, rgb(110, 72, 36));
  // Drawn after the frame so that its ends lie on top. The nails come later still, at 12 pixels
  // from the edges, the middle of the 24 pixel frame.
  c.line(30, 226, 226, 30, 26, rgb(126, 84, 42));
  for (float x : {12.0f, 244.0f})
    for (float y : {12.0f, 244.0f}) c.disc(x, y, 4, rgb(60, 60, 64));
  c.grain(24, 0.25f, 11);
  return c;
}

Canvas concreteWall() {
  Canvas c(256, 256, rgb(150, 146, 138));
  c.grain(40, 0.35f, 21);
  // Blocks in running bond: two rows of two, the second row shifted by half a block.
  const Rgba mortar = rgb(104, 100, 94);
  // The joints make blocks of 128 by 64 pixels, and odd rows are shifted by 64.
  for (int row = 0; row < 4; ++row) {
    const float y = static_cast<float>(row) * 64;
    c.line(0, y, 256, y, 4, mortar);
    const float shift = row % 2 ? 64 : 0;
    // Three joints per row: an even row has them at 0, 128 and 256, so both picture edges carry
    // one. An odd row has them at 64, 192 and 320, the last of which is outside the picture.
    for (int k = 0; k < 3; ++k) {
      const float x = shift + static_cast<float>(k) * 128;
      c.line(x, y, x, y + 64, 4, mortar);
    }
  }
  c.grain(6, 0.12f, 23);
  return c;
}

Canvas floorTiles() {
  Canvas c(256, 256, rgb(92, 94, 90));
  for (int ty = 0; ty < 4; ++ty)
    for (int tx = 0; tx < 4; ++tx) {
      // The noise is sampled once per tile, at the tile's column and row, so each tile gets a
      // single shade of its own.
      const float f =
          0.92f + 0.1f * valueNoise(static_cast<float>(tx), static_cast<float>(ty), 1, 31);
      // A tile fills 60 of its 64 pixels. The 2 pixels left on each side join with the neighbour's
      // to a gap of 4, also across the edge when copies of the picture lie side by side.
      c.rect(tx * 64.0f + 2, ty * 64.0f + 2, tx * 64.0f + 62, ty * 64.0f + 62,
             shade(rgb(140, 138, 128), f), 3);
    }
  c.grain(20, 0.3f, 33);
  c.grain(4, 0.1f, 35);
  return c;
}

Canvas doorPanel() {
  Canvas c(256, 256, rgb(92, 70, 52));
  // Comes before the panels, so only the wood around them is grained.
  c.grain(30, 0.2f, 41);
  const Rgba inset = rgb(74, 56, 42), edge = rgb(120, 94, 70);
  // Two raised panels, at 24 to 120 and 140 to 236, each a light rectangle with a darker one 8
  // pixels inside it, which leaves the edge showing. The knob sits at 128, between them.
  for (float y : {24.0f, 140.0f}) {
    c.rect(40, y, 216, y + 96, edge, 4);
    c.rect(48, y + 8, 208, y + 88, inset, 3);
  }
  c.disc(196, 128, 9, rgb(200, 170, 80));
  c.disc(196, 128, 5, rgb(150, 120, 50));
  c.frame(0, 0, 256, 256, 10, rgb(60, 46, 34));
  return c;
}

// Uses both `seed` and seed + 1, so callers should keep their seeds at least two apart, as 45 and
// 47 are.
Canvas paintedMetal(Rgba paint, std::uint32_t seed) {
  Canvas c(256, 256, paint);
  c.grain(50, 0.18f, seed);
  const Rgba seam = shade(paint, 0.55f);
  // The seams split the picture into four panels, and the rivets sit 10 pixels in from the panel
  // edges: 10 and 118 for the first, 138 and 246 for the second.
  for (float x : {0.0f, 128.0f}) c.line(x, 0, x, 256, 3, seam);
  for (float y : {0.0f, 128.0f}) c.line(0, y, 256, y, 3, seam);
  for (float x : {10.0f, 118.0f, 138.0f, 246.0f})
    for (float y : {10.0f, 118.0f, 138.0f, 246.0f}) c.disc(x, y, 3, shade(paint, 0.7f));
  c.grain(5, 0.08f, seed + 1);
  return c;
}

Canvas ammoBox() {
  Canvas c(256, 256, rgb(78, 92, 52));
  c.grain(40, 0.2f, 51);
  c.rect(0, 100, 256, 156, rgb(206, 170, 46));
  // A cartridge stencil on the band.
  for (int k = 0; k < 5; ++k) {
    // The centres are 48, 88, 128, 168 and 208, even about the middle of the picture. The disc
    // rounds off the top of each case, reaching up to 104, still within the band that starts at
    // 100.
    const float x = 48 + k * 40.0f;
    c.rect(x - 6, 108, x + 6, 140, rgb(60, 52, 20), 2);
    c.disc(x, 110, 6, rgb(60, 52, 20));
  }
  c.frame(0, 0, 256, 256, 8, rgb(52, 62, 34));
  return c;
}

Canvas fuseBody() {
  Canvas c(128, 128, rgb(190, 40, 36));
  // Stripes at 20 to 30, 56 to 66 and 92 to 102. They run the full width, so they become closed
  // rings when fuseModel wraps the picture around the body.
  for (int k = 0; k < 3; ++k) c.rect(0, 20 + k * 36.0f, 128, 30 + k * 36.0f, rgb(236, 220, 200));
  c.grain(16, 0.15f, 61);
  return c;
}

// The humanoid's atlas: each body part's faces map onto one of these regions.
Canvas humanoidAtlas() {
  // The rectangles are the UvRect regions of models.cpp times 256: kJacket, 0 to 0.5 by 0 to 0.25,
  // is 128 by 64 pixels here. Moving a region means changing both places.
  Canvas c(256, 256, rgb(90, 90, 90));
  const Rgba jacket = rgb(88, 98, 74), trousers = rgb(60, 64, 58), skin = rgb(214, 168, 130),
             boots = rgb(44, 36, 30), vest = rgb(58, 66, 52), helmet = rgb(70, 80, 62);
  c.rect(0, 0, 128, 64, jacket);      // jacket
  c.rect(128, 0, 256, 64, trousers);  // trousers
  c.rect(0, 64, 64, 128, skin);       // skin
  c.rect(64, 64, 128, 128, skin);     // face
  c.rect(128, 64, 192, 128, boots);   // boots
  c.rect(192, 64, 256, 128, boots);   // gloves
  c.rect(0, 128, 128, 192, helmet);   // helmet
  c.rect(128, 128, 256, 192, vest);   // vest
  c.rect(0, 192, 256, 256, jacket);
  // The face: brows, eyes and a mouth on the front of the head.
  c.rect(74, 84, 88, 87, rgb(70, 50, 40));
  // The features mirror each other about x = 96, the middle of the face region, so they sit
  // centred on the head.
  c.rect(104, 84, 118, 87, rgb(70, 50, 40));
  c.disc(81, 93, 3.2f, rgb(30, 30, 34));
  c.disc(111, 93, 3.2f, rgb(30, 30, 34));
  c.rect(88, 112, 104, 115, rgb(140, 80, 70));
  // Pockets and straps on the jacket and vest.
  c.rect(16, 20, 48, 44, shade(jacket, 0.8f), 2);
  // Every side of every jacket box shows this same region, so the pockets appear on the arms and
  // the back as well as the front.
  c.rect(80, 20, 112, 44, shade(jacket, 0.8f), 2);
  c.rect(150, 140, 234, 150, shade(vest, 0.7f));
  c.rect(150, 166, 234, 176, shade(vest, 0.7f));
  c.grain(12, 0.18f, 71);
  return c;
}

// ---- the GUI's pictures ----------------------------------------------------------------------

// Drawn over a locked level's button (four times as wide as high): a padlock on a dark plate.
Canvas lockPicture() {
  Canvas c(256, 64, kClear);
  c.rect(2, 2, 254, 62, rgb(30, 34, 44, 0.94f), 10);
  c.frame(2, 2, 254, 62, 2.5f, rgb(120, 130, 150, 0.9f), 10);
  // The shackle is a full ring drawn before the body of the lock, which then covers its lower half
  // and leaves only the arch.
  c.ring(128, 24, 10, 5, rgb(190, 196, 206));
  c.rect(110, 25, 146, 54, rgb(226, 176, 60), 5);
  c.rect(110, 25, 146, 30, rgb(246, 206, 96), 3);
  c.disc(128, 37, 4, rgb(70, 50, 20));
  c.rect(126.5f, 38, 129.5f, 48, rgb(70, 50, 20), 1);
  // Chains either side, so that the plate reads as shut at a glance.
  for (int k = 0; k < 5; ++k) {
    // The two chains mirror each other about the middle at 128: the left one runs from 22 to 86
    // and the right one from 170 to 234.
    c.ring(22 + k * 16.0f, 32, 6, 2.5f, rgb(150, 156, 166));
    c.ring(170 + k * 16.0f, 32, 6, 2.5f, rgb(150, 156, 166));
  }
  return c;
}

// A landscape scene for slides and the story picture: sky, sun, hills, and what stands there.
enum class Scene { Story, Forest, Castle, CastleNight, Crypt, CryptDeep, CryptGate, Dawn, Dusk };

// Draws around the centre x with its foot at `ground`. All sizes are multiplied by s; at s = 1 the
// walls are 120 wide and the tower roofs reach 136 high. The gate comes last because it has to
// cover the wall.
void castle(Canvas& c, float x, float ground, float s, const Rgba& stone) {
  c.rect(x - 60 * s, ground - 70 * s, x + 60 * s, ground, stone);
  // The left edges of the two towers relative to the centre. Each is 20 wide, so they end flush
  // with the wall at -60 and 60, while the roofs stick out by 4 on both sides.
  for (float t : {-60.0f, 40.0f}) {
    c.rect(x + t * s, ground - 110 * s, x + (t + 20) * s, ground, stone);
    c.triangle(x + (t - 4) * s, ground - 110 * s, x + (t + 24) * s, ground - 110 * s,
               x + (t + 10) * s, ground - 136 * s, shade(stone, 0.7f));
  }
  for (int k = 0; k < 6; ++k)
    c.rect(x - 56 * s + k * 20 * s, ground - 80 * s, x - 46 * s + k * 20 * s, ground - 70 * s,
           stone);
  c.rect(x - 14 * s, ground - 40 * s, x + 14 * s, ground, rgb(30, 24, 20), 12 * s);
}

// h is the full height from the ground to the tip. The trunk reaches 0.3 h and the leaves start at
// 0.25 h, so the overlap hides its upper end.
void tree(Canvas& c, float x, float ground, float h, const Rgba& leaves) {
  c.rect(x - h * 0.04f, ground - h * 0.3f, x + h * 0.04f, ground, rgb(70, 50, 34));
  c.triangle(x - h * 0.22f, ground - h * 0.25f, x + h * 0.22f, ground - h * 0.25f, x,
             ground - h * 0.75f, leaves);
  c.triangle(x - h * 0.17f, ground - h * 0.5f, x + h * 0.17f, ground - h * 0.5f, x, ground - h,
             shade(leaves, 1.1f));
}

// Painted from far to near: sky, stars or sun, hills, then what stands on the ground, and a light
// grain over all of it. Sizes are fractions of the width and height, so one scene works at
// different picture sizes.
Canvas scenePicture(Scene s, int width, int height) {
  Canvas c(width, height, kBlack);
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  const bool night = s == Scene::CastleNight || s == Scene::Crypt || s == Scene::CryptDeep ||
                     s == Scene::CryptGate;
  const Rgba top =
      night ? rgb(14, 18, 40) : (s == Scene::Dusk ? rgb(70, 40, 90) : rgb(70, 120, 200));
  const Rgba low =
      night ? rgb(40, 44, 70)
            : (s == Scene::Dawn || s == Scene::Dusk ? rgb(250, 170, 90) : rgb(190, 214, 236));
  c.verticalGradient(0, h * 0.7f, top, low);
  if (night) {
    // The noise serves as a fixed source of scattered positions. Two different seeds keep x and y
    // from following each other.
    for (int k = 0; k < 40; ++k) {
      const float x = valueNoise(static_cast<float>(k) * 7.3f, 1, 1, 81) * w;
      const float y = valueNoise(static_cast<float>(k) * 3.1f, 5, 1, 83) * h * 0.5f;
      c.disc(x, y, 1.2f, rgb(230, 230, 250));
    }
    c.disc(w * 0.8f, h * 0.2f, h * 0.07f, rgb(236, 236, 220));
  } else {
    // At dawn and dusk the sun hangs low, at 0.55 of the height, where the hills drawn next can
    // cover its lower part.
    c.disc(w * 0.78f, h * (s == Scene::Dawn || s == Scene::Dusk ? 0.55f : 0.22f), h * 0.09f,
           rgb(255, 236, 170));
  }
  // Two rows of hills.
  const Rgba far = night ? rgb(30, 36, 50) : rgb(96, 130, 110);
  const Rgba near = night ? rgb(20, 26, 30) : rgb(70, 110, 60);
  // For each column the noise gives the height of both hill lines, and everything below them is
  // filled. The near row is blended after the far one, so it covers it.
  for (int x = 0; x < width; ++x) {
    const float fx = static_cast<float>(x);
    const float y1 = h * 0.62f - h * 0.1f * fractalNoise(fx, 0, w * 0.3f, 91);
    const float y2 = h * 0.75f - h * 0.08f * fractalNoise(fx, 0, w * 0.2f, 93);
    for (int y = 0; y < height; ++y) {
      // Measured at the pixel's centre, so the edge can be softened. With a hill line at 100.2,
      // row 100 has its centre at 100.5 and is covered by 0.3, and row 101 is covered fully.
      const float fy = static_cast<float>(y) + 0.5f;
      if (fy > y1) c.blend(x, y, far, std::min(1.0f, fy - y1));
      if (fy > y2) c.blend(x, y, near, std::min(1.0f, fy - y2));
    }
  }
  const float ground = h * 0.78f;
  switch (s) {
    case Scene::Forest:
    case Scene::Story:
      // Nine trees from 0.06 to 0.94 of the width, with three heights in turn. Every second one
      // stands a little lower in the picture, which makes it look nearer.
      for (int k = 0; k < 9; ++k)
        tree(c, w * (0.06f + 0.11f * static_cast<float>(k)), ground + (k % 2) * h * 0.06f,
             h * (0.32f + 0.08f * static_cast<float>(k % 3)), rgb(40, 96, 48));
      // Comes after the trees, so the castle stands in front of them. Its scale follows the
      // picture height: 216 pixels give 0.72.
      if (s == Scene::Story) castle(c, w * 0.5f, ground - h * 0.1f, h / 300, rgb(120, 116, 110));
      break;
    case Scene::Castle:
    case Scene::CastleNight:
    case Scene::Dawn:
    case Scene::Dusk:
      castle(c, w * 0.45f, ground, h / 260, night ? rgb(60, 60, 72) : rgb(132, 126, 118));
      break;
    case Scene::Crypt:
    case Scene::CryptDeep:
    case Scene::CryptGate: {
      // An arch of stone with darkness inside.
      const float cx = w * (s == Scene::CryptDeep ? 0.35f : 0.5f);
      c.rect(cx - h * 0.3f, ground - h * 0.45f, cx + h * 0.3f, ground, rgb(80, 78, 76));
      // The corner radius of 0.18 h is half the opening's width, so the top becomes a half circle.
      c.rect(cx - h * 0.18f, ground - h * 0.32f, cx + h * 0.18f, ground, rgb(10, 10, 14),
             h * 0.18f);
      // The bars have to follow the dark opening or it would cover them. Seven of them reach 0.15
      // h to either side, inside the opening's 0.18 h.
      if (s == Scene::CryptGate)
        for (int k = -3; k <= 3; ++k)
          c.line(cx + static_cast<float>(k) * h * 0.05f, ground - h * 0.3f,
                 cx + static_cast<float>(k) * h * 0.05f, ground, 3, rgb(90, 90, 96));
      for (int k = 0; k < 5; ++k)
        c.rect(cx - h * 0.5f + k * h * 0.25f, ground - h * 0.05f, cx - h * 0.42f + k * h * 0.25f,
               ground + h * 0.02f, rgb(110, 108, 100), 2);
      break;
    }
  }
  c.grain(3, 0.06f, 97);
  return c;
}

// A page of the controls: a phone held sideways with the stick and buttons, and what each
// does shown by arrows and symbols.
Canvas controlsPage(int page) {
  // Page 1 shows moving and looking; any other number gives the page with the buttons. The phone,
  // its screen and the strip of ground are common to both.
  Canvas c(512, 288, rgb(24, 28, 36));
  c.rect(36, 34, 476, 254, rgb(60, 66, 80), 26);
  c.rect(56, 50, 456, 238, rgb(120, 170, 210), 8);
  c.rect(56, 170, 456, 238, rgb(96, 130, 84), 0);
  const Rgba ui = rgb(250, 250, 250, 0.85f), accent = rgb(250, 200, 60);
  if (page == 1) {
    // Move with the stick, look by dragging the view.
    c.ring(120, 192, 30, 5, ui);
    c.disc(132, 184, 14, ui);
    // The four quarter turns in radians. Each arrowhead sits 46 pixels from the stick's centre,
    // with its tip 8 further out and its other corners 2.2 radians to either side, so it points
    // away from the stick.
    for (float a : {0.0f, 1.5708f, 3.1416f, 4.7124f}) {
      const float x = 120 + 46 * std::cos(a), y = 192 + 46 * std::sin(a);
      c.triangle(x + 8 * std::cos(a), y + 8 * std::sin(a), x + 7 * std::cos(a + 2.2f),
                 y + 7 * std::sin(a + 2.2f), x + 7 * std::cos(a - 2.2f), y + 7 * std::sin(a - 2.2f),
                 accent);
    }
    c.line(220, 120, 320, 120, 6, accent);
    c.triangle(330, 120, 314, 110, 314, 130, accent);
    c.triangle(210, 120, 226, 110, 226, 130, accent);
    c.disc(270, 120, 12, ui);
  } else {
    // Fire and Use under the right thumb, a target in the middle.
    c.disc(404, 176, 30, rgb(220, 80, 70, 0.9f));
    c.disc(350, 206, 22, rgb(80, 150, 220, 0.9f));
    c.ring(256, 130, 16, 3, ui);
    c.line(256, 104, 256, 118, 3, ui);
    c.line(256, 142, 256, 156, 3, ui);
    c.line(230, 130, 244, 130, 3, ui);
    c.line(268, 130, 282, 130, 3, ui);
    c.disc(404, 176, 8, ui);
    c.rect(344, 200, 356, 212, ui, 2);
  }
  return c;
}

Canvas buttonPicture() {
  Canvas c(256, 64, kClear);
  for (int y = 0; y < 64; ++y) {
    // Dividing by 63, the last row, makes the gradient end exactly on the second colour.
    const float t = static_cast<float>(y) / 63.0f;
    const Rgba row = mix(rgb(96, 132, 190), rgb(40, 62, 110), t);
    for (int x = 0; x < 256; ++x) c.at(x, y) = row;
  }
  Canvas out(256, 64, kClear);
  // The white rounded shape is there for its alpha only. The loop below keeps that alpha and takes
  // the colour from the gradient, which gives the gradient soft, rounded corners.
  out.rect(2, 2, 254, 62, kWhite, 14);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 256; ++x) {
      Rgba& p = out.at(x, y);
      const Rgba g = c.at(x, y);
      p = {g.r, g.g, g.b, p.a};
    }
  // Must follow the loop, which would otherwise replace the border's colour with the gradient.
  out.frame(2, 2, 254, 62, 3, rgb(200, 220, 250, 0.9f), 14);
  return out;
}

Canvas panelPicture() {
  Canvas c(256, 256, kClear);
  // Slightly transparent, so a screen behind the panel still shows through faintly.
  c.rect(4, 4, 252, 252, rgb(18, 22, 32, 0.86f), 18);
  c.frame(4, 4, 252, 252, 4, rgb(140, 160, 200, 0.8f), 18);
  c.frame(14, 14, 242, 242, 1.5f, rgb(140, 160, 200, 0.35f), 12);
  return c;
}

Canvas handIcon() {
  Canvas c(128, 128, kClear);
  const Rgba skin = rgb(250, 214, 170), line = rgb(120, 80, 50);
  // Each part is drawn twice, dark first and then smaller in the skin colour, so a rim of the dark
  // shape is left as the outline.
  c.rect(38, 58, 96, 118, line, 20);
  c.rect(41, 61, 93, 115, skin, 18);
  // For each finger, the middle in x and the top in y. The skin runs down to 78, well below the
  // palm's upper edge at 58, which hides the outline there and joins finger and palm.
  const float fingers[4][2] = {{44, 22}, {58, 12}, {72, 14}, {86, 24}};
  for (const auto& f : fingers) {
    c.rect(f[0] - 7, f[1] - 3, f[0] + 7, 78, line, 7);
    c.rect(f[0] - 5, f[1] - 1, f[0] + 5, 78, skin, 5);
  }
  c.line(30, 64, 46, 88, 14, line);
  c.line(31, 65, 46, 88, 10, skin);
  return c;
}

Canvas keyIcon() {
  Canvas c(128, 128, kClear);
  const Rgba gold = rgb(236, 190, 60), dark = rgb(150, 110, 30);
  c.ring(40, 64, 20, 12, gold);
  // The same radius as the gold ring but much thinner, so it reads as a line engraved along its
  // middle.
  c.ring(40, 64, 20, 2, dark);
  c.rect(58, 58, 116, 70, gold, 3);
  c.rect(96, 70, 104, 86, gold, 2);
  c.rect(108, 70, 116, 82, gold, 2);
  return c;
}

Canvas loadingPicture() {
  Canvas c(256, 144, kBlack);
  c.verticalGradient(0, 144, rgb(20, 24, 36), rgb(6, 8, 12));
  c.rect(48, 96, 208, 106, rgb(60, 70, 90), 5);
  // The bar is part of a still picture: it is filled from 48 to 150 of 48 to 208, about 64
  // percent, whatever the real progress.
  c.rect(48, 96, 150, 106, rgb(120, 170, 240), 5);
  for (int k = 0; k < 8; ++k) {
    // Steps of about an eighth of a turn. The dots grow from 4 to 6.8 pixels and their alpha from
    // 0.3 to 0.86, which suggests turning without any animation.
    const float a = static_cast<float>(k) * 0.785f;
    c.disc(128 + 22 * std::cos(a), 56 + 22 * std::sin(a), 4 + static_cast<float>(k) * 0.4f,
           rgb(200, 210, 230, 0.3f + 0.08f * static_cast<float>(k)));
  }
  return c;
}

// One flat colour, so the small size loses nothing when the picture is stretched.
Canvas fadePicture() { return Canvas(16, 16, kBlack); }

}  // namespace

// The names are the keys that sampleModels asks for, and main.cpp also picks two of them by name
// to write as separate files. A rename has to be made in all these places.
std::vector<Picture> surfacePictures() {
  return {
      {"crate_wood", woodCrate()},
      {"wall_concrete", concreteWall()},
      {"floor_tiles", floorTiles()},
      {"door_panel", doorPanel()},
      {"truck_paint", paintedMetal(rgb(170, 60, 40), 45)},
      {"metal_grey", paintedMetal(rgb(120, 124, 130), 47)},
      {"ammo_box", ammoBox()},
      {"fuse_body", fuseBody()},
      {"humanoid", humanoidAtlas()},
  };
}

// Each name becomes the name of a PNG file, so it must be unique or a later picture would
// overwrite an earlier one. The four fades are the same image under separate names.
std::vector<Picture> guiPictures() {
  return {
      {"lock", lockPicture()},
      {"story", scenePicture(Scene::Story, 512, 216)},
      {"loading", loadingPicture()},
      {"controls1", controlsPage(1)},
      {"controls2", controlsPage(2)},
      {"button", buttonPicture()},
      {"panel", panelPicture()},
      {"hand_icon", handIcon()},
      {"key_icon", keyIcon()},
      {"forest1", scenePicture(Scene::Forest, 512, 288)},
      {"castle1", scenePicture(Scene::Castle, 512, 288)},
      {"castle2", scenePicture(Scene::CastleNight, 512, 288)},
      {"crypt1", scenePicture(Scene::Crypt, 512, 288)},
      {"crypt2", scenePicture(Scene::CryptDeep, 512, 288)},
      {"crypt3", scenePicture(Scene::CryptGate, 512, 288)},
      {"finale1", scenePicture(Scene::Dawn, 512, 288)},
      {"finale2", scenePicture(Scene::Dusk, 512, 288)},
      {"castle_fade", fadePicture()},
      {"crypt_fade", fadePicture()},
      {"forest_fade", fadePicture()},
      {"flow_fade", fadePicture()},
  };
}

}  // namespace tools
