/*
 * Walks two scenes in step and stops at the first mismatch, returning a text that says where it
 * is. sceneDifference hands the meshes, then the lights, then the viewers to listDifference, which
 * pairs items by their place in the list and calls the comparer for that kind. Meshes and lights
 * go through objectDifference first, then through their own fields. An empty string means "equal
 * so far" at every level, so each caller goes on only while it gets one back. Nothing is changed
 * or kept between calls.
 */
#include "fuzz/scene_compare.h"

#include <cstring>

#include "scene/animation.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/scene.h"
#include "scene/viewer.h"

namespace {

// Compares the whole object representation, so 0.0 and -0.0 differ although == calls them equal.
// Padding bytes would count too, so T should have none. An array passed here keeps its full size,
// since it is taken by reference.
template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameVector(const Vector& a, const Vector& b) {
  return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z) && sameBits(a.w, b.w);
}

template <class T>
bool sameValues(const std::vector<T>& a, const std::vector<T>& b) {
  // The sizes must match before memcmp reads a.size() elements from both. Empty vectors skip the
  // call because their data() may be null.
  return a.size() == b.size() &&
         (a.empty() || !std::memcmp(a.data(), b.data(), a.size() * sizeof(T)));
}

bool sameTrack(const Animation* a, const Animation* b) {
  // With a track missing on either side, the two are equal only if both are missing; past this
  // line both can be dereferenced.
  if (!a || !b) return a == b;
  return a->type == b->type && a->length == b->length && a->loop == b->loop &&
         a->smooth == b->smooth && sameBits(a->duration, b->duration) && a->count == b->count &&
         sameValues(a->x, b->x) && sameValues(a->y, b->y) && sameValues(a->z, b->z) &&
         sameValues(a->angle, b->angle) && sameValues(a->times, b->times);
}

std::string objectDifference(const Object3D& a, const Object3D& b) {
  const std::string what = a.name;
  if (std::strcmp(a.name, b.name)) return what + ": name";
  if (a.type != b.type || a.flags != b.flags) return what + ": type or flags";
  if (!sameVector(a.position, b.position)) return what + ": position";
  if (!sameBits(a.nodeMatrix, b.nodeMatrix)) return what + ": node matrix";
  // Parents are matched by name, as each scene may hold its own objects at other addresses. Once
  // this test passes, a non-null a.parent means b.parent is non-null too.
  if ((a.parent == nullptr) != (b.parent == nullptr)) return what + ": parent";
  if (a.parent && std::strcmp(a.parent->name, b.parent->name)) return what + ": parent";
  for (std::uint8_t t = 0; t < 3; ++t)
    if (!sameTrack(a.track(t), b.track(t))) return what + ": track " + std::to_string(t);
  return {};
}

std::string meshDifference(const Mesh& a, const Mesh& b) {
  std::string d = objectDifference(a, b);
  // Prefixes the kind: a mesh "box" whose second track differs gives "mesh box: track 1".
  if (!d.empty()) return "mesh " + d;
  const std::string what = std::string("mesh ") + a.name;
  if (a.lit != b.lit || !sameBits(a.shininess, b.shininess) ||
      !sameBits(a.shineStrength, b.shineStrength) || !sameBits(a.diffuse, b.diffuse) ||
      !sameBits(a.ambient, b.ambient) || !sameBits(a.specular, b.specular))
    return what + ": material colours";
  if (a.texture != b.texture || !sameBits(a.opacity, b.opacity) || a.sphereMap != b.sphereMap ||
      a.twoSided != b.twoSided)
    return what + ": material";
  // Equal counts keep index i within both vectors in the loop below.
  if (a.vertices.size() != b.vertices.size()) return what + ": vertex count";
  for (std::size_t i = 0; i < a.vertices.size(); ++i) {
    const Vertex &va = a.vertices[i], &vb = b.vertices[i];
    if (!sameVector(va.position, vb.position) || !sameVector(va.normal, vb.normal) ||
        !sameBits(va.u, vb.u) || !sameBits(va.v, vb.v))
      return what + ": vertex " + std::to_string(i);
  }
  if (a.faces.size() != b.faces.size()) return what + ": face count";
  for (std::size_t i = 0; i < a.faces.size(); ++i)
    if (!sameBits(a.faces[i].vertexIndices, b.faces[i].vertexIndices) ||
        !sameBits(a.faces[i].textureIndices, b.faces[i].textureIndices))
      return what + ": face " + std::to_string(i);
  return {};
}

std::string lightDifference(const Light& a, const Light& b) {
  std::string d = objectDifference(a, b);
  if (!d.empty()) return "light " + d;
  const std::string what = std::string("light ") + a.name;
  if (!sameVector(a.direction, b.direction) || !sameBits(a.intensity, b.intensity) ||
      !sameBits(a.color, b.color) || a.active != b.active || a.spot != b.spot ||
      !sameBits(a.coneAngle, b.coneAngle))
    return what + ": values";
  if (!sameTrack(a.targetTrack.get(), b.targetTrack.get())) return what + ": target track";
  return {};
}

std::string viewerDifference(const Viewer& a, const Viewer& b, std::size_t i) {
  // Viewers are told apart by their index, counted from 0, so the third one reads "viewer 2".
  const std::string what = "viewer " + std::to_string(i);
  if (!sameVector(a.position, b.position) || !sameVector(a.target, b.target) ||
      !sameBits(a.fov, b.fov) || !sameBits(a.farPlane, b.farPlane))
    return what + ": values";
  if (!sameTrack(a.positionTrack.get(), b.positionTrack.get()) ||
      !sameTrack(a.targetTrack.get(), b.targetTrack.get()))
    return what + ": tracks";
  return {};
}

template <class List, class Compare>
std::string listDifference(const char* what, const List& a, const List& b, Compare compare) {
  if (a.has_value() != b.has_value()) return std::string(what) + ": loaded in one only";
  // Both lists are absent here if a is, because the line above has ruled out one alone; that
  // counts as equal.
  if (!a) return {};
  if (a->size() != b->size()) return std::string(what) + ": count";
  for (std::size_t i = 0; i < a->size(); ++i) {
    // The list elements are pointers and must not be null. The same items in another order are
    // reported as a difference.
    std::string d = compare(*(*a)[i], *(*b)[i], i);
    if (!d.empty()) return d;
  }
  return {};
}

}  // namespace

std::string sceneDifference(const Scene& a, const Scene& b) {
  std::string d = listDifference("meshes", a.meshes, b.meshes,
                                 [](const Mesh& x, const Mesh& y, std::size_t) {
                                   return meshDifference(x, y);
                                 });
  if (d.empty())
    d = listDifference("lights", a.lights, b.lights,
                       [](const Light& x, const Light& y, std::size_t) {
                         return lightDifference(x, y);
                       });
  if (d.empty())
    d = listDifference("viewers", a.viewers, b.viewers, viewerDifference);
  return d;
}
