/*
 * Each texel of a face is turned into a point on that face's plane, and the sky function is asked
 * for the colour in that direction. Neighbouring faces thus sample one continuous function of
 * direction. addSkyBox runs skyBoxFace over the faces and passes each image to addJpegTexture.
 */
#include "content/sky_box.h"

#include <cmath>

#include "content/show_textures.h"
#include "render/sky_box.h"

namespace {

// The corner of a face at texture coordinates (s, t), each 0 or 1.
const SkyCorner& corner(const SkyCorner (&face)[4], float s, float t) {
  // Exact float comparison works because the coordinates compared are whole 0 and 1.
  for (const SkyCorner& c : face)
    if (c.s == s && c.t == t) return c;
  return face[0];
}

}  // namespace

Image skyBoxFace(SkyFace face, int size, const Sky& sky) {
  // The enum value is the table index, so SkyFace and kSkyFaces must keep the same order.
  const SkyCorner(&corners)[4] = kSkyFaces[static_cast<int>(face)];
  const SkyCorner& origin = corner(corners, 0, 0);
  const SkyCorner& sEnd = corner(corners, 1, 0);
  const SkyCorner& tEnd = corner(corners, 0, 1);
  // Edge vectors along s and t; the fourth corner is not read, so the face is taken as a
  // parallelogram.
  const float ds[3] = {sEnd.x - origin.x, sEnd.y - origin.y, sEnd.z - origin.z};
  const float dt[3] = {tEnd.x - origin.x, tEnd.y - origin.y, tEnd.z - origin.z};
  Image out(size, size);
  for (int row = 0; row < size; ++row)
    for (int column = 0; column < size; ++column) {
      // The picture's top row is t = 1 (the texture manager stores rows bottom first).
      const float s = (static_cast<float>(column) + 0.5f) / static_cast<float>(size);
      const float t = 1.0f - (static_cast<float>(row) + 0.5f) / static_cast<float>(size);
      out.at(column, row) =
          toRgb(sky(origin.x + ds[0] * s + dt[0] * t, origin.y + ds[1] * s + dt[1] * t,
                    origin.z + ds[2] * s + dt[2] * t));
    }
  return out;
}

void addSkyBox(ShowFiles& show, const std::string& prefix, const std::string (&suffixes)[6],
               int size, const Sky& sky) {
  for (int face = 0; face < kSkyBoxFaces; ++face)
    addJpegTexture(show, prefix + suffixes[face],
                   skyBoxFace(static_cast<SkyFace>(face), size, sky));
}

SkyDirection unitDirection(float x, float y, float z) {
  const float length = std::sqrt(x * x + y * y + z * z);
  return {x / length, y / length, z / length};
}
