// Handlers of geometry and helper objects, their nodes and their meshes.

#include <cmath>
#include <cstring>

#include "base/text.h"
#include "scene/mesh.h"
#include "scene/scene.h"
#include "scenefile/ase_tokens.h"
#include "scenefile/loader_state.h"
#include "scenefile/scene_objects.h"
#include "scenefile/scene_reader.h"
#include "scenefile/value_scan.h"

namespace {

// The counts are added in pass 1 and read again in pass 2, so in pass 2 a mesh starts with what
// pass 1 found for the same index. The reference points into a vector that beginObject can grow,
// so do not hold it across the start of another object.
MeshCounts& counts() {
  SceneFileState& s = sceneFile();
  return s.counts[static_cast<std::size_t>(s.meshIndex)];
}

// True between beginObject and the end of the object's block. Handlers that share tokens with
// lights and cameras use it to leave those objects alone.
bool inMesh() { return sceneFile().kind == kind::mesh; }

// A negative number is refused before it is written to the twin or cast to an unsigned array size.
std::int32_t readCount(std::uint8_t code) {
  const std::int32_t n = getInt();
  if (n < 0) sceneFail("negative count %d", n);
  writeLine(code, n);
  return n;
}

// The text (x, y, z) with z up becomes (x, z, -y) with y up.
void toEngineAxes(float* v) {
  // The old y is saved first because v[1] is overwritten before v[2] needs it: (1, 2, 3) becomes
  // (1, 3, -2).
  const float y = v[1];
  v[1] = v[2];
  v[2] = -y;
}

// Geometry and helper objects share one index and one kind, so a helper has counts and a mesh too.
// The caller sets kind back to none after the block.
void beginObject(std::uint8_t code) {
  SceneFileState& s = sceneFile();
  // Tested before the index moves: with a limit of 3, the last index let through is 2.
  if (s.meshIndex + 1 >= kMaxSceneMeshes)
    sceneFail("more than %d meshes in one file", kMaxSceneMeshes);
  ++s.meshIndex;
  s.kind = kind::mesh;
  // Only pass 1 adds an entry. Pass 2 walks the same indices again, and a second entry would shift
  // the counts of later meshes.
  if (!passTwo()) s.counts.emplace_back();
  writeLine(code);
}

// Objects are created with their counts: a count that no list follows would make records
// the file does not hold (and a large one would take all memory).
void checkCountsHaveLists() {
  // Called after the whole block, when the list flags are final. A count of 0 needs no list. The
  // texture test uses givenTextureVertices because textureVertices is also filled from
  // *MESH_NUMVERTEX and so says nothing about a texture list.
  const MeshCounts& c = counts();
  if (c.vertices > 0 && !c.vertexList)
    sceneFail("*MESH_NUMVERTEX %d without its *MESH_VERTEX_LIST", c.vertices);
  if (c.faces > 0 && !c.faceList)
    sceneFail("*MESH_NUMFACES %d without its *MESH_FACE_LIST", c.faces);
  if (c.givenTextureVertices > 0 && !c.textureVertexList)
    sceneFail("*MESH_NUMTVERTEX %d without its *MESH_TVERTLIST", c.givenTextureVertices);
}

// ---- Lists -----------------------------------------------------------------------------------

void checkIndex(std::int32_t index, std::int32_t count, const char* what) {
  if (index < 0 || index >= count) sceneFail("%s %d out of range (%d)", what, index, count);
}

// Pass 2 stores into arrays sized by pass 1's last counts: a count given twice with other
// values must not move a store past them.
std::size_t within(std::int32_t index, std::size_t size) {
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // one.
  if (index < 0 || static_cast<std::size_t>(index) >= size)
    sceneFail("counts of mesh %d change within the mesh", sceneFile().meshIndex);
  return static_cast<std::size_t>(index);
}

// Must run before any entry of a list is read, as it resets the place counter and decides what the
// entries do. Plain pass 1 neither parses nor stores, a converting pass also writes the twin, and
// pass 2 stores. The counts are copied, so entries are checked against the values at the start of
// the list.
ListTarget& beginList() {
  SceneFileState& s = sceneFile();
  ListTarget& list = s.list;
  list.parse = passTwo() || s.converting;
  list.store = passTwo();
  list.write = s.converting;
  list.counts = counts();
  list.next = 0;
  // Null outside pass 2; the store functions return on !list.store before they touch it.
  list.mesh = list.store ? &currentMesh() : nullptr;
  list.tempVertices = &s.tempVertices;
  list.tempFaces = &s.tempFaces;
  return list;
}

// The index is checked even when nothing is stored, so a conversion refuses a bad text file too.
void storeVertex(ListTarget& list, std::int32_t i, const float* p) {
  checkIndex(i, list.counts.vertices, "vertex index");
  if (!list.store) return;
  const Vector position(p[0], p[1], p[2]);
  (*list.tempVertices)[within(i, list.tempVertices->size())].position = position;
  // A textured mesh's final vertices follow its texture vertices; the face mapping places them.
  std::vector<Vertex>& vertices = list.mesh->vertices;
  // There can be fewer final vertices than geometric ones: with 8 positions and 4 texture
  // vertices, entries 4 to 7 go to the temporary array only.
  if (static_cast<std::size_t>(i) < vertices.size()) vertices[static_cast<std::size_t>(i)].position = position;
}

// The corners are kept twice. mapFace later replaces those in the mesh's face with texture vertex
// indices, while the temporary face keeps the geometric ones that normals and mapping need.
void storeFace(ListTarget& list, std::int32_t i, const std::int32_t* abc) {
  checkIndex(i, list.counts.faces, "face index");
  for (int k = 0; k < 3; ++k) checkIndex(abc[k], list.counts.vertices, "face vertex");
  if (!list.store) return;
  TempFace& temp = (*list.tempFaces)[within(i, list.tempFaces->size())];
  Face& face = list.mesh->faces[within(i, list.mesh->faces.size())];
  for (int k = 0; k < 3; ++k)
    temp.vertexIndices[k] = face.vertexIndices[k] = static_cast<std::uint32_t>(abc[k]);
}

// Only u and v are set here; the position and normal of a split vertex come from mapFace.
void storeTextureVertex(ListTarget& list, std::int32_t i, float u, float v) {
  checkIndex(i, list.counts.textureVertices, "texture vertex index");
  if (!list.store) return;
  Vertex& vertex = list.mesh->vertices[within(i, list.mesh->vertices.size())];
  vertex.u = u;
  vertex.v = v;
}

// Face i's corners move to the texture vertices a, b, c, which take the positions and normals
// of the geometric vertices A, B, C: a vertex with several texture coordinates is split.
void mapFace(ListTarget& list, std::int32_t i, const std::int32_t* abc) {
  // Needs the positions, the face list and the temporary normals, so it has to follow
  // *MESH_FACE_LIST. Example: face 4 has geometric corners (7, 2, 9) and the entry gives (12, 3,
  // 5). Vertex 12 takes position and normal of temporary vertex 7, vertex 3 those of 2, vertex 5
  // those of 9, and the face becomes (12, 3, 5). If faces disagree about a texture vertex, the
  // last one read decides.
  checkIndex(i, list.counts.faces, "face index");
  for (int k = 0; k < 3; ++k) checkIndex(abc[k], list.counts.finalVertices, "texture face vertex");
  if (!list.store) return;
  const std::vector<TempVertex>& temps = *list.tempVertices;
  const TempFace& temp = (*list.tempFaces)[within(i, list.tempFaces->size())];
  Face& face = list.mesh->faces[within(i, list.mesh->faces.size())];
  for (int k = 0; k < 3; ++k) {
    // The index comes from the temporary face, not from the mesh's face, which may already hold
    // texture vertex indices.
    const std::uint32_t from = temp.vertexIndices[k];
    if (from >= temps.size()) sceneFail("texture face %d before its face list", i);
    Vertex& to = list.mesh->vertices[within(abc[k], list.mesh->vertices.size())];
    to.position = temps[from].position;
    to.normal = temps[from].normal;
    face.vertexIndices[k] = static_cast<std::uint32_t>(abc[k]);
  }
}

// A text entry's index must be its place in the list: the twin keeps entries by place, and an
// index given twice would leave another entry unset.
void checkPlace(ListTarget& list, std::int32_t index, const char* what) {
  // list.next starts at 0 in beginList and moves once per entry. After entries 0 and 1, another 1
  // fails because 2 belongs there.
  if (index != list.next)
    sceneFail("%s %d where entry %d belongs (entries are numbered in order)", what, index,
              list.next);
  ++list.next;
}

// The entry lines of each list, from the raw text after their token (only when list.parse).
void vertexEntry(ListTarget& list, const char* p, const char* end) {
  std::int32_t index;
  float v[3];
  // Each scan returns the position after its value, or null on failure, which ends the chain
  // before null is passed on. The last result is only tested, so text after the third number is
  // ignored.
  if (!(p = scanInt(p, end, index)) || !(p = scanFloat(p, end, v[0])) ||
      !(p = scanFloat(p, end, v[1])) || !scanFloat(p, end, v[2]))
    badValues();
  // Turned before writing, so the twin holds engine axes and binaryVertex takes its values
  // unchanged.
  toEngineAxes(v);
  if (list.write)
    for (float value : v) writeRaw(value);
  storeVertex(list, index, v);
  checkPlace(list, index, "vertex");
}

// "i: A: a B: b C: c", then edge flags and smoothing groups that the reader does not take.
void faceEntry(ListTarget& list, const char* p, const char* end) {
  std::int32_t index, abc[3];
  if (!(p = scanInt(p, end, index)) || !(p = scanLiteral(p, end, ':'))) badValues();
  // Looks for the letters A, B and C in turn, each followed by a colon and an index.
  for (int k = 0; k < 3; ++k)
    if (!(p = scanLiteral(p, end, static_cast<char>('A' + k))) || !(p = scanLiteral(p, end, ':')) ||
        !(p = scanInt(p, end, abc[k])))
      badValues();
  if (list.write)
    for (std::int32_t corner : abc) writeRaw(corner);
  storeFace(list, index, abc);
  checkPlace(list, index, "face");
}

// A third coordinate on the line, if there is one, is neither read nor written to the twin.
void textureVertexEntry(ListTarget& list, const char* p, const char* end) {
  std::int32_t index;
  float u, v;
  if (!(p = scanInt(p, end, index)) || !(p = scanFloat(p, end, u)) || !scanFloat(p, end, v))
    badValues();
  if (list.write) {
    writeRaw(u);
    writeRaw(v);
  }
  storeTextureVertex(list, index, u, v);
  checkPlace(list, index, "texture vertex");
}

// Unlike a face entry, the line has four bare integers without letters or colons.
void textureFaceEntry(ListTarget& list, const char* p, const char* end) {
  std::int32_t index, abc[3];
  if (!(p = scanInt(p, end, index)) || !(p = scanInt(p, end, abc[0])) ||
      !(p = scanInt(p, end, abc[1])) || !scanInt(p, end, abc[2]))
    badValues();
  if (list.write)
    for (std::int32_t corner : abc) writeRaw(corner);
  mapFace(list, index, abc);
  checkPlace(list, index, "texture face");
}

// The same entries from the twin: bare values at e, i the entry's place in the list.
void binaryVertex(ListTarget& list, const std::uint8_t* e, std::int32_t i) {
  // Must match the order and width in which vertexEntry writes: three floats of 4 bytes, without
  // an index.
  const float p[3] = {streamFloat(e), streamFloat(e + 4), streamFloat(e + 8)};
  storeVertex(list, i, p);
}

void binaryFace(ListTarget& list, const std::uint8_t* e, std::int32_t i) {
  const std::int32_t abc[3] = {streamInt32(e), streamInt32(e + 4), streamInt32(e + 8)};
  storeFace(list, i, abc);
}

void binaryTextureVertex(ListTarget& list, const std::uint8_t* e, std::int32_t i) {
  storeTextureVertex(list, i, streamFloat(e), streamFloat(e + 4));
}

void binaryTextureFace(ListTarget& list, const std::uint8_t* e, std::int32_t i) {
  const std::int32_t abc[3] = {streamInt32(e), streamInt32(e + 4), streamInt32(e + 8)};
  mapFace(list, i, abc);
}

// One of the four lists of a mesh, in both forms.
struct MeshList {
  // The text and binary readers of a row must agree: entryBytes is what textEntry writes per entry
  // when converting, for example 8 for the two floats of a texture vertex.
  std::uint8_t code;
  const char* entryToken;  // lower case, no blank
  EntryReader textEntry;
  void (*binaryEntry)(ListTarget& list, const std::uint8_t* e, std::int32_t i);
  int entryBytes;
  // A pointer to member, so the constant tables can name a count whose value is known only per
  // mesh.
  std::int32_t MeshCounts::*count;  // the entries the list must have
  const char* countToken;
};

constexpr MeshList kVertexList = {cmd::meshVertexList, "*mesh_vertex", vertexEntry, binaryVertex,
                                  12, &MeshCounts::vertices, "*MESH_NUMVERTEX"};
constexpr MeshList kFaceList = {cmd::meshFaceList, "*mesh_face", faceEntry, binaryFace,
                                12, &MeshCounts::faces, "*MESH_NUMFACES"};
// The count is textureVertices, not givenTextureVertices: without a positive *MESH_NUMTVERTEX, the
// list must have as many entries as there are vertices.
constexpr MeshList kTextureVertexList = {cmd::meshTVertList, "*mesh_tvert", textureVertexEntry,
                                         binaryTextureVertex, 8, &MeshCounts::textureVertices,
                                         "*MESH_NUMTVERTEX"};
constexpr MeshList kTextureFaceList = {cmd::meshTFaceList, "*mesh_tface", textureFaceEntry,
                                       binaryTextureFace, 12, &MeshCounts::faces,
                                       "*MESH_NUMFACES"};

// Text: the entry lines, which must be as many as the count says. Twin: that many bare entries
// and the closing 0xFF, read in place; pass 1 passes over them.
void readMeshList(const MeshList& kind) {
  // The list's code goes to the twin before its entries, which the text readers append as they
  // parse.
  writeLine(kind.code);
  ListTarget& list = beginList();
  const std::int32_t n = counts().*kind.count;
  if (textMode()) {
    const int entries = readListBlock(kind.entryToken, kind.textEntry);
    // Checked in both passes, so a short or long list already fails in pass 1.
    if (entries != n)
      sceneFail("%s has %d entries, %s says %d", commandInfo(kind.code).token, entries,
                kind.countToken, n);
    return;
  }
  CommandReader& r = sceneFile().reader;
  const auto entryBytes = static_cast<std::size_t>(kind.entryBytes);
  const std::size_t bytes = static_cast<std::size_t>(n) * entryBytes;
  // Compared with the bytes left before the position moves. 100 faces need 1200 bytes, and the
  // closing byte is read after them.
  if (bytes > r.size - r.position) sceneFail("list cut short");
  const std::uint8_t* entries = r.data + r.position;
  r.position += bytes;
  // Entries of the twin are decoded only in pass 2, so a bad index in them is found there and not
  // in pass 1.
  if (passTwo())
    for (std::int32_t i = 0; i < n; ++i) kind.binaryEntry(list, entries + i * entryBytes, i);
  if (r.raw8() != cmd::endOfBlock) sceneFail("list not closed by 0xFF");
}

// An entry line outside its own list is ignored; the twin never holds one.
void strayEntry(const char* binaryMessage) {
  if (!textMode()) sceneFail("%s", binaryMessage);
}

// The unit normal of a corner from its two edges: cross(b - a, c - a), normalised as
// Vector::normalize does (times the reciprocal of the length), spelled out here because this
// runs for every corner of every face of a load.
inline void addCornerNormal(const Vector& a, const Vector& b, const Vector& c, Vector& sum) {
  // Example: a (0, 0, 0), b (2, 0, 0), c (0, 2, 0) give the cross product (0, 0, 4) with length 4,
  // so (0, 0, 1) is added.
  const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
  // A face without area has length 0 and adds nothing; dividing by it would spread NaN into the
  // sums of its corners.
  if (length > 0.0f) {
    const float r = 1.0f / length;
    nx *= r;
    ny *= r;
    nz *= r;
  }
  sum.x += nx;
  sum.y += ny;
  sum.z += nz;
}

// Every face adds its unit normal once to each corner; face size does not weigh.
void computeTemporaryNormals() {
  // Works on geometric vertices, before texture mapping splits them, so both sides of a texture
  // seam get the same normal.
  SceneFileState& s = sceneFile();
  std::vector<TempVertex>& v = s.tempVertices;
  for (TempVertex& vertex : v) vertex.normal = Vector(0, 0, 0);
  for (const TempFace& f : s.tempFaces) {
    TempVertex &a = v[f.vertexIndices[0]], &b = v[f.vertexIndices[1]], &c = v[f.vertexIndices[2]];
    // The corners are passed in rotation, a b c, b c a, c a b, which keeps the winding and so the
    // side the normal points to.
    addCornerNormal(a.position, b.position, c.position, a.normal);
    addCornerNormal(b.position, c.position, a.position, b.normal);
    addCornerNormal(c.position, a.position, b.position, c.normal);
  }
  // A vertex that no face uses keeps the zero normal, as normalize leaves length 0 alone.
  for (TempVertex& vertex : v) vertex.normal.normalize();
}

// The length limit is that of object names, not of the buffer, and a longer name is refused rather
// than cut: cut names could become equal and confuse lookups by name.
void readName(std::uint8_t code, char (&name)[kLoaderNameSize]) {
  const char* text = getQuoted();
  if (std::strlen(text) > kObjectNameSize - 1)
    sceneFail("name %s is longer than %d characters", text, kObjectNameSize - 1);
  writeLine(code, text);
  copyName(name, text);
}

// Expands along the first of three rows stored one after another.
float determinant3(const float* r) {
  return r[0] * (r[4] * r[8] - r[5] * r[7]) - r[1] * (r[3] * r[8] - r[5] * r[6]) +
         r[2] * (r[3] * r[7] - r[4] * r[6]);
}

// The next line must be `token`'s; its three values go to v.
void readRowLine(const char* token, float* v) {
  // Reads a line itself, outside the block parser, so the row lines must follow one another
  // directly. With v null the line must still be there, but its values are not taken.
  if (readLine() != 0 || !startsWithToken(sceneFile().lines.line, token))
    sceneFail("*TM_ROW0 must be followed by *TM_ROW1, *TM_ROW2, *TM_ROW3 and *TM_POS");
  if (v) getVector(v);
}

}  // namespace

