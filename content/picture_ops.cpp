// Whole-picture operations (see picture_ops.h). Integer arithmetic where it is simple,
// IEEE floats otherwise; nothing from the maths library.

#include "content/picture_ops.h"

#include "content/texture_gen.h"

namespace {

// Reworks whole pictures pixel by pixel and returns a new picture, leaving the input untouched.
// Grey coverage passes through the blur and the erosion-based outline, and lightLettering stacks
// both with the letter fill into a coloured image; the functions after it distort, dim or sum
// pictures. Sums that can leave the byte range go through clampByte.
std::uint8_t clampByte(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Samples beyond the row count as black while the divisor stays at the full span, so brightness
// fades at the borders: with radius 1 a row of 255 starts with (0 + 255 + 255) / 3 = 170.
Grey blurRows(const Grey& in, int radius) {
  Grey out(in.width, in.height);
  int span = 2 * radius + 1;
  for (int y = 0; y < in.height; ++y)
    for (int x = 0; x < in.width; ++x) {
      int sum = 0;
      for (int k = -radius; k <= radius; ++k) {
        int xx = x + k;
        if (xx >= 0 && xx < in.width) sum += in.at(xx, y);
      }
      out.at(x, y) = static_cast<std::uint8_t>(sum / span);
    }
  return out;
}

Grey transpose(const Grey& in) {
  Grey out(in.height, in.width);
  for (int y = 0; y < in.height; ++y)
    for (int x = 0; x < in.width; ++x) out.at(y, x) = in.at(x, y);
  return out;
}

// Takes the minimum of a pixel and its four direct neighbours. Neighbours outside are skipped, so
// a shape that touches the border is not worn away from there.
Grey erode(const Grey& in) {
  Grey out(in.width, in.height);
  for (int y = 0; y < in.height; ++y)
    for (int x = 0; x < in.width; ++x) {
      std::uint8_t m = in.at(x, y);
      if (x > 0 && in.at(x - 1, y) < m) m = in.at(x - 1, y);
      if (x + 1 < in.width && in.at(x + 1, y) < m) m = in.at(x + 1, y);
      if (y > 0 && in.at(x, y - 1) < m) m = in.at(x, y - 1);
      if (y + 1 < in.height && in.at(x, y + 1) < m) m = in.at(x, y + 1);
      out.at(x, y) = m;
    }
  return out;
}

}  // namespace

Grey blur(const Grey& in, int radius, int passes) {
  Grey out = in;
  // Blurring rows, turning the picture and blurring rows again covers both axes; the second turn
  // restores the orientation.
  for (int p = 0; p < passes; ++p)
    out = transpose(blurRows(transpose(blurRows(out, radius)), radius));
  return out;
}

Grey outline(const Grey& in, int width) {
  Grey inner = in;
  for (int i = 0; i < width; ++i) inner = erode(inner);
  Grey out(in.width, in.height);
  // Erosion cannot raise a value, so the difference is never negative, and it is zero deep inside
  // a solid letter.
  for (std::size_t i = 0; i < in.values.size(); ++i)
    out.values[i] = clampByte(in.values[i] - inner.values[i]);
  return out;
}

Image lightLettering(const Grey& coverage, const LetterStyle& style) {
  // The halo widens with the picture: 64 rows give radius 5, and the + 1 keeps a radius of 1 below
  // 16 rows.
  Grey halo = blur(coverage, coverage.height / 16 + 1, 3);
  Grey rim = outline(coverage, 1);
  Image out(coverage.width, coverage.height);
  for (int y = 0; y < coverage.height; ++y) {
    Colour fill = mix(style.top, style.bottom,
                      static_cast<float>(y) / static_cast<float>(coverage.height - 1));
    for (int x = 0; x < coverage.width; ++x) {
      float c = coverage.at(x, y) / 255.0f, h = halo.at(x, y) / 255.0f, r = rim.at(x, y) / 255.0f;
      Colour p = scale(style.glow, h * style.glowStrength);
      // The fill covers the glow by coverage; the rim is added afterwards, so the fill cannot hide
      // it.
      p = mix(p, fill, c);
      p = add(p, scale(style.rim, r * 0.6f));
      out.at(x, y) = toRgb(p);
    }
  }
  return out;
}

Image shiftRows(const Image& in, int bands, int maxShift, std::uint32_t seed) {
  Image out(in.width, in.height);
  int bandHeight = in.height / bands;
  for (int y = 0; y < in.height; ++y) {
    int band = y / (bandHeight > 0 ? bandHeight : 1);
    float v = latticeValue(band, 0, seed);
    // Values under 0.45 leave the band in place, the rest spread over both directions. With
    // maxShift 10, 0.8 gives 12 - 10 = 2 pixels to the right.
    int shift = v < 0.45f ? 0 : static_cast<int>((v - 0.45f) / 0.55f * 2.0f * maxShift) - maxShift;
    for (int x = 0; x < in.width; ++x) {
      int sx = x - shift;
      out.at(x, y) = (sx >= 0 && sx < in.width) ? in.at(sx, y) : Rgb{0, 0, 0};
    }
  }
  return out;
}

Image splitChannels(const Image& in, int offset) {
  Image out(in.width, in.height);
  for (int y = 0; y < in.height; ++y)
    for (int x = 0; x < in.width; ++x) {
      int xr = x - offset, xb = x + offset;
      std::uint8_t r = (xr >= 0 && xr < in.width) ? in.at(xr, y).r : 0;
      std::uint8_t b = (xb >= 0 && xb < in.width) ? in.at(xb, y).b : 0;
      out.at(x, y) = Rgb{r, in.at(x, y).g, b};
    }
  return out;
}

Image scanLines(const Image& in, float dark) {
  Image out = in;
  // Fixed point in 256ths: dark 0.25 gives 192, and 200 becomes 200 * 192 >> 8 = 150.
  int keep = static_cast<int>((1.0f - dark) * 256.0f);
  for (int y = 1; y < in.height; y += 2)
    for (int x = 0; x < in.width; ++x) {
      Rgb& p = out.at(x, y);
      p = Rgb{static_cast<std::uint8_t>(p.r * keep >> 8),
              static_cast<std::uint8_t>(p.g * keep >> 8),
              static_cast<std::uint8_t>(p.b * keep >> 8)};
    }
  return out;
}

Grey biteNoise(const Grey& in, float threshold, float cells, std::uint32_t seed) {
  Grey out = in;
  for (int y = 0; y < in.height; ++y)
    for (int x = 0; x < in.width; ++x) {
      float n = fractalNoise(x * cells / in.width, y * cells / in.width, 1 << 20, 3, seed);
      float keep = smoothStep(threshold - 0.05f, threshold + 0.05f, n);
      out.at(x, y) = static_cast<std::uint8_t>(in.at(x, y) * keep);
    }
  return out;
}

// Both pictures need the same size, as pixels pair up by index; bright sums stop at 255.
Image addImages(const Image& a, const Image& b) {
  Image out(a.width, a.height);
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    out.pixels[i] =
        Rgb{clampByte(a.pixels[i].r + b.pixels[i].r), clampByte(a.pixels[i].g + b.pixels[i].g),
            clampByte(a.pixels[i].b + b.pixels[i].b)};
  return out;
}

Image scaleImage(const Image& in, float k) {
  Image out(in.width, in.height);
  int f = static_cast<int>(k * 256.0f);
  for (std::size_t i = 0; i < in.pixels.size(); ++i)
    out.pixels[i] = Rgb{clampByte(in.pixels[i].r * f >> 8), clampByte(in.pixels[i].g * f >> 8),
                        clampByte(in.pixels[i].b * f >> 8)};
  return out;
}
