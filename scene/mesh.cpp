/*
 * Turns a mesh's vertex and face records into flat arrays, recomputes normals and draws the result
 * through OpenGL vertex arrays. buildArrays has to run before draw, which takes its vertices from
 * the flat arrays alone. Once a deformer has changed those arrays, computeNormals works from them
 * instead of the records; it tells the two cases apart by comparing the mesh's time stamp with a
 * replaceable time source shared by all meshes. Drawing sets up material and blending, then uses
 * strips, fans and single triangles if attached, otherwise the plain triangle list.
 */
#include "scene/mesh.h"

#include <GL/gl.h>

#include <algorithm>
#include <limits>

#include "assets/demo_clock.h"
#include "base/gl_capabilities.h"
#include "base/report.h"

namespace {

struct MeshState {
  DemoTimeSource timeSource = clockTime;
};

MeshState meshState;

}  // namespace

void setDemoTimeSource(DemoTimeSource source) {
  meshState.timeSource = source ? source : clockTime;
}
float currentDemoTime() { return meshState.timeSource(); }

// NaN equals no time, not even 0, so a new mesh never passes for one already deformed in this
// frame.
Mesh::Mesh() : deformTime(std::numeric_limits<float>::quiet_NaN()) { type = kObjectMesh; }

Mesh::~Mesh() {
  demoLog(type == kObjectMesh ? "  destroying mesh %s\n" : "  destroying fluid %s\n", name);
}

std::vector<std::unique_ptr<Mesh>> allocMeshes(int n) {
  std::vector<std::unique_ptr<Mesh>> list;
  for (int i = 0; i < n; ++i) list.push_back(std::make_unique<Mesh>());
  return list;
}

// The three optionals are reset rather than emptied: draw tests whether they exist, and existing
// but empty lists would draw nothing instead of falling back to the triangles.
void Mesh::clearStripData() {
  fans.reset();
  fanTextureIndices.clear();
  strips.reset();
  stripTextureIndices.clear();
  solos.reset();
  stripCullBack.clear();
  fanCount = stripCount = soloCount = 0;
}

// Exact float comparison is intended: the stamp is a value read from the same source, so it
// matches until the clock moves on. The second test covers a mesh that was stamped while it had no
// arrays.
bool Mesh::deformedThisFrame() const {
  return deformTime == currentDemoTime() && !positions.empty();
}

// Arrays that already hold data are kept, so a repeated call does not undo a deformation; only the
// radius is measured again, always from the records. A vertexCount set beforehand decides the
// array size, and entries beyond the records stay zero.
void Mesh::buildArrays() {
  if (vertices.empty()) return;
  if (vertexCount == 0) vertexCount = static_cast<std::uint32_t>(vertices.size());
  const std::size_t n = std::min<std::size_t>(vertexCount, vertices.size());
  if (positions.empty()) {
    positions.assign(3 * static_cast<std::size_t>(vertexCount), 0.0f);
    normals.assign(3 * static_cast<std::size_t>(vertexCount), 0.0f);
    if (!sphereMap) texCoords.assign(2 * static_cast<std::size_t>(vertexCount), 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
      const Vertex& v = vertices[i];
      positions[3 * i] = v.position.x;
      positions[3 * i + 1] = v.position.y;
      positions[3 * i + 2] = v.position.z;
      normals[3 * i] = v.normal.x;
      normals[3 * i + 1] = v.normal.y;
      normals[3 * i + 2] = v.normal.z;
      if (!sphereMap) {
        texCoords[2 * i] = v.u;
        texCoords[2 * i + 1] = v.v;
      }
    }
  }
  radius = 0.0f;
  for (const Vertex& v : vertices) radius = std::max(radius, (v.position - position).length());
  if (triangles.empty()) {
    faceCount = static_cast<std::uint32_t>(faces.size());
    triangles.reserve(3 * faces.size());
    for (const Face& f : faces)
      triangles.insert(triangles.end(), f.vertexIndices, f.vertexIndices + 3);
  }
}

// The sums are gathered in the records' normals, which are overwritten in both cases. The flat
// normals follow only after a deformation in this frame.
void Mesh::computeNormals(std::uint8_t negate) {
  const bool fromFlat = deformedThisFrame();
  const std::size_t n = vertices.size();
  auto at = [&](std::uint32_t i) {
    if (fromFlat) return Vector(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]);
    return vertices[i].position;
  };
  const std::size_t flatCount = fromFlat ? positions.size() / 3 : n;
  for (Vertex& v : vertices) v.normal = Vector();
  for (const Face& f : faces) {
    const std::uint32_t a = f.vertexIndices[0], b = f.vertexIndices[1], c = f.vertexIndices[2];
    if (a >= n || b >= n || c >= n || a >= flatCount || b >= flatCount || c >= flatCount) continue;
    const Vector e1 = at(b) - at(a), e2 = at(c) - at(b), e3 = at(a) - at(c);
    // Each product points against the counter-clockwise normal: corners (0,0,0), (1,0,0), (0,1,0)
    // give (0,0,-1), and negate turns that to +z. Normalizing before adding makes a face count the
    // same whatever its area.
    Vector na = cross(e1, e3), nb = cross(e2, e1), nc = cross(e3, e2);
    na.normalize();
    nb.normalize();
    nc.normalize();
    vertices[a].normal += na;
    vertices[b].normal += nb;
    vertices[c].normal += nc;
  }
  for (Vertex& v : vertices) {
    v.normal.normalize();
    if (negate) v.normal = -v.normal;
  }
  if (!fromFlat) return;
  const std::size_t count = std::min(n, flatCount);
  for (std::size_t i = 0; i < count; ++i) {
    normals[3 * i] = vertices[i].normal.x;
    normals[3 * i + 1] = vertices[i].normal.y;
    normals[3 * i + 2] = vertices[i].normal.z;
  }
}