// ---- Objects and nodes -----------------------------------------------------------------------

void onGeomObject() {
  beginObject(cmd::geomObject);
  // Set before the block is parsed, while the current mesh is this object's.
  if (passTwo()) currentMesh().lit = 1;
  parseBlock();
  checkCountsHaveLists();
  sceneFile().kind = kind::none;
}

void onHelperObject() {
  beginObject(cmd::helperObject);
  // Assigned before parseBlock because onHelperClass adds its flag during the block; assigning
  // afterwards would wipe it out.
  if (passTwo()) currentMesh().flags = kFlagHidden;
  parseBlock();
  checkCountsHaveLists();
  sceneFile().kind = kind::none;
}

void onHelperClass() {
  const char* helperClass = getQuoted();
  // Written before the test on the kind of object, so the twin holds the class whatever this pass
  // does with it.
  writeLine(cmd::helperClass, helperClass);
  if (passTwo() && inMesh() && startsWithToken(helperClass, "skelet"))
    currentMesh().flags |= kFlagSkeleton;
}

void onNodeName() {
  SceneFileState& s = sceneFile();
  char name[kLoaderNameSize];
  readName(cmd::nodeName, name);
  // Outside animation the name is stored for the current kind. Inside it, the name tells whether
  // the tracks that follow belong to a light or camera or to its target, by comparison with the
  // two stored names. With object "L" and target "T", a node named "T" turns light into
  // lightTarget, and "L" turns it back; another name changes nothing.
  const std::uint8_t k = s.kind;
  if (s.inAnimation) {
    if ((k == kind::lightTarget || k == kind::cameraTarget) && !std::strcmp(name, s.objectName))
      s.kind = k == kind::lightTarget ? kind::light : kind::camera;
    else if ((k == kind::light || k == kind::camera) && !std::strcmp(name, s.targetName))
      s.kind = k == kind::light ? kind::lightTarget : kind::cameraTarget;
    return;
  }
  if (k == kind::light || k == kind::camera) {
    copyName(s.objectName, name);
    if (passTwo() && k == kind::light) currentLight().setName(name);
  } else if (k == kind::mesh) {
    if (passTwo()) currentMesh().setName(name);
  } else if (k == kind::lightTarget || k == kind::cameraTarget) {
    copyName(s.targetName, name);
  }
}

