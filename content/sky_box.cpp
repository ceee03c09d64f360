#include "content/sky_box.h"

#include <cmath>

#include "content/show_textures.h"
#include "render/sky_box.h"

namespace {

// The corner of a face at texture coordinates (s, t), both 0 or 1.
const SkyCorner& corner(const SkyCorner (&face)[4], float s, float t) {
  for (const SkyCorner& c : face)
    if (c.s == s && c.t == t) return c;
  return face[0];
}

Image skyFace(const SkyCorner (&face)[4], int size, const SkyShader& shader) {
  const SkyCorner& c00 = corner(face, 0, 0);
  const SkyCorner& c10 = corner(face, 1, 0);
  const SkyCorner& c01 = corner(face, 0, 1);
  const SkyCorner& c11 = corner(face, 1, 1);
  Image out(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Texture t runs up the picture: its top row is t = 1.
      const float s = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
      const float t = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
      const float w00 = (1 - s) * (1 - t), w10 = s * (1 - t), w01 = (1 - s) * t, w11 = s * t;
      float dx = c00.x * w00 + c10.x * w10 + c01.x * w01 + c11.x * w11;
      float dy = c00.y * w00 + c10.y * w10 + c01.y * w01 + c11.y * w11;
      float dz = c00.z * w00 + c10.z * w10 + c01.z * w01 + c11.z * w11;
      const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
      out.at(x, y) = toRgb(shader({dx / length, dy / length, dz / length}));
    }
  return out;
}

}  // namespace

void addSkyBox(ShowFiles& show, const std::string& prefix, const std::string (&suffixes)[6],
               int size, const SkyShader& shader) {
  for (int face = 0; face < kSkyBoxFaces; ++face)
    addJpegTexture(show, prefix + suffixes[face], skyFace(kSkyFaces[face], size, shader));
}