// ---- Drawing -----------------------------------------------------------------------------

namespace {

void setEnabled(GLenum capability, bool on) {
  if (on)
    glEnable(capability);
  else
    glDisable(capability);
}

// Highlights need all three conditions; a specular colour of 0.3, 0.3, 0.3 sums to 0.9 and gets
// none. The other branch must clear the colour, because OpenGL would keep the previous mesh's.
void setSpecular(const Mesh& mesh) {
  const bool on = mesh.shininess > 0.0f && mesh.shineStrength > 0.5f &&
                  mesh.specular[0] + mesh.specular[1] + mesh.specular[2] >= 1.0f;
  if (on) {
    if (hasSeparateSpecular())
      glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glMaterialfv(GL_FRONT, GL_SPECULAR, mesh.specular);
    glMaterialf(GL_FRONT, GL_SHININESS, mesh.shininess * 128.0f);
  } else {
    if (hasSeparateSpecular()) glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR);
    const float none[4] = {0, 0, 0, 0};
    glMaterialfv(GL_FRONT, GL_SPECULAR, none);
  }
}

// Passes 1 to 3 test depth without writing it, so surfaces drawn later are not hidden by them;
// pass 0 has to switch writing on again.
void setBlending(std::uint8_t renderPass) {
  switch (renderPass) {
    case 0:
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_TRUE);
      break;
    case 1:
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      glDepthMask(GL_FALSE);
      break;
    case 2:
      glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
      glDepthMask(GL_FALSE);
      break;
    case 3:
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      break;
    default:  // keeps whatever was drawn before
      break;
  }
}

// Each list as one primitive. With per-list flags (the strips, drawn after
// glCullFace(GL_FRONT)), a list whose flag is set is drawn with back faces culled instead; the
// cull face is set only where it changes from one list to the next.
void drawLists(GLenum mode, const std::vector<IndexList>& lists, std::uint32_t count,
               const std::vector<std::uint8_t>* cullBack = nullptr) {
  const std::size_t n = std::min<std::size_t>(count, lists.size());
  // Matches the GL_FRONT culling that draw sets before the strips; if the two differed, the first
  // strip would be culled on the wrong side.
  bool back = false;
  for (std::size_t i = 0; i < n; ++i) {
    const IndexList& list = lists[i];
    if (list.empty()) continue;
    if (cullBack) {
      const bool wanted = i < cullBack->size() && (*cullBack)[i];
      if (wanted != back) glCullFace(wanted ? GL_BACK : GL_FRONT);
      back = wanted;
    }
    // The stored length is capped by the entries present: {5, 7, 8, 9} draws three vertices.
    const std::size_t vertices = std::min<std::size_t>(list[0], list.size() - 1);
    glDrawElements(mode, static_cast<GLsizei>(vertices), GL_UNSIGNED_INT, list.data() + 1);
  }
}

}  // namespace

void Mesh::setUpState(bool withLighting) {
  setEnabled(GL_LIGHTING, withLighting);
  setEnabled(GL_CULL_FACE, !twoSided);
  glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
  setSpecular(*this);
  if (texture == -1) {
    glDisable(GL_TEXTURE_2D);
  } else {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
  }
  // With lighting off OpenGL ignores the material, so the same colour and alpha go in as the
  // current colour.
  if (withLighting)
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  else
    glColor4fv(diffuse);
  setBlending(renderPass);
  glEnable(GL_BLEND);
  glAlphaFunc(GL_GREATER, alphaReference);
  setEnabled(GL_TEXTURE_GEN_S, sphereMap);
  setEnabled(GL_TEXTURE_GEN_T, sphereMap);
  if (sphereMap) {
    glTexGenf(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGenf(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  }
  const bool texCoordArray = !sphereMap && texture != -1 && !texCoords.empty();
  glEnableClientState(GL_VERTEX_ARRAY);
  if (texCoordArray)
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  else
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, positions.data());
  if (texCoordArray) glTexCoordPointer(2, GL_FLOAT, 0, texCoords.data());
  glNormalPointer(GL_FLOAT, 0, normals.data());
}

void Mesh::draw(std::uint8_t lighting, float time, float alphaFactor) {
  const bool compiled = hasCompiledVertexArrays();
  // The lock taken below is still held when draw returns, so the next draw releases it here,
  // before setUpState points OpenGL at other arrays.
  if (compiled) unlockArraysEntry()();
  // Has to precede setUpState, which sends diffuse to OpenGL. Opacity 0.5 with a factor of 0.5
  // gives alpha 0.25.
  diffuse[3] = opacity * alphaFactor;
  setUpState(lit != 0 && lighting != 0);
  if (compiled) lockArraysEntry()(0, static_cast<GLsizei>(vertexCount));
  if (fans && strips && solos) {
    if (stripCount > 0) glCullFace(GL_FRONT);
    drawLists(GL_TRIANGLE_STRIP, *strips, stripCount, &stripCullBack);
    // The strips may leave either face culled, depending on the last flag, while fans and single
    // triangles need back faces culled.
    glCullFace(GL_BACK);
    drawLists(GL_TRIANGLE_FAN, *fans, fanCount);
    const std::size_t solo = std::min<std::size_t>(soloCount, solos->size() / 3);
    if (solo > 0)
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(3 * solo), GL_UNSIGNED_INT, solos->data());
  } else {
    glCullFace(GL_BACK);
    const std::size_t count = std::min<std::size_t>(faceCount, triangles.size() / 3);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(3 * count), GL_UNSIGNED_INT,
                   triangles.data());
  }
}
