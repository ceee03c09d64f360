// Full-screen backdrops, tiles, the noise overlay, the film for drawMovie and the 8-bit
// sprites with magenta transparency.

#include <cmath>
#include <string>

#include "content/image_writers.h"
#include "content/show_textures.h"
#include "content/texture_gen.h"

namespace {

// Paints the show's flat pictures from noise, sines and distances, then encodes and registers
// them. Each painter turns pixel positions into coordinates, mostly through cellX, which samples
// at pixel centres so that a picture stays symmetric, and maps the result to colours; the sprite
// painters fill a picture and a separate alpha through their reference parameters.
// addPictureTextures runs the painters in order and reuses one picture and alpha pair, so each
// result must be encoded before the next painter replaces it.
float cellX(int x, int size) { return (x + 0.5f) / static_cast<float>(size); }

// A deep blue and violet nebula with stars.
Image nebula() {
  constexpr int size = 256;
  Ramp sky{5,
           {Colour{0.0f, 0.0f, 0.02f}, Colour{0.03f, 0.02f, 0.12f}, Colour{0.2f, 0.05f, 0.3f},
            Colour{0.5f, 0.2f, 0.5f}, Colour{0.9f, 0.7f, 0.8f}}};
  Image out(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = cellX(x, size), v = cellX(y, size);
      float cloud = fractalNoise(u * 4.0f, v * 4.0f, 4, 6, 11U);
      float veil = fractalNoise(u * 2.0f + 5.0f, v * 2.0f, 2, 4, 12U);
      // Cloud values up to 0.35 leave the darkest sky colour, and the veil thins or thickens the
      // rest: cloud 0.6 and veil 0.5 give 0.45 * 0.9 = 0.405.
      float t = clamp01((cloud - 0.35f) * 1.8f) * (0.4f + veil);
      Colour c = sky.at(t);
      float star = latticeValue(x, y, 13U);
      // The factor 250 stretches the narrow range above 0.996 to 0..1, so stars differ in
      // brightness instead of all being white.
      if (star > 0.996f) c = add(c, scale(Colour{0.9f, 0.9f, 1.0f}, (star - 0.996f) * 250.0f));
      out.at(x, y) = toRgb(c);
    }
  return out;
}

// A seamless 64 x 64 tile of bevelled panels with glowing seams.
Image techTile() {
  constexpr int size = 64;
  Image out(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int px = x % 32, py = y % 32;
      // Distance to the nearer of the left and upper sides; the next value is the same for the
      // right and lower sides. The bevel tests this one first, so a corner shared by both, such as
      // px 0, py 31, takes the bright side.
      int edge = px < py ? px : py;
      int far = (31 - px) < (31 - py) ? 31 - px : 31 - py;
      float bevel = edge < 2 ? 0.55f : (far < 2 ? 0.12f : 0.3f);
      float grain = fractalNoise(cellX(x, size) * 8.0f, cellX(y, size) * 8.0f, 8, 3, 21U);
      Colour c = scale(Colour{0.35f, 0.42f, 0.5f}, bevel + grain * 0.25f);
      bool seam = px == 0 || py == 0;
      if (seam) c = Colour{0.2f, 0.8f, 1.0f};
      if (px >= 14 && px <= 17 && py >= 14 && py <= 17)
        c = Colour{1.0f, 0.55f, 0.1f};  // rivet lamp
      out.at(x, y) = toRgb(c);
    }
  return out;
}

// Tileable fire-coloured turbulence for the waving layer.
Image plasmaField() {
  constexpr int size = 256;
  Ramp fire{5,
            {Colour{0.05f, 0.0f, 0.0f}, Colour{0.45f, 0.05f, 0.02f}, Colour{0.9f, 0.35f, 0.05f},
             Colour{1.0f, 0.75f, 0.2f}, Colour{1.0f, 1.0f, 0.8f}}};
  Image out(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = cellX(x, size), v = cellX(y, size);
      float n = fractalNoise(u * 4.0f, v * 4.0f, 4, 6, 31U);
      // Three whole turns over the height let the bands meet at the top and bottom edges; the
      // noise bends them on the way.
      float bands = sinTurns(v * 3.0f + n * 1.5f) * 0.5f + 0.5f;
      out.at(x, y) = toRgb(fire.at(n * 0.7f + bands * 0.35f));
    }
  return out;
}

// Film grain with dust and two scratches; grey, tiled and scrolled by drawNoise.
Image grain() {
  constexpr int size = 256;
  Image out(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float fine = latticeValue(x, y, 41U);
      float blotch = valueNoise(cellX(x, size) * 16.0f, cellX(y, size) * 16.0f, 16, 42U);
      float v = fine * fine * 0.55f + blotch * 0.15f;
      // Halving both coordinates makes 2 x 2 pixels share one value, so a speck is a small block.
      if (latticeValue(x / 2, y / 2, 43U) > 0.997f) v = 1.0f;  // dust
      if (x == 37 || x == 181) v += 0.35f * valueNoise(cellX(y, size) * 8.0f, 0.0f, 8, 44U);
      std::uint8_t g = toByte(v);
      out.at(x, y) = Rgb{g, g, g};
    }
  return out;
}

// One frame of a looping plasma tunnel: picture n of kFilmFirst..kFilmLast.
Image filmFrame(int n) {
  constexpr int size = 128;
  // Divided by the number of frames, not by the last index, so t stops one step short of 1. The
  // picture for t = 1 would equal the first one and make the loop stutter.
  float t = static_cast<float>(n - kFilmFirst) / static_cast<float>(kFilmLast - kFilmFirst + 1);
  Ramp palette{5,
               {Colour{0.0f, 0.05f, 0.1f}, Colour{0.0f, 0.4f, 0.5f}, Colour{0.9f, 0.9f, 0.6f},
                Colour{0.8f, 0.2f, 0.5f}, Colour{0.05f, 0.0f, 0.15f}}};
  Image out(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = cellX(x, size) * 2.0f - 1.0f, v = cellX(y, size) * 2.0f - 1.0f;
      float r = std::sqrt(u * u + v * v);
      float depth = 0.3f / (r + 0.08f);
      // Each sine moves by a whole number of turns as t runs from 0 to 1, which closes the loop; a
      // fractional factor of t would make it jump. The four sines span -4..4, which the next step
      // maps to 0..1.
      float s = sinTurns(u * 1.3f + t) + sinTurns(v * 1.1f - t) +
                sinTurns((u + v) * 0.9f + 2.0f * t) + sinTurns(depth * 2.0f - 2.0f * t);
      float value = s * 0.125f + 0.5f;
      float shade = clamp01(r * 1.6f);
      out.at(x, y) = toRgb(scale(palette.at(value), 0.3f + 0.7f * shade));
    }
  return out;
}

// A star sprite; variants differ in the number of points and their colour.
void starSprite(int variant, Image& picture, Grey& alpha) {
  constexpr int size = 64;
  picture = Image(size, size);
  alpha = Grey(size, size);
  const Colour tints[4] = {
      {1.0f, 0.9f, 0.5f}, {0.5f, 0.8f, 1.0f}, {1.0f, 0.5f, 0.8f}, {0.7f, 1.0f, 0.6f}};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = cellX(x, size) * 2.0f - 1.0f, v = cellX(y, size) * 2.0f - 1.0f;
      float r = std::sqrt(u * u + v * v);
      float au = u < 0.0f ? -u : u, av = v < 0.0f ? -v : v;
      float arms = au * av * (variant % 2 ? 14.0f : 40.0f);  // small near the axes: a cross
      // Zero on the diagonals, which gives variants 2 and 3 four more points. The huge value for
      // the others makes the minimum below pick the plain cross.
      float diagonal = variant >= 2 ? (au - av) * (au - av) * 30.0f : 1e9f;
      float shape = (arms < diagonal ? arms : diagonal) * 0.6f + r * 0.55f;
      float light = clamp01(1.0f - shape);
      Colour c = mix(tints[variant], Colour{1.0f, 1.0f, 1.0f}, clamp01(1.0f - r * 2.5f));
      picture.at(x, y) = toRgb(scale(c, 0.35f + 0.65f * light));
      alpha.at(x, y) = toByte(light);
    }
}