void onNodeParent() {
  SceneFileState& s = sceneFile();
  char name[kLoaderNameSize];
  readName(cmd::nodeParent, name);
  // The name is still checked and written in pass 1, but objects to link exist only in pass 2.
  if (!passTwo()) return;
  Object3D* child = nullptr;
  if (s.kind == kind::light) child = &currentLight();
  else if (s.kind == kind::mesh) child = &currentMesh();
  else sceneFail("parent outside light/mesh found");
  // The parent is looked up among objects already read, so it must stand before its child in the
  // file.
  child->parent = &findEarlierObject(name, child);
}

void onNodeTm() {
  SceneFileState& s = sceneFile();
  writeLine(cmd::nodeTm);
  parseBlock();
  // A camera or spot light has two of these blocks, its own and then its target's. The kind moves
  // on only after the first block is parsed, so that block's *TM_POS sets the position and the
  // next one the target. Pass 1 has no light to ask and moves on for every light.
  if (s.kind == kind::camera) s.kind = kind::cameraTarget;
  else if (s.kind == kind::light && (!passTwo() || currentLight().spot)) s.kind = kind::lightTarget;
}

void onTmRow0() {
  // For lights and cameras the row lines have no effect here, and their *TM_POS reaches onTmPos
  // instead.
  if (!inMesh()) return;
  SceneFileState& s = sceneFile();
  float rows[9], p[3];
  // In text the five lines are consumed as one record; in the twin the values are already in the
  // reader's registers.
  if (textMode()) {
    getVector(rows);
    readRowLine("*tm_row1 ", rows + 3);
    readRowLine("*tm_row2 ", rows + 6);
    readRowLine("*tm_row3 ", nullptr);
    readRowLine("*tm_pos ", p);
  } else {
    std::memcpy(rows, s.reader.registers.matrix, sizeof rows);
    std::memcpy(p, s.reader.registers.vector, sizeof p);
  }
  // Rows and position are written as the text gives them, with z up. The change of axes comes
  // later and for both forms, unlike in onTmPos.
  writeLine(cmd::tmRow0, rows, p);
  // Tested in both passes, so a matrix that cannot be inverted stops the load before pass 2 builds
  // anything from it.
  if (determinant3(rows) == 0.0f) sceneFail("singular matrix!");
  if (!passTwo()) return;
  // Starting from the unit matrix leaves the translation 0 and the last row (0, 0, 0, 1), so the
  // inversion concerns the 3 x 3 part only.
  Matrix m = unitMatrix();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m.m[4 * r + c] = rows[3 * r + c];
  m.invert();
  float r1[4], r2[4];
  std::memcpy(r1, m.m + 4, sizeof r1);
  std::memcpy(r2, m.m + 8, sizeof r2);
  const float row1[4] = {r2[0], r2[2], -r2[1], r2[3]};
  const float row2[4] = {-r1[0], -r1[2], r1[1], -r1[3]};
  std::memcpy(m.m + 4, row1, sizeof row1);
  std::memcpy(m.m + 8, row2, sizeof row2);
  Mesh& mesh = currentMesh();
  // The same turn as toEngineAxes: p (1, 2, 3) gives (1, 3, -2).
  mesh.position = Vector(p[0], p[2], -p[1]);
  mesh.nodeMatrix = m;
}

