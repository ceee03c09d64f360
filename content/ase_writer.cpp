/*
 * Turns scene records into the tabbed, brace-nested text of an ASE export, and builds common
 * records to put in it: boxes, spheres, matte materials, omni lights and looping position tracks.
 * aseText passes one AseOut down through the write functions, which append to its text and rely on
 * paired open and close calls to keep its depth right. Scene settings and materials come first,
 * then meshes, lights and cameras, with key times scaled by the scene's ticksPerFrame. The shape
 * builders fill the vertex lists first and then pass indices to addTriangle, which settles the
 * winding.
 */
#include "content/ase_writer.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>

#include "content/image.h"
#include "content/show_files.h"
#include "content/texture_gen.h"

namespace {

// The text with its nesting: every line indented by tabs, as the exporter writes it.
struct AseOut {
  std::string text;
  // Number of blocks open now, and so the tab count of the next line. It must not drop below zero,
  // because line casts it to an unsigned count.
  int depth = 0;

  // The hidden this is argument 1 of a member function, so the format string is argument 2 and its
  // values start at 3. The attribute lets the compiler check callers' values against their
  // formats.
  void line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    // At most 511 characters fit, and vsnprintf cuts anything longer, so names and paths must stay
    // well below that. The tabs and the newline are added outside the buffer and do not count.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    text.append(static_cast<std::size_t>(depth), '\t');
    text += buffer;
    text += '\n';
  }
  void open(const char* token) {
    line("%s {", token);
    ++depth;
  }
  // Steps out before writing, so the brace lines up with the token that opened the block. A
  // missing close would leave all later lines one tab too deep.
  void close() {
    --depth;
    line("}");
  }
  void vec(const char* token, AseVec3 v) {
    line("%s %.4f\t%.4f\t%.4f", token, static_cast<double>(v.x), static_cast<double>(v.y),
         static_cast<double>(v.z));
  }
};

double d(float value) { return static_cast<double>(value); }

void writeSceneChunk(AseOut& out, const AseScene& scene) {
  out.open("*SCENE");
  out.line("*SCENE_FILENAME \"%s\"", scene.fileName.c_str());
  out.line("*SCENE_FIRSTFRAME %d", scene.firstFrame);
  out.line("*SCENE_LASTFRAME %d", scene.lastFrame);
  out.line("*SCENE_FRAMESPEED %d", scene.frameSpeed);
  // writeTrack multiplies key frames by this same number, so the header and the tracks agree: at
  // the default 160, frame 30 is written as tick 4800.
  out.line("*SCENE_TICKSPERFRAME %d", scene.ticksPerFrame);
  out.vec("*SCENE_BACKGROUND_STATIC", {0, 0, 0});
  out.vec("*SCENE_AMBIENT_STATIC", {0, 0, 0});
  out.close();
}

