// The scene files of the five layer scenes and the textures of their materials. Each scene's
// code adjusts its file by place (the first viewer, light or mesh), so every file is written
// with those first. Positions are planned in the player's coordinates (y up) and handed to the
// writer through aseFromPlayer.
//
// Sections: [particles]  [wide]  [rotating cubes]  [wobble]  [rays]

#include <string>

#include "content/ase_writer.h"
#include "content/shapes.h"
#include "content/show_scenes.h"
#include "content/show_textures.h"
#include "content/texture_gen.h"

namespace {

void addScene(ShowFiles& show, const char* name, const AseScene& scene) {
  const std::string text = aseText(scene);
  show.add(std::string(name) + ".ase", Bytes(text.begin(), text.end()));
}

// A scene as an export of NAME.max would start: the comment (the twin's stamp) names it.
AseScene layerScene(const char* name) {
  AseScene scene;
  scene.fileName = std::string(name) + ".max";
  scene.comment = std::string("AsciiExport Version  2,00 - zungen ") + name;
  return scene;
}

AseCamera camera(AseVec3 position, AseVec3 target, float fovTurns, float farPlane) {
  AseCamera c;
  c.name = "Camera01";
  c.position = position;
  c.target = target;
  c.fov = fovTurns * 6.2831853f;
  c.farPlane = farPlane;
  return c;
}

// Texture coordinates times (u, v): the picture repeats that often over the surface.
void repeatTexture(AseMesh& mesh, float u, float v) {
  for (AseVec3& t : mesh.textureVertices) t = {t.x * u, t.y * v, t.z};
}

// Fraction part, for repeating patterns.
float fraction(float v) {
  return v - static_cast<float>(static_cast<int>(v)) + (v < 0 ? 1.0f : 0.0f);
}

// Distance of v from the nearest multiple of 1, 0 to 0.5.
float fromLine(float v) {
  const float f = fraction(v);
  return f < 0.5f ? f : 1.0f - f;
}

// ---- [particles] ---------------------------------------------------------------------------
// One light at the origin, the only shape of the particle system: every particle is a copy of
// its flare. The camera is placed at (0, 0, 30) by the scene and looks at the origin.

AseScene particlesScene() {
  AseScene scene = layerScene("layer_particles");
  AseLight& shine = scene.lights.emplace_back();
  shine.name = "Omni01";
  shine.color = {1.0f, 0.86f, 0.66f};
  scene.cameras.push_back(camera(aseFromPlayer(0, 0, 30), {}, 1.0f / 6, 1000));
  return scene;
}

// ---- [wide] ----------------------------------------------------------------------------------
// A long tunnel that bends away on both sides of the straight stretch the camera sways in,
// ribbed with glowing rings; the 179.95-degree lens bends it into a fish-eye flight.

constexpr float kTunnelRadius = 125.0f;
constexpr float kTunnelHalfLength = 1600.0f;

// The tunnel's centre line at depth z: straight within 300 of the middle, bending beyond.
AseVec3 tunnelCentre(float z) {
  const float a = z < 0 ? -z : z;
  const float bend = smoothStep(300.0f, 1400.0f, a);
  return {bend * 260.0f * sinTurns(z / 2600.0f), bend * 180.0f * sinTurns(z / 1900.0f + 0.2f), z};
}

AseVec3 onTunnel(float z, float radius, float turns) {
  const AseVec3 c = tunnelCentre(z);
  return aseFromPlayer(c.x + radius * cosTurns(turns), c.y + radius * sinTurns(turns), c.z);
}

// Cyan lines along the tunnel, magenta rings around it, white where they cross, over dark
// panels with a little nebulous colour.
Image wideGrid() {
  constexpr int size = 256;
  Image out(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
      const float along = glowFalloff(fromLine(u * 4.0f) * 10.0f);
      const float around = glowFalloff(fromLine(v * 2.0f) * 9.0f);
      const float fine = glowFalloff(fromLine(v * 8.0f) * 30.0f) * 0.25f;
      const float n = fractalNoise(u * 6.0f, v * 6.0f, 6, 4, 910U);
      Colour c = scale(mix(Colour{0.03f, 0.02f, 0.10f}, Colour{0.10f, 0.03f, 0.16f}, n), 1.0f);
      c = add(c, scale(Colour{0.10f, 0.85f, 1.0f}, along));
      c = add(c, scale(Colour{1.0f, 0.20f, 0.75f}, around));
      c = add(c, scale(Colour{0.4f, 0.3f, 0.9f}, fine));
      c = add(c, scale(Colour{1.0f, 1.0f, 1.0f}, along * around));
      out.at(x, y) = toRgb(c);
    }
  return out;
}

// Lamps around a ring: 16 to a turn (the ring repeats this across), brightest on the side
// that faces the tunnel's axis (v = 0.5).
Image wideRing() {
  constexpr int size = 64;
  Image out(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
      const float across = v < 0.5f ? 0.5f - v : v - 0.5f;
      const float lamp = glowFalloff(fromLine(u) * 2.4f);
      const float core = glowFalloff(across * 2.2f);
      Colour c = scale(Colour{0.55f, 0.16f, 0.03f}, 0.25f + 0.75f * core);
      c = add(c, scale(Colour{1.0f, 0.7f, 0.3f}, lamp * core));
      out.at(x, y) = toRgb(c);
    }
  return out;
}

AseScene wideScene() {
  AseScene scene = layerScene("layer_wide");
  AseMaterial& grid = scene.materials.emplace_back();
  grid.name = "TunnelGrid";
  grid.diffuse = {1.0f, 1.0f, 1.0f};
  grid.bitmap = "C:\\maps\\wide_grid.jpg";
  grid.twoSided = true;
  AseMaterial& ring = scene.materials.emplace_back();
  ring.name = "RingGlow";
  ring.diffuse = {1.0f, 1.0f, 1.0f};
  ring.twoSided = true;
  ring.bitmap = "C:\\maps\\wide_ring.jpg";

  constexpr int kSegments = 40, kRows = 128;
  AseMesh tunnel = aseSurface(
      "Tunnel", kSegments, kRows,
      [](float u, float v) {
        return onTunnel((v * 2.0f - 1.0f) * kTunnelHalfLength, kTunnelRadius, u);
      },
      true, false);
  repeatTexture(tunnel, 4.0f, 64.0f);
  tunnel.material = 0;
  scene.meshes.push_back(tunnel);

  for (int k = -7; k <= 7; ++k) {
    const float z = k * 200.0f;
    AseMesh r = aseSurface(
        "Ring" + std::to_string(k + 8), 32, 4,
        [z](float u, float v) {
          const AseVec3 c = tunnelCentre(z);
          const float radius = kTunnelRadius - 14.0f + 5.0f * cosTurns(v);
          return aseFromPlayer(c.x + radius * cosTurns(u), c.y + radius * sinTurns(u),
                               c.z + 5.0f * sinTurns(v));
        },
        true, true);
    repeatTexture(r, 16.0f, 1.0f);
    r.material = 1;
    scene.meshes.push_back(r);
  }
  // The scene moves the camera and sets the lens; the file gives its far plane.
  scene.cameras.push_back(camera(aseFromPlayer(0, 0, 50), aseFromPlayer(0, 0, 150), 0.25f, 6000));
  return scene;
}

// ---- [rotating cubes] ------------------------------------------------------------------------
// A lattice of glass cubes, each turning about its own axis and bobbing in a wave that runs
// through the formation; both loop every 100 frames (the scene plays them in 5 s). The warm
// light that the scene moves around them is the first light.

constexpr int kCubeTrackFrames = 100;

// Bright frames fading inward to a dark blue pane with a faint grid.
Image cubeGlow() {
  constexpr int size = 128;
  Image out(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
      float edge = u < v ? u : v;
      if (1.0f - u < edge) edge = 1.0f - u;
      if (1.0f - v < edge) edge = 1.0f - v;
      const float frame = glowFalloff(edge * 5.0f);
      const float rim = smoothStep(0.035f, 0.01f, edge);
      const float grid =
          glowFalloff(fromLine(u * 4.0f) * 25.0f) + glowFalloff(fromLine(v * 4.0f) * 25.0f);
      Colour c{0.02f, 0.05f, 0.12f};
      c = add(c, scale(Colour{0.05f, 0.25f, 0.45f}, grid * 0.35f));
      c = add(c, scale(Colour{0.15f, 0.65f, 1.0f}, frame));
      c = add(c, scale(Colour{0.9f, 0.95f, 1.0f}, rim));
      out.at(x, y) = toRgb(c);
    }
  return out;
}

AseMesh turningCube(int i, int j, int k) {
  constexpr float kSpacing = 72.0f, kSide = 30.0f;
  const AseVec3 centre = aseFromPlayer(i * kSpacing, j * kSpacing, k * kSpacing);
  const int n = (i + 2) * 25 + (j + 1) * 5 + (k + 2);
  AseMesh cube = aseFacetedBox("Cube" + std::to_string(n), kSide, kSide, kSide, centre);
  cube.material = 0;
  // A turn (or two) about an axis of its own in four equal steps: relative keys, so the track
  // ends where it began.
  const AseVec3 axis{sinTurns(n * 0.137f), cosTurns(n * 0.137f), 0.6f + 0.4f * sinTurns(n * 0.29f)};
  const float step = (n % 3 == 0 ? 2.0f : 1.0f) * 6.2831853f / 4.0f * (n % 2 ? 1.0f : -1.0f);
  AseTrack spin{AseTrackType::rotation, false, {{0, axis, 0.0f}}};
  for (int s = 1; s <= 4; ++s) spin.keys.push_back({s * kCubeTrackFrames / 4, axis, step});
  cube.tracks.push_back(spin);
  // The bob: the wave's phase runs along the lattice's diagonal.
  AseTrack bob{AseTrackType::position, false, {}};
  const float phase = (i + k) * 0.125f + j * 0.08f;
  for (int s = 0; s <= 8; ++s) {
    const float lift = 14.0f * sinTurns(phase + s / 8.0f);
    bob.keys.push_back({s * kCubeTrackFrames / 8, aseAdd(centre, aseFromPlayer(0, lift, 0))});
  }
  cube.tracks.push_back(bob);
  return cube;
}

AseScene rotCubesScene() {
  AseScene scene = layerScene("layer_rot_cubes");
  scene.lastFrame = kCubeTrackFrames;
  AseMaterial& glass = scene.materials.emplace_back();
  glass.name = "GlowGlass";
  glass.ambient = {0.45f, 0.5f, 0.6f};
  glass.diffuse = {1.0f, 1.0f, 1.0f};
  glass.specular = {1.0f, 0.95f, 0.85f};
  glass.shine = 0.35f;
  glass.shineStrength = 0.9f;
  glass.twoSided = true;
  glass.bitmap = "C:\\maps\\cube_glow.jpg";
  for (int i = -2; i <= 2; ++i)
    for (int j = -1; j <= 1; ++j)
      for (int k = -2; k <= 2; ++k) scene.meshes.push_back(turningCube(i, j, k));
  AseLight& light = scene.lights.emplace_back();
  light.name = "Omni01";
  light.color = {1.0f, 0.72f, 0.42f};
  light.intensity = 1.2f;
  light.position = aseFromPlayer(0, 100, 200);
  scene.cameras.push_back(camera(aseFromPlayer(400, 0, 0), {}, 0.15f, 5000));
  return scene;
}

// ---- [wobble] --------------------------------------------------------------------------------
// A finely divided sphere that the scene wobbles, in a tilted halo; both mirror the space map
// (sphere-mapped materials: the scene replaces the picture by "data\envmapspace"). The first
// light is switched off by the scene; it only has to be there.

AseScene wobbelScene() {
  AseScene scene = layerScene("wobbel");
  AseMaterial& mirror = scene.materials.emplace_back();
  mirror.name = "SpaceMirror";
  mirror.bitmap = "C:\\maps\\envmapspace.jpg";
  mirror.spherical = true;
  mirror.twoSided = true;
  AseMesh blob = aseSphere("Blob", 110.0f, 40, 56);
  blob.material = 0;
  scene.meshes.push_back(blob);
  AseMesh halo = aseTorus("Halo", 185.0f, 9.0f, 64, 10);
  for (AseVec3& v : halo.vertices) {  // tilted by about 20 degrees about x
    const float c = cosTurns(0.055f), s = sinTurns(0.055f);
    v = {v.x, v.y * c - v.z * s, v.y * s + v.z * c};
  }
  halo.material = 0;
  scene.meshes.push_back(halo);
  AseLight& light = scene.lights.emplace_back();
  light.name = "Omni01";
  light.position = aseFromPlayer(0, 300, 300);
  scene.cameras.push_back(camera(aseFromPlayer(0, 0, 400), {}, 1.0f / 6, 5000));
  return scene;
}

// ---- [rays] ----------------------------------------------------------------------------------
// The camera sways near the origin looking down -z into a cone that narrows to a point far
// ahead. The scene draws the cone with "data\ray_cone" and rewrites its texture coordinates:
// vertex i samples the angle -12.5 i / 32 on a circle through the picture, and 16 vertices
// (a ring of the cone) go nearly once around it, so each of the 16 sides stays on its own short
// arc from end to end and shows as a bundle of rays. A glow sits where the rays meet.

// The scene's walk through the picture goes nearly once around in 16 vertices.
constexpr int kRaySides = 16;

AseScene raysScene() {
  AseScene scene = layerScene("layer_rays");
  AseMaterial& streaks = scene.materials.emplace_back();
  streaks.name = "Rays";
  streaks.twoSided = true;
  // A map, so that the export says "Screen": a material that names no map type keeps the one
  // its slot of the reader's table had in an earlier file, which could be spherical, and a
  // sphere-mapped cone has no texture coordinates to shimmer.
  streaks.bitmap = "C:\\maps\\ray_cone.jpg";
  AseMaterial& glow = scene.materials.emplace_back();
  glow.name = "Source";
  glow.bitmap = "C:\\maps\\flare_highpass.jpg";
  glow.twoSided = true;
  // Three cones of 16 sides, each a little turned against the others, in one mesh: 48 rays.
  // A cone has only its wide ring and its tip, so that a ray is one long quad.
  AseMesh rays;
  for (int c = 0; c < 3; ++c) {
    AseMesh cone = aseSurface(
        "RayCone", kRaySides, 1,
        [c](float u, float v) {
          const float z = 60.0f - v * 1260.0f;
          const float radius = (200.0f - 25.0f * c) * (1.0f - v);
          const float turn = u + c / (3.0f * kRaySides);
          return aseFromPlayer(radius * cosTurns(turn), radius * sinTurns(turn), z);
        },
        true, false);
    if (c == 0)
      rays = cone;
    else
      aseMerge(rays, cone);
  }
  rays.textureVertices.clear();
  rays.textureFaces.clear();
  rays.material = 0;
  scene.meshes.push_back(rays);
  AseMesh source = aseSurface("Source", 1, 1, [](float u, float v) {
    return aseFromPlayer((u - 0.5f) * 320.0f, (v - 0.5f) * 320.0f, -1150.0f);
  });
  source.material = 1;
  scene.meshes.push_back(source);
  scene.cameras.push_back(camera({}, aseFromPlayer(0, 0, -100), 0.25f, 5000));
  return scene;
}

}  // namespace

void addLayerSceneFiles(ShowFiles& show) {
  addScene(show, "data\\layer_particles", particlesScene());
  addJpegTexture(show, "data\\wide_grid", wideGrid());
  addJpegTexture(show, "data\\wide_ring", wideRing());
  addScene(show, "data\\layer_wide", wideScene());
  addJpegTexture(show, "data\\cube_glow", cubeGlow());
  addScene(show, "data\\layer_rot_cubes", rotCubesScene());
  addScene(show, "data\\wobbel", wobbelScene());
  addScene(show, "data\\layer_rays", raysScene());
  // The flares the particle cloud shows: its own, and those the show gives it by "loadFlare".
  for (const char* flare : {"data\\flare_shine", "data\\flare_particle", "data\\flare_fire1"})
    show.preloadTexture(flare, false);
}