void onTmPos() {
  SceneFileState& s = sceneFile();
  float v[3];
  getVector(v);
  // Only text needs the turn; the twin was written after it, and turning twice would negate y and
  // z.
  if (textMode()) toEngineAxes(v);
  writeLine(cmd::tmPos, v);
  if (!passTwo()) return;
  const Vector p(v[0], v[1], v[2]);
  switch (s.kind) {
    case kind::light:
      currentLight().position = p;
      break;
    case kind::lightTarget:
      // Needs the light's own position first, which the order of the two node blocks gives. The
      // difference is not normalised: a light at (0, 5, 0) aimed at the origin gets (0, -5, 0).
      currentLight().direction = p - currentLight().position;
      break;
    case kind::camera:
      currentViewer().position = p;
      break;
    case kind::cameraTarget:
      currentViewer().target = p;
      break;
    default:
      break;
  }
}

void onTmScale() {
  if (!inMesh()) return;
  SceneFileState& s = sceneFile();
  float v[3];
  getVector(v);
  // Scale factors only change places with the axes and take no sign: (1, 2, 3) becomes (1, 3, 2).
  if (textMode()) std::swap(v[1], v[2]);
  writeLine(cmd::tmScale, v);
  // A scale of exactly 1 on each axis makes no track.
  if (!passTwo() || (v[0] == 1.0f && v[1] == 1.0f && v[2] == 1.0f)) return;
  // The scale is kept as a track with one key at time 0 until onMeshVertexList folds it into the
  // node matrix.
  s.track.type = kTrackScale;
  s.track.allocKeys(1);
  s.track.insertKey(0.0f, v[0], v[1], v[2]);
  addTrack(currentMesh(), s.track);
}

