#pragma once
// The strip cache "data\<scene>.kvf": the strip data of every mesh of a scene, in the order of
// its mesh list. Per mesh: the fan block (count; per fan n, then n pairs of vertex index and
// texture-vertex index), the strip block (the same) and the solo block (count; three vertex
// indices per solo). All values are 32-bit little-endian unsigned; there is no header, so the
// file fits only the meshes it was written from. A mesh without strip data is three zero counts.
//
// The file is not trusted: one that ends early, holds more than the scene's meshes, or whose data
// does not draw exactly each mesh's faces is logged and built again (Scene::loadOrBuildStrips).

#include <cstdint>
#include <string>
#include <vector>

#include "scene/scene.h"
#include "scene/strip_builder.h"

// The file's bytes for the scene's present strip data (fans as built, before orientation).
std::vector<std::uint8_t> encodeStripCache(const Scene& scene);

// Reads one StripData per mesh of the scene from the bytes, never past their end, and checks it
// against the mesh. Empty on success; otherwise what does not fit, and `meshes` is unusable.
std::string decodeStripCache(const std::vector<std::uint8_t>& bytes, const Scene& scene,
                             std::vector<StripData>& meshes);
