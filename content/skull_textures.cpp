// The textures of the skull landscape (see skull_scene.h): dusk orange and red against dark
// blue. Sections: the bone, the plain, the rock and the spears, the crow, the laser,
// the clouds, the sky box.

#include <cmath>
#include <string>

#include "content/show_textures.h"
#include "content/skull_scene.h"
#include "content/sky_box.h"
#include "content/texture_gen.h"

namespace {

// ---- the bone ---------------------------------------------------------------------------------

// u runs round the skull from the back (the face at 0.5), v up from the sand; the hollows of
// the skull's shape are shaded dark where they lie.
Colour boneColour(float u, float v) {
  const float turns = u - 0.5f, up = -0.16f + 0.41f * v;
  const float n = fractalNoise(u * 12, v * 6, 12, 5, 301U);
  const float cracks = ridge(fractalNoise(u * 7 + 3, v * 4, 7, 4, 303U), 28);
  const float stains = fractalNoise(u * 5, v * 3, 5, 3, 305U);
  Colour c = mix(Colour{0.62f, 0.52f, 0.38f}, Colour{0.93f, 0.86f, 0.7f}, n);
  c = mix(c, Colour{0.42f, 0.3f, 0.18f}, smoothStep(0.55f, 0.8f, stains) * 0.5f);
  c = scale(c, 1.0f - 0.2f * cracks);
  c = scale(c, 1.0f - 0.92f * smoothStep(0.05f, 0.6f, skullHollow(turns, up)));
  // Dust and dirt up from the sand.
  return mix(c, Colour{0.3f, 0.2f, 0.12f}, (1.0f - smoothStep(0.0f, 0.25f, v)) * 0.8f);
}

// ---- the plain --------------------------------------------------------------------------------

// Cracked, dusty earth; low contrast, as it is drawn without mipmaps far into the distance.
Colour groundColour(float u, float v) {
  const float n = fractalNoise(u * 6, v * 6, 6, 5, 311U);
  const float cracks = ridge(fractalNoise(u * 9, v * 9, 9, 3, 313U), 16);
  const float fine = ridge(fractalNoise(u * 24, v * 24, 24, 2, 317U), 12);
  Colour c = mix(Colour{0.4f, 0.28f, 0.19f}, Colour{0.55f, 0.4f, 0.27f}, n);
  return scale(c, 1.0f - 0.22f * cracks - 0.12f * fine);
}

// ---- the rock and the spears ------------------------------------------------------------------

Colour rockColour(float u, float v) {
  const float n = fractalNoise(u * 8, v * 4, 8, 5, 321U);
  const float strata = 0.5f + 0.5f * sinTurns(v * 9.0f + n * 1.5f);
  Colour c = mix(Colour{0.3f, 0.23f, 0.19f}, Colour{0.66f, 0.54f, 0.44f}, n);
  return scale(c, 0.75f + 0.25f * strata);
}

// Along u the spear: a dark wooden shaft, then its iron head from 0.8 on.
Colour spearColour(float u, float v) {
  if (u > 0.8f) {
    const float n = fractalNoise(u * 40, v * 4, 40, 3, 331U);
    return mix(Colour{0.2f, 0.19f, 0.2f}, Colour{0.55f, 0.52f, 0.5f}, n);
  }
  const float grain = fractalNoise(u * 60, v * 3, 60, 3, 333U);
  const float binding = u > 0.74f ? 0.5f + 0.5f * sinTurns(u * 180.0f) : 0.0f;
  Colour c = mix(Colour{0.15f, 0.08f, 0.04f}, Colour{0.35f, 0.2f, 0.1f}, grain);
  return mix(c, Colour{0.45f, 0.35f, 0.25f}, binding * 0.6f);
}

// ---- the crow ---------------------------------------------------------------------------------

// Black feathers with a blue-violet sheen; on the wings u runs out along the span, so the
// feathers' edges cross it.
Colour crowColour(float u, float v) {
  const float feathers = 0.5f + 0.5f * cosTurns(u * 14.0f + v * 2.0f);
  const float sheen = fractalNoise(u * 4, v * 4, 4, 3, 341U);
  Colour c{0.03f, 0.03f, 0.045f};
  c = add(c, scale(Colour{0.08f, 0.08f, 0.16f}, sheen * feathers));
  return scale(c, 0.7f + 0.3f * feathers);
}

// ---- the laser --------------------------------------------------------------------------------

// Across u: a white core in a red glow that fades to nothing at the strip's edges.
Colour laserColour(float u, float) {
  const float d = (u > 0.5f ? u - 0.5f : 0.5f - u) * 2.0f;
  const float glow = 1.0f - smoothStep(0.0f, 1.0f, d);
  const float core = 1.0f - smoothStep(0.0f, 0.18f, d);
  return add(scale(Colour{1.0f, 0.12f, 0.05f}, glow * glow), scale(Colour{1, 0.8f, 0.7f}, core));
}

// ---- the clouds -------------------------------------------------------------------------------

float cloudDensity(float u, float v) {
  return fractalNoise(u * 4, v * 4, 4, 6, 351U) * 1.25f -
         0.1f * fractalNoise(u * 16, v * 16, 16, 2, 353U);
}

// Thick cores dark, thin edges lit by the sunset; the mask keeps only the cloud.
Colour cloudColour(float u, float v) {
  const float d = cloudDensity(u, v);
  return mix(Colour{1.0f, 0.58f, 0.34f}, Colour{0.34f, 0.2f, 0.28f}, smoothStep(0.5f, 0.85f, d));
}

// Ragged wisps, fading out toward the sheet's sides.
float cloudAlpha(float u, float v) {
  const float sides = smoothStep(0.0f, 0.3f, u) * (1.0f - smoothStep(0.7f, 1.0f, u));
  return smoothStep(0.52f, 0.85f, cloudDensity(u, v)) * 0.38f * sides;
}

// ---- the sky box ------------------------------------------------------------------------------

// Directions in the player's axes: y up, west -x. The sun has just set in the west, a little
// to the south, behind a ridge of mesas; storm clouds hang over it.
Colour skyColour(float x, float y, float z) {
  const float length = std::sqrt(x * x + y * y + z * z);
  const float dx = x / length, dy = y / length, dz = z / length;
  const float flat = std::sqrt(dx * dx + dz * dz) + 1e-6f;
  const float west = -dx / flat;  // 1 toward the sunset, -1 away from it
  const float glow = clamp01(0.5f + 0.5f * west);
  const float glow4 = glow * glow * glow * glow;
  const Colour zenith{kSkullZenith[0], kSkullZenith[1], kSkullZenith[2]};
  const Colour horizon = mix(Colour{0.2f, 0.12f, 0.26f}, Colour{1.0f, 0.42f, 0.14f}, glow4);
  // The mesas: flat-topped silhouettes along the horizon, highest in the west; their feet
  // reach below it, where the plain's far edge meets them.
  const float ridgeNoise = fractalNoise(dx / flat * 3 + 20, dz / flat * 3 + 20, 64, 3, 367U);
  const float mesa = smoothStep(0.45f, 0.55f, ridgeNoise) * (0.035f + 0.03f * glow) - 0.004f;
  const Colour rockFace = mix(Colour{0.05f, 0.035f, 0.05f}, Colour{0.09f, 0.05f, 0.05f}, glow4);
  if (dy < 0.0f) {
    // Below the horizon: the dusk over the plain's far end, under the mesas' feet.
    const Colour haze = mix(Colour{0.11f, 0.07f, 0.08f}, Colour{0.26f, 0.13f, 0.08f}, glow4);
    const Colour below = mix(haze, Colour{0.05f, 0.035f, 0.04f}, smoothStep(0.0f, 0.2f, -dy));
    return mix(rockFace, below, smoothStep(-0.035f, -0.06f, dy));
  }
  Colour c = mix(horizon, zenith, smoothStep(0.0f, 0.5f, dy));
  // Clouds on a flat ceiling seen in perspective, gone before the faces' top edges.
  const float cx = dx / (dy + 0.12f), cz = dz / (dy + 0.12f);
  const float d = fractalNoise(cx * 1.6f + 50, cz * 1.6f + 50, 256, 6, 361U);
  const float cover = smoothStep(0.45f, 0.72f, d) * (1.0f - smoothStep(0.3f, 0.52f, dy));
  const Colour lit = mix(Colour{0.55f, 0.25f, 0.22f}, Colour{1.0f, 0.55f, 0.3f}, glow4);
  const Colour cloud = mix(lit, Colour{0.07f, 0.06f, 0.11f}, smoothStep(0.5f, 0.8f, d));
  c = mix(c, cloud, cover);
  if (dy < mesa) c = rockFace;
  return c;
}

}  // namespace