// ---- Meshes ----------------------------------------------------------------------------------

void onMesh() {
  writeLine(cmd::mesh);
  parseBlock();
}

void onMeshNumVertex() {
  if (!inMesh()) return;
  const std::int32_t n = readCount(cmd::meshNumVertex);
  MeshCounts& c = counts();
  // All three start equal, for a mesh without texture coordinates. A later *MESH_NUMTVERTEX above
  // 0 replaces the last two: 8 vertices and 12 texture vertices leave vertices at 8 and the others
  // at 12. In the opposite order this line would undo it.
  c.vertices = c.finalVertices = c.textureVertices = n;
  // A repeated count asks for a list after it; an earlier list no longer satisfies
  // checkCountsHaveLists.
  c.vertexList = false;
  // The temporary arrays are shared by all meshes, so they are sized and cleared here for each
  // one.
  if (passTwo()) sceneFile().tempVertices.assign(static_cast<std::size_t>(n), TempVertex{});
}

void onMeshNumFaces() {
  if (!inMesh()) return;
  const std::int32_t m = readCount(cmd::meshNumFaces);
  counts().faces = m;
  counts().faceList = false;
  if (passTwo()) sceneFile().tempFaces.assign(static_cast<std::size_t>(m), TempFace{});
}

void onMeshNumTVertex() {
  if (!inMesh()) return;
  const std::int32_t k = readCount(cmd::meshNumTVertex);
  counts().givenTextureVertices = k;
  counts().textureVertexList = false;
  // A count of 0 means no texture coordinates and leaves the values from *MESH_NUMVERTEX standing.
  if (k > 0) counts().finalVertices = counts().textureVertices = k;
}

