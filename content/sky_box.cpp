#include "content/sky_box.h"

namespace {

struct Corner {
  float x, y, z;
};

// The face's corners at texture (0, 0), (1, 0) and (0, 1), as the renderer places them: a
// face lies 10 from the viewer and its edges reach 10.1.
struct FaceFrame {
  Corner origin, sEnd, tEnd;
};

FaceFrame frameOf(SkyFace face) {
  switch (face) {
    case SkyFace::top:
      return {{10.1f, 10, -10.1f}, {10.1f, 10, 10.1f}, {-10.1f, 10, -10.1f}};
    case SkyFace::bottom:
      return {{-10.1f, -10, -10.1f}, {-10.1f, -10, 10.1f}, {10.1f, -10, -10.1f}};
    case SkyFace::north:
      return {{10.1f, -10.1f, 10}, {-10.1f, -10.1f, 10}, {10.1f, 10.1f, 10}};
    case SkyFace::west:
      return {{-10, -10.1f, 10.1f}, {-10, -10.1f, -10.1f}, {-10, 10.1f, 10.1f}};
    case SkyFace::south:
      return {{-10.1f, -10.1f, -10}, {10.1f, -10.1f, -10}, {-10.1f, 10.1f, -10}};
    case SkyFace::east:
      return {{10, -10.1f, -10.1f}, {10, -10.1f, 10.1f}, {10, 10.1f, -10.1f}};
  }
  return {};
}

}  // namespace

Image skyBoxFace(SkyFace face, int size, const Sky& sky) {
  const FaceFrame f = frameOf(face);
  const Corner ds{f.sEnd.x - f.origin.x, f.sEnd.y - f.origin.y, f.sEnd.z - f.origin.z};
  const Corner dt{f.tEnd.x - f.origin.x, f.tEnd.y - f.origin.y, f.tEnd.z - f.origin.z};
  Image out(size, size);
  for (int row = 0; row < size; ++row)
    for (int column = 0; column < size; ++column) {
      // The picture's top row is t = 1 (the texture manager stores rows bottom first).
      const float s = (static_cast<float>(column) + 0.5f) / static_cast<float>(size);
      const float t = 1.0f - (static_cast<float>(row) + 0.5f) / static_cast<float>(size);
      out.at(column, row) =
          toRgb(sky(f.origin.x + ds.x * s + dt.x * t, f.origin.y + ds.y * s + dt.y * t,
                    f.origin.z + ds.z * s + dt.z * t));
    }
  return out;
}