void addSkullTextures(ShowFiles& show) {
  addJpegTexture(show, "data\\skull_bone", paintImage(512, 512, boneColour));
  addJpegTexture(show, "data\\skull_ground", paintImage(512, 512, groundColour));
  addJpegTexture(show, "data\\skull_rock", paintImage(256, 256, rockColour));
  addJpegTexture(show, "data\\skull_spear", paintImage(256, 64, spearColour));
  addJpegTexture(show, "data\\crow", paintImage(256, 256, crowColour));
  addJpegTexture(show, "data\\skull_laser", paintImage(64, 64, laserColour));
  addJpegTexture(show, "data\\skull_clouds", paintImage(512, 512, cloudColour),
                 paintGrey(512, 512, cloudAlpha));
  const struct {
    const char* name;
    SkyFace face;
  } faces[] = {{"data\\skullbot", SkyFace::bottom},
               {"data\\skullnorth", SkyFace::north},
               {"data\\skullwest", SkyFace::west},
               {"data\\skullsouth", SkyFace::south},
               {"data\\skulleast", SkyFace::east}};
  for (const auto& f : faces) addJpegTexture(show, f.name, skyBoxFace(f.face, 512, skyColour));
  // The flares, fetched while the scene draws, and the spark canvas, which the scene clamps.
  show.preloadTexture("data\\flare_normal", false);
  for (int i = 1; i <= 4; ++i) {
    show.preloadTexture("data\\flare_fire" + std::to_string(i), false);
    show.preloadTexture("data\\flare_smoke" + std::to_string(i), false);
  }
  show.preloadTexture("data\\spark", false);
}