void onMeshVertexList() {
  if (!inMesh()) return;
  counts().vertexList = true;
  if (passTwo()) {
    Mesh& mesh = currentMesh();
    if (const Animation* scale = mesh.track(kTrackScale)) {
      // The product applies the scale first and the node matrix after it. The matrix is taken
      // before the track is removed, since scale points to that track.
      mesh.nodeMatrix.mulAssign(scale->getMatrix(0.0f));
      mesh.removeAnimation(kTrackScale);
    }
  }
  readMeshList(kVertexList);
}

void onMeshFaceList() {
  if (!inMesh()) return;
  counts().faceList = true;
  readMeshList(kFaceList);
  // Needs the positions, so the vertex list must come first, and has to be done before the texture
  // faces copy the normals.
  if (passTwo()) computeTemporaryNormals();
}

void onMeshTVertList() {
  if (!inMesh()) return;
  counts().textureVertexList = true;
  readMeshList(kTextureVertexList);
}

void onMeshTFaceList() {
  // There is no flag for this list, as it has no count of its own; readMeshList holds it to the
  // number of faces.
  if (inMesh()) readMeshList(kTextureFaceList);
}

// Within a list the entry lines are taken by readListBlock, so these four handlers are for entries
// found elsewhere.
void onMeshVertex() { strayEntry("MESH_VERTEX not allowed in KV3 files!"); }
void onMeshFace() { strayEntry("MESH_FACE not allowed in KV3 files!"); }
void onMeshTVert() { strayEntry("MESH_TVERT not allowed in KV3 files!"); }
void onMeshTFace() { strayEntry("MESH_TFACE not allowed in KV3 files!"); }