void writeMaterial(AseOut& out, const AseMaterial& m, int index) {
  // The temporary string lives until the end of this statement, so the pointer stays valid while
  // open formats it.
  out.open(("*MATERIAL " + std::to_string(index)).c_str());
  out.line("*MATERIAL_NAME \"%s\"", m.name.c_str());
  out.line("*MATERIAL_CLASS \"Standard\"");
  out.vec("*MATERIAL_AMBIENT", m.ambient);
  out.vec("*MATERIAL_DIFFUSE", m.diffuse);
  out.vec("*MATERIAL_SPECULAR", m.specular);
  out.line("*MATERIAL_SHINE %.4f", d(m.shine));
  out.line("*MATERIAL_SHINESTRENGTH %.4f", d(m.shineStrength));
  out.line("*MATERIAL_TRANSPARENCY %.4f", d(m.transparency));
  out.line("*MATERIAL_WIRESIZE 1.0000");
  // A bare flag whose presence means two-sided, so nothing is written for false.
  if (m.twoSided) out.line("*MATERIAL_TWOSIDED");
  out.line("*MATERIAL_SHADING Blinn");
  out.line("*MATERIAL_XP_FALLOFF 0.0000");
  out.line("*MATERIAL_SELFILLUM 0.0000");
  out.line("*MATERIAL_FALLOFF In");
  out.line("*MATERIAL_XP_TYPE Filter");
  // Without a bitmap the whole map block is left out, and m.spherical then has no effect.
  if (!m.bitmap.empty()) {
    out.open("*MAP_DIFFUSE");
    // Map numbers start at 1 while material indices start at 0, so material 0 gets "Map #1".
    out.line("*MAP_NAME \"Map #%d\"", index + 1);
    out.line("*MAP_CLASS \"Bitmap\"");
    out.line("*MAP_SUBNO 1");
    out.line("*MAP_AMOUNT 1.0000");
    out.line("*BITMAP \"%s\"", m.bitmap.c_str());
    out.line("*MAP_TYPE %s", m.spherical ? "Spherical" : "Screen");
    out.line("*UVW_U_OFFSET 0.0000");
    out.line("*UVW_V_OFFSET 0.0000");
    out.line("*UVW_U_TILING 1.0000");
    out.line("*UVW_V_TILING 1.0000");
    out.line("*BITMAP_FILTER Pyramidal");
    out.close();
  }
  out.close();
}

// A material's number is its position in scene.materials, and writeObject writes the same number
// as *MATERIAL_REF. Reordering the list therefore changes which material a mesh refers to.
void writeMaterials(AseOut& out, const AseScene& scene) {
  out.open("*MATERIAL_LIST");
  out.line("*MATERIAL_COUNT %zu", scene.materials.size());
  for (std::size_t i = 0; i < scene.materials.size(); ++i)
    writeMaterial(out, scene.materials[i], static_cast<int>(i));
  out.close();
}