// A targeting ring with tick marks.
void ringSprite(Image& picture, Grey& alpha) {
  constexpr int size = 128;
  // The caller passes in the pair that the last star was drawn into. Both must be made anew,
  // because the loop skips the gaps of the ring and writes nothing there.
  picture = Image(size, size);
  alpha = Grey(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = cellX(x, size) * 2.0f - 1.0f, v = cellX(y, size) * 2.0f - 1.0f;
      float r = std::sqrt(u * u + v * v);
      bool ring = (r > 0.82f && r < 0.9f) || (r > 0.55f && r < 0.58f);
      bool ticks =
          r > 0.9f && r < 0.98f && ((u < 0.04f && u > -0.04f) || (v < 0.04f && v > -0.04f));
      if (!(ring || ticks)) continue;
      picture.at(x, y) =
          toRgb(mix(Colour{0.2f, 1.0f, 0.6f}, Colour{0.9f, 1.0f, 0.9f}, ticks ? 1.0f : 0.3f));
      alpha.at(x, y) = 255;
    }
}

// Copper bars for the waving layer: a 24-bit BMP with a BMP mask that cuts out the gaps.
void copperBars(Image& picture, Grey& mask) {
  constexpr int w = 64, h = 256;
  picture = Image(w, h);
  mask = Grey(w, h);
  const Colour bars[4] = {
      {1.0f, 0.3f, 0.1f}, {0.2f, 0.5f, 1.0f}, {1.0f, 0.9f, 0.2f}, {0.8f, 0.2f, 1.0f}};
  for (int y = 0; y < h; ++y) {
    // 256 rows in bars of 64 give indices 0 to 3, the size of the colour table; a taller picture
    // needs more colours.
    int band = y / 64;
    float p = (y % 64 + 0.5f) / 64.0f;  // across one bar
    float d = p * 2.0f - 1.0f;
    float shade = clamp01(1.0f - d * d);
    for (int x = 0; x < w; ++x) {
      Colour c =
          mix(scale(bars[band], shade), Colour{1.0f, 1.0f, 1.0f}, shade * shade * shade * 0.6f);
      picture.at(x, y) = toRgb(c);
      // Shade is 1 in the middle of a bar and 0 at its edges, so the bar is solid where d * d is
      // at most 0.5 and fades out towards the gap.
      mask.at(x, y) = toByte(smoothStep(0.1f, 0.5f, shade));
    }
  }
}