void onMaterialRef() {
  if (!inMesh()) return;
  SceneFileState& s = sceneFile();
  const std::int32_t n = getInt();
  writeLine(cmd::materialRef, n);
  // materialIndex is that of the last material read, so materials must stand before the objects
  // that use them.
  if (n < 0 || n > s.materialIndex) sceneFail("material %d not defined", n);
  if (!passTwo()) return;
  const SceneMaterial& m = s.materials[n];
  Mesh& mesh = currentMesh();
  for (int i = 0; i < 3; ++i) {
    mesh.diffuse[i] = m.diffuse[i];
    mesh.ambient[i] = m.ambient[i];
    mesh.specular[i] = m.specular[i];
  }
  // The fourth component stays 1; transparency is carried by opacity alone.
  mesh.diffuse[3] = mesh.ambient[3] = mesh.specular[3] = 1.0f;
  mesh.texture = m.texture;
  mesh.opacity = m.opacity;
  // Scaled down by 128, so 64 becomes 0.5.
  mesh.shininess = m.shininess / 128.0f;
  mesh.shineStrength = m.shineStrength;
  mesh.sphereMap = m.sphereMap;
  mesh.twoSided = m.twoSided;
}

void onSkippedBlock() {
  const TextLines& lines = sceneFile().lines;
  // The last character tells a block from a single line. Without the test, a token with no brace
  // would make skipBlock run on into lines that are not its own.
  if (lines.line[lines.length - 1] == '{') skipBlock();
}

// Nothing is written either, so such a line is absent from the twin.
void onIgnoredLine() {}