void writeNodeTm(AseOut& out, const std::string& name, AseVec3 position, const AseVec3* rows,
                 AseVec3 scale) {
  static const AseVec3 kIdentity[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Lights, cameras and their targets pass null, as their records hold a position but no rotation.
  if (!rows) rows = kIdentity;
  out.open("*NODE_TM");
  out.line("*NODE_NAME \"%s\"", name.c_str());
  out.line("*INHERIT_POS 0 0 0");
  out.line("*INHERIT_ROT 0 0 0");
  out.line("*INHERIT_SCL 0 0 0");
  out.vec("*TM_ROW0", rows[0]);
  out.vec("*TM_ROW1", rows[1]);
  out.vec("*TM_ROW2", rows[2]);
  // The position appears twice, as the last matrix row and as *TM_POS, and the two must stay
  // equal.
  out.vec("*TM_ROW3", position);
  out.vec("*TM_POS", position);
  out.vec("*TM_ROTAXIS", {0, 0, 0});
  out.line("*TM_ROTANGLE 0.0000");
  out.vec("*TM_SCALE", scale);
  out.vec("*TM_SCALEAXIS", {0, 0, 0});
  out.line("*TM_SCALEAXISANG 0.0000");
  out.close();
}

void writeTrack(AseOut& out, const AseTrack& track, int ticks) {
  // Indexed by the value of AseTrackType, then by sampled, so the rows must keep the order of the
  // enum. A sampled rotation track picks [1][1], *CONTROL_ROT_TRACK.
  static const char* const kBlocks[3][2] = {
      {"*CONTROL_POS_BEZIER", "*CONTROL_POS_TRACK"},
      {"*CONTROL_ROT_TCB", "*CONTROL_ROT_TRACK"},
      {"*CONTROL_SCALE_BEZIER", "*CONTROL_SCALE_TRACK"}};
  const int type = static_cast<int>(track.type);
  out.open(kBlocks[type][track.sampled ? 1 : 0]);
  for (const AseKey& k : track.keys) {
    const int t = k.frame * ticks;
    const AseVec3 v = k.value;
    switch (track.type) {
      case AseTrackType::position:
        if (track.sampled)
          out.line("*CONTROL_POS_SAMPLE %d\t%.4f\t%.4f\t%.4f", t, d(v.x), d(v.y), d(v.z));
        else
          out.line("*CONTROL_BEZIER_POS_KEY %d\t%.4f\t%.4f\t%.4f\t0.0000\t0.0000\t0.0000\t"
                   "0.0000\t0.0000\t0.0000\t0", t, d(v.x), d(v.y), d(v.z));
        break;
      case AseTrackType::rotation:
        if (track.sampled)
          out.line("*CONTROL_ROT_SAMPLE %d\t%.4f\t%.4f\t%.4f\t%.4f", t, d(v.x), d(v.y), d(v.z),
                   d(k.angle));
        else
          out.line("*CONTROL_TCB_ROT_KEY %d\t%.4f\t%.4f\t%.4f\t%.4f\t25.0000\t25.0000\t"
                   "25.0000\t0.0000\t0.0000", t, d(v.x), d(v.y), d(v.z), d(k.angle));
        break;
      // Sampled and smooth scale keys share one format: only the token differs, and both end in
      // the same four zeros.
      case AseTrackType::scale:
        out.line("%s %d\t%.4f\t%.4f\t%.4f\t0.0000\t0.0000\t0.0000\t0.0000",
                 track.sampled ? "*CONTROL_SCALE_SAMPLE" : "*CONTROL_BEZIER_SCALE_KEY", t,
                 d(v.x), d(v.y), d(v.z));
        break;
    }
  }
  out.close();
}

void writeAnimation(AseOut& out, const std::string& name, const std::vector<AseTrack>& tracks,
                    int ticks) {
  // A node that does not move gets no animation block at all, rather than an empty one.
  if (tracks.empty()) return;
  out.open("*TM_ANIMATION");
  out.line("*NODE_NAME \"%s\"", name.c_str());
  for (const AseTrack& track : tracks) writeTrack(out, track, ticks);
  out.close();
}

AseVec3 sub(AseVec3 a, AseVec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
AseVec3 crossOf(AseVec3 a, AseVec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero vector, such as the normal of a triangle with two equal corners, is returned unchanged to
// avoid dividing by zero.
AseVec3 unit(AseVec3 v) {
  const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return n > 0 ? AseVec3{v.x / n, v.y / n, v.z / n} : v;
}

// Gives flat shading: the three corners of a face repeat the face's own normal, with no averaging
// across neighbouring faces.
void writeNormals(AseOut& out, const AseMesh& m) {
  out.open("*MESH_NORMALS");
  for (std::size_t i = 0; i < m.faces.size(); ++i) {
    const AseTriangle& f = m.faces[i];
    // Crosses the edges a to b and a to c, so counter-clockwise corners give a normal toward the
    // viewer: (0,0,0), (1,0,0), (0,1,0) give (0,0,1). The indices are not checked and must lie
    // within m.vertices.
    const AseVec3 n = unit(crossOf(sub(m.vertices[static_cast<std::size_t>(f.b)],
                                       m.vertices[static_cast<std::size_t>(f.a)]),
                                   sub(m.vertices[static_cast<std::size_t>(f.c)],
                                       m.vertices[static_cast<std::size_t>(f.a)])));
    out.line("*MESH_FACENORMAL %zu\t%.4f\t%.4f\t%.4f", i, d(n.x), d(n.y), d(n.z));
    // The tab inside the format sets these lines one level below the face normal without opening a
    // block.
    for (int corner : {f.a, f.b, f.c})
      out.line("\t*MESH_VERTEXNORMAL %d\t%.4f\t%.4f\t%.4f", corner, d(n.x), d(n.y), d(n.z));
  }
  out.close();
}

void writeMesh(AseOut& out, const AseMesh& m) {
  out.open("*MESH");
  out.line("*TIMEVALUE 0");
  out.line("*MESH_NUMVERTEX %zu", m.vertices.size());
  out.line("*MESH_NUMFACES %zu", m.faces.size());
  out.open("*MESH_VERTEX_LIST");
  for (std::size_t i = 0; i < m.vertices.size(); ++i) {
    const AseVec3 v = m.vertices[i];
    out.line("*MESH_VERTEX %5zu\t%.4f\t%.4f\t%.4f", i, d(v.x), d(v.y), d(v.z));
  }
  out.close();
  out.open("*MESH_FACE_LIST");
  for (std::size_t i = 0; i < m.faces.size(); ++i) {
    const AseTriangle& f = m.faces[i];
    out.line("*MESH_FACE %5zu:    A: %5d B: %5d C: %5d AB:    1 BC:    1 CA:    0\t "
             "*MESH_SMOOTHING 1 \t*MESH_MTLID 0", i, f.a, f.b, f.c);
  }
  out.close();
  // Texture faces are written only along with texture vertices; without them a zero count stands
  // in for both lists.
  if (!m.textureVertices.empty()) {
    out.line("*MESH_NUMTVERTEX %zu", m.textureVertices.size());
    out.open("*MESH_TVERTLIST");
    for (std::size_t i = 0; i < m.textureVertices.size(); ++i) {
      const AseVec3 t = m.textureVertices[i];
      out.line("*MESH_TVERT %zu\t%.4f\t%.4f\t%.4f", i, d(t.x), d(t.y), d(t.z));
    }
    out.close();
    out.line("*MESH_NUMTVFACES %zu", m.textureFaces.size());
    out.open("*MESH_TFACELIST");
    for (std::size_t i = 0; i < m.textureFaces.size(); ++i) {
      const AseTriangle& f = m.textureFaces[i];
      out.line("*MESH_TFACE %zu\t%d\t%d\t%d", i, f.a, f.b, f.c);
    }
    out.close();
  } else {
    out.line("*MESH_NUMTVERTEX 0");
  }
  if (m.normals) writeNormals(out, m);
  out.close();
}

void writeObject(AseOut& out, const AseMesh& m, int ticks) {
  out.open(m.helper ? "*HELPEROBJECT" : "*GEOMOBJECT");
  out.line("*NODE_NAME \"%s\"", m.name.c_str());
  if (!m.parent.empty()) out.line("*NODE_PARENT \"%s\"", m.parent.c_str());
  if (m.helper) out.line("*HELPER_CLASS \"%s\"", m.helperClass.c_str());
  // The transform is written beside the vertices, not applied to them: writeMesh puts out
  // m.vertices unchanged, so moving or turning an object here means changing its vertices as well.
  writeNodeTm(out, m.name, m.position, m.rows, m.scale);
  if (!m.helper) {
    writeMesh(out, m);
    out.line("*PROP_MOTIONBLUR 0");
    out.line("*PROP_CASTSHADOW 1");
    out.line("*PROP_RECVSHADOW 1");
  } else {
    out.vec("*BOUNDINGBOX_MIN", {-1, -1, -1});
    out.vec("*BOUNDINGBOX_MAX", {1, 1, 1});
  }
  writeAnimation(out, m.name, m.tracks, ticks);
  // Any negative index means no material, and the line is left out.
  if (m.material >= 0) out.line("*MATERIAL_REF %d", m.material);
  out.close();
}

void writeLight(AseOut& out, const AseLight& l, int ticks) {
  out.open("*LIGHTOBJECT");
  out.line("*NODE_NAME \"%s\"", l.name.c_str());
  if (!l.parent.empty()) out.line("*NODE_PARENT \"%s\"", l.parent.c_str());
  out.line("*LIGHT_TYPE %s", l.spot ? "Target" : "Omni");
  writeNodeTm(out, l.name, l.position, nullptr, {1, 1, 1});
  // The target is a node of its own, tied to the light by name: "Light01" gets "Light01.Target".
  // The transform and the animation block must use the same string.
  const std::string targetName = l.name + ".Target";
  if (l.spot) writeNodeTm(out, targetName, l.target, nullptr, {1, 1, 1});
  out.line("*LIGHT_SHADOWS Off");
  out.line("*LIGHT_USELIGHT %d", l.on ? 1 : 0);
  out.line("*LIGHT_SPOTSHAPE Circle");
  out.line("*LIGHT_USEGLOBAL 0");
  out.line("*LIGHT_ABSMAPBIAS 0");
  out.line("*LIGHT_OVERSHOOT 0");
  out.open("*LIGHT_SETTINGS");
  out.line("*TIMEVALUE 0");
  out.vec("*LIGHT_COLOR", l.color);
  out.line("*LIGHT_INTENS %.4f", d(l.intensity));
  out.line("*LIGHT_ASPECT 1.0000");
  // The inner cone is taken as nine tenths of the outer one, so the default falloff of 45 gives a
  // hotspot of 40.5.
  out.line("*LIGHT_HOTSPOT %.4f", d(l.falloff * 0.9f));
  out.line("*LIGHT_FALLOFF %.4f", d(l.falloff));
  out.line("*LIGHT_TDIST 240.0000");
  out.line("*LIGHT_MAPBIAS 1.0000");
  out.line("*LIGHT_MAPRANGE 4.0000");
  out.line("*LIGHT_MAPSIZE 512");
  out.line("*LIGHT_RAYBIAS 0.0000");
  out.close();
  writeAnimation(out, l.name, l.tracks, ticks);
  if (l.spot) writeAnimation(out, targetName, l.targetTracks, ticks);
  out.close();
}

void writeCamera(AseOut& out, const AseCamera& c, int ticks) {
  out.open("*CAMERAOBJECT");
  out.line("*NODE_NAME \"%s\"", c.name.c_str());
  out.line("*CAMERA_TYPE Target");
  writeNodeTm(out, c.name, c.position, nullptr, {1, 1, 1});
  // Unlike a light, a camera has a target node in every case, so its target and targetTracks are
  // written without a test.
  const std::string targetName = c.name + ".Target";
  writeNodeTm(out, targetName, c.target, nullptr, {1, 1, 1});
  out.open("*CAMERA_SETTINGS");
  out.line("*TIMEVALUE 0");
  out.line("*CAMERA_NEAR 0.0000");
  out.line("*CAMERA_FAR %.4f", d(c.farPlane));
  // Seven decimals instead of the usual four, because the angle is in radians and small: the
  // default is kept as 0.7853982, not 0.7854.
  out.line("*CAMERA_FOV %.7f", d(c.fov));
  out.line("*CAMERA_TDIST 100.0000");
  out.close();
  writeAnimation(out, c.name, c.tracks, ticks);
  writeAnimation(out, targetName, c.targetTracks, ticks);
  out.close();
}

// A triangle turned to face away from the object's pivot (its shapes are convex around it),
// counter-clockwise seen from outside, with its texture corners in the same order.
void addTriangle(AseMesh& m, AseTriangle v, AseTriangle t) {
  const auto at = [&](int i) { return m.vertices[static_cast<std::size_t>(i)]; };
  const AseVec3 n = crossOf(sub(at(v.b), at(v.a)), sub(at(v.c), at(v.a)));
  const AseVec3 out = sub(at(v.a), m.position);
  // A negative dot product means the normal points toward the pivot, and swapping two corners
  // reverses it. On top of a box of side 10 at the origin, corners 6, 7, 5 give the normal
  // (0,0,-100) against (-5,5,5), so -500, and become 6, 5, 7. The texture corners must swap too,
  // or the image would sit on the wrong vertices.
  if (n.x * out.x + n.y * out.y + n.z * out.z < 0) {
    std::swap(v.b, v.c);
    std::swap(t.b, t.c);
  }
  m.faces.push_back(v);
  m.textureFaces.push_back(t);
}

// Corners in cyclic order.
void addQuad(AseMesh& m, const int* v, const int* t) {
  // Splits along the diagonal from corner 0 to corner 2. Each triangle is turned on its own, so
  // the quad may run either way round.
  addTriangle(m, {v[0], v[1], v[2]}, {t[0], t[1], t[2]});
  addTriangle(m, {v[0], v[2], v[3]}, {t[0], t[2], t[3]});
}

}  // namespace

AseMesh& aseAddMesh(AseScene& scene, AseMesh mesh, int material) {
  // Replaces whatever material index the mesh already carried.
  mesh.material = material;
  scene.meshes.push_back(std::move(mesh));
  return scene.meshes.back();
}

std::string aseText(const AseScene& scene) {
  AseOut out;
  out.line("*3DSMAX_ASCIIEXPORT\t200");
  out.line("*COMMENT \"%s\"", scene.comment.c_str());
  writeSceneChunk(out, scene);
  writeMaterials(out, scene);
  // Meshes go out in list order and ahead of the lights, so a light's parent object already stands
  // in the text when the light names it.
  for (const AseMesh& m : scene.meshes) writeObject(out, m, scene.ticksPerFrame);
  for (const AseLight& l : scene.lights) writeLight(out, l, scene.ticksPerFrame);
  for (const AseCamera& c : scene.cameras) writeCamera(out, c, scene.ticksPerFrame);
  // A member of a local object is not moved implicitly on return, so without std::move the whole
  // text would be copied.
  return std::move(out.text);
}

void writeAseFile(const AseScene& scene, const std::string& path) {
  const std::filesystem::path file(path);
  // A bare file name such as "boxes.ase" has no parent path and needs no folder. Folders that
  // already exist are accepted.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  const std::string text = aseText(scene);
  writeWholeFile(path, Bytes(text.begin(), text.end()));
}

AseMesh aseBox(const std::string& name, float width, float depth, float height, AseVec3 centre) {
  AseMesh m;
  m.name = name;
  // Must be set before any face is added, since addTriangle measures outward from it.
  m.position = centre;
  // The bits of i choose the side on each axis: vertex 5 is 1 + 4, so it lies at +x, -y, +z. The
  // quad table below depends on this numbering.
  for (int i = 0; i < 8; ++i)
    m.vertices.push_back({centre.x + (i & 1 ? 0.5f : -0.5f) * width,
                          centre.y + (i & 2 ? 0.5f : -0.5f) * depth,
                          centre.z + (i & 4 ? 0.5f : -0.5f) * height});
  // The unfolded cross on a 4 x 3 grid: top above the front; left, front, right and back in a
  // row; bottom below the front. Its 14 corners, row by row.
  static const int kCorners[14][2] = {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1},
                                      {0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {1, 3}, {2, 3}};
  // Grid rows count downward while v counts upward, hence the 1 minus: corner (1, 0) becomes
  // (0.25, 1).
  for (const auto& c : kCorners)
    m.textureVertices.push_back({c[0] / 4.0f, 1.0f - c[1] / 3.0f, 0.0f});
  // Vertex bits: 1 = +x, 2 = +y (back), 4 = +z (top). Each quad: its vertices in cyclic
  // order, then the texture corners that lie on them.
  static const int kQuads[6][8] = {
      {6, 4, 0, 2, 2, 3, 8, 7},      // left (-x)
      {4, 5, 1, 0, 3, 4, 9, 8},      // front (-y)
      {5, 7, 3, 1, 4, 5, 10, 9},     // right (+x)
      {7, 6, 2, 3, 5, 6, 11, 10},    // back (+y)
      {6, 7, 5, 4, 0, 1, 4, 3},      // top (+z)
      {0, 1, 3, 2, 8, 9, 13, 12}};   // bottom (-z)
  // The first four numbers of a row are vertices and the last four texture corners, so q + 4
  // points at the second half.
  for (const auto& q : kQuads) addQuad(m, q, q + 4);
  return m;
}

AseMesh aseSphere(const std::string& name, float radius, int rings, int segments,
                  AseVec3 centre) {
  AseMesh m;
  m.name = name;
  m.position = centre;
  auto point = [&](int r, int s) {
    // Angles are fractions of a full turn: theta runs from 0 at the top pole to 0.5 at the bottom,
    // and phi once round. Both divisions are done in float.
    const float theta = 0.5f * r / rings, phi = static_cast<float>(s) / segments;
    const float ring = sinTurns(theta);
    return AseVec3{centre.x + radius * ring * cosTurns(phi), centre.y + radius * ring * sinTurns(phi),
                   centre.z + radius * cosTurns(theta)};
  };
  m.vertices.push_back(point(0, 0));
  // The poles are single vertices, so only the rings between them get a full row. With 4 rings and
  // 8 segments that makes 2 + 3 * 8 = 26 vertices.
  for (int r = 1; r < rings; ++r)
    for (int s = 0; s < segments; ++s) m.vertices.push_back(point(r, s));
  m.vertices.push_back(point(rings, 0));
  const int bottom = static_cast<int>(m.vertices.size()) - 1;
  auto vertex = [&](int r, int s) {
    if (r == 0) return 0;
    if (r == rings) return bottom;
    // The modulo closes the ring: with 8 segments, vertex(2, 8) is 1 + 8 + 0 = 9, the same as
    // vertex(2, 0).
    return 1 + (r - 1) * segments + s % segments;
  };
  // Texture vertices have one extra column and are not wrapped, so the seam has both u = 0 and u =
  // 1. Sharing them would squeeze the whole image backwards into the last segment.
  for (int r = 0; r <= rings; ++r)
    for (int s = 0; s <= segments; ++s)
      m.textureVertices.push_back({static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / rings, 0});
  auto tvertex = [&](int r, int s) { return r * (segments + 1) + s; };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const int v[4] = {vertex(r, s), vertex(r + 1, s), vertex(r + 1, s + 1), vertex(r, s + 1)};
      const int t[4] = {tvertex(r, s), tvertex(r + 1, s), tvertex(r + 1, s + 1), tvertex(r, s + 1)};
      // At a pole two corners of the quad are the same vertex, so only the triangle with three
      // distinct corners is added. This needs at least 2 rings; with one, both ends would be
      // poles.
      if (r == 0) {
        addTriangle(m, {v[0], v[1], v[2]}, {t[0], t[1], t[2]});
      } else if (r == rings - 1) {
        addTriangle(m, {v[0], v[1], v[3]}, {t[0], t[1], t[3]});
      } else {
        addQuad(m, v, t);
      }
    }
  return m;
}

AseLight aseOmni(const std::string& name, AseVec3 position, AseVec3 color, bool on) {
  AseLight light;
  light.name = name;
  light.position = position;
  light.color = color;
  light.on = on;
  return light;
}

AseTrack aseLoopTrack(const std::vector<AseVec3>& points, int frames) {
  AseTrack track{AseTrackType::position, false, {}};
  const int n = static_cast<int>(points.size());
  // Makes one key more than there are points, and k % n brings the last back to the first.
  // Multiplying before dividing keeps the steps even and the end exact: 3 points over 100 frames
  // fall on 0, 33, 66 and 100. The list must not be empty, as n is the divisor.
  for (int k = 0; k <= n; ++k)
    track.keys.push_back({frames * k / n, points[static_cast<std::size_t>(k % n)], 0});
  return track;
}

AseMaterial aseMatte(const std::string& name, const std::string& bitmap, AseVec3 ambient,
                     AseVec3 diffuse) {
  AseMaterial m;
  m.name = name;
  m.ambient = ambient;
  m.diffuse = diffuse;
  // These zeros replace the record's default highlight; transparency, sidedness and mapping type
  // keep their defaults.
  m.specular = {0, 0, 0};
  m.shine = 0;
  m.shineStrength = 0;
  m.bitmap = bitmap;
  return m;
}
