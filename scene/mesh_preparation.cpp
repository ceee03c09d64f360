// Mesh preparation, once per scene at start-up: every mesh gets its flat drawing arrays and its
// vertices the texture coordinates their faces name; with the strip cache option on, the strip
// cache then gives every mesh fans, strips and single triangles.

#include "scene/mesh.h"
#include "scene/scene.h"

namespace {

// A later face overwrites what an earlier one gave a shared vertex. Corners that name a vertex
// or texture vertex the mesh does not have are passed over.
void copyFaceTextureCoordinates(Mesh& mesh) {
  if (mesh.faces.empty() || mesh.textureVertices.empty()) return;
  for (const Face& face : mesh.faces)
    for (int k = 0; k < 3; ++k) {
      const std::int32_t t = face.textureIndices[k];
      const std::uint32_t v = face.vertexIndices[k];
      if (t == -1 || v >= mesh.vertices.size() ||
          static_cast<std::size_t>(t) >= mesh.textureVertices.size())
        continue;
      mesh.vertices[v].u = mesh.textureVertices[t].u;
      mesh.vertices[v].v = mesh.textureVertices[t].v;
    }
}

}  // namespace

void Scene::prepareStrips(std::uint8_t useCache) {
  if (!meshes) return;
  for (const auto& mesh : *meshes) mesh->buildArrays();
  for (const auto& mesh : *meshes) copyFaceTextureCoordinates(*mesh);
  if (!useCache) {
    for (const auto& mesh : *meshes) mesh->clearStripData();
    return;
  }
  loadOrBuildStrips();
}