// Black with a transparent centre: darkens the screen's corners.
void vignette(Image& picture, Grey& mask) {
  constexpr int size = 256;
  picture = Image(size, size);
  mask = Grey(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = cellX(x, size) * 2.0f - 1.0f, v = cellX(y, size) * 2.0f - 1.0f;
      // Radius 1, the middle of a side, lies halfway between the limits and comes out half dark;
      // the corners at about 1.41 are almost solid.
      mask.at(x, y) = toByte(smoothStep(0.55f, 1.45f, std::sqrt(u * u + v * v)));
    }
}

}  // namespace

void addPictureTextures(ShowFiles& show) {
  addJpegTexture(show, "data\\back_nebula", nebula());
  show.preloadTexture("data\\back_nebula", false);
  show.add("data\\back_tile.bmp", encodeBmp24(techTile()));
  show.preloadTexture("data\\back_tile", true);
  addJpegTexture(show, "data\\back_plasma", plasmaField());
  show.preloadTexture("data\\back_plasma", true);
  addJpegTexture(show, "data\\noise", grain(), 80);
  show.preloadTexture("data\\noise", true);
  for (int n = kFilmFirst; n <= kFilmLast; ++n)
    addJpegTexture(show, "data\\film" + std::to_string(n), filmFrame(n));

  Image picture;
  Grey alpha;
  for (int v = 0; v < 4; ++v) {
    starSprite(v, picture, alpha);
    std::string name = "data\\star" + std::to_string(v + 1);
    show.add(name + ".bmp", encodeBmp8(picture, alpha));
    show.preloadTexture(name, false);  // listed in order: consecutive handles for the variants
  }
  ringSprite(picture, alpha);
  show.add("data\\ring.bmp", encodeBmp8(picture, alpha));
  show.preloadTexture("data\\ring", false);

  copperBars(picture, alpha);
  show.add("data\\bars.bmp", encodeBmp24(picture));
  show.add("data\\bars_mask.bmp", encodeBmp24(greyToImage(alpha)));
  show.preloadTexture("data\\bars", true);
  vignette(picture, alpha);
  addJpegTexture(show, "data\\vignette", picture, alpha);
  show.preloadTexture("data\\vignette", false);
}
