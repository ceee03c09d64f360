/*
 * Finds the handler for a line of text or for a command code, both from one table. Text lines go
 * through findLineToken, which lower-cases the first word and looks it up in a hash table built
 * from the entries that end with a blank. The one entry without a blank is kept out of the hash
 * table and tried as a prefix when the lookup finds nothing. Binary commands use an array indexed
 * by code, which buildCodeEntries fills. Both ways hand out pointers into the constant table, so
 * these stay valid for the whole run.
 */
#include "scenefile/ase_tokens.h"

#include <cstring>

#include "scenefile/command_stream.h"
#include "scenefile/text_lines.h"

namespace {

// The order matters in two places: kTwoSided takes its entry by position, and among entries with
// the same code the last one wins in buildCodeEntries. Tokens must be in lower case, because the
// lookup compares them with a lower-cased word.
constexpr AseToken kTokens[] = {
    {"*scene ", cmd::scene, onScene},
    {"*scene_framespeed ", cmd::sceneFrameSpeed, onSceneFrameSpeed},
    {"*scene_firstframe ", cmd::textOnly, onSceneFirstFrame},
    {"*scene_lastframe ", cmd::sceneLastFrame, onSceneLastFrame},
    {"*scene_ticksperframe ", cmd::sceneTicksPerFrame, onSceneTicksPerFrame},
    {"*comment ", cmd::comment, onComment},
    {"*material_list ", cmd::materialList, onMaterialList},
    {"*material ", cmd::material, onMaterial},
    {"*material_diffuse ", cmd::materialDiffuse, onMaterialDiffuse},
    {"*material_ambient ", cmd::materialAmbient, onMaterialAmbient},
    {"*material_specular ", cmd::materialSpecular, onMaterialSpecular},
    {"*material_shine ", cmd::materialShine, onMaterialShine},
    {"*material_shinestrength ", cmd::materialShineStrength, onMaterialShineStrength},
    {"*material_transparency ", cmd::materialTransparency, onMaterialTransparency},
    {"*material_twosided", cmd::materialTwoSided, onMaterialTwoSided},
    {"*map_diffuse ", cmd::mapDiffuse, onMapDiffuse},
    {"*bitmap ", cmd::bitmap, onBitmap},
    {"*map_type ", cmd::mapType, onMapType},
    {"*geomobject ", cmd::geomObject, onGeomObject},
    {"*helperobject ", cmd::helperObject, onHelperObject},
    {"*helper_class ", cmd::helperClass, onHelperClass},
    {"*node_name ", cmd::nodeName, onNodeName},
    {"*node_parent ", cmd::nodeParent, onNodeParent},
    {"*node_tm ", cmd::nodeTm, onNodeTm},
    {"*tm_row0 ", cmd::tmRow0, onTmRow0},
    {"*tm_pos ", cmd::tmPos, onTmPos},
    {"*tm_scale ", cmd::tmScale, onTmScale},
    {"*mesh ", cmd::mesh, onMesh},
    {"*mesh_numvertex ", cmd::meshNumVertex, onMeshNumVertex},
    {"*mesh_numfaces ", cmd::meshNumFaces, onMeshNumFaces},
    {"*mesh_vertex_list ", cmd::meshVertexList, onMeshVertexList},
    {"*mesh_vertex ", cmd::meshVertex, onMeshVertex},
    {"*mesh_face_list ", cmd::meshFaceList, onMeshFaceList},
    {"*mesh_face ", cmd::meshFace, onMeshFace},
    {"*mesh_numtvertex ", cmd::meshNumTVertex, onMeshNumTVertex},
    {"*mesh_tvertlist ", cmd::meshTVertList, onMeshTVertList},
    {"*mesh_tvert ", cmd::meshTVert, onMeshTVert},
    {"*mesh_tfacelist ", cmd::meshTFaceList, onMeshTFaceList},
    {"*mesh_tface ", cmd::meshTFace, onMeshTFace},
    {"*mesh_normals ", cmd::textOnly, onSkippedBlock},
    {"*material_ref ", cmd::materialRef, onMaterialRef},
    {"*cameraobject ", cmd::cameraObject, onCameraObject},
    {"*camera_settings ", cmd::cameraSettings, onCameraSettings},
    {"*camera_far ", cmd::cameraFar, onCameraFar},
    {"*camera_fov ", cmd::cameraFov, onCameraFov},
    {"*tm_animation ", cmd::tmAnimation, onTmAnimation},
    {"*control_rot_tcb ", cmd::controlRotTcb, onControlRotTcb},
    {"*control_rot_track ", cmd::controlRotTrack, onControlRotTrack},
    {"*control_tcb_rot_key ", cmd::controlTcbRotKey, onRotationKey},
    {"*control_rot_sample ", cmd::controlRotSample, onRotationKey},
    {"*control_pos_bezier ", cmd::controlPosBezier, onControlPosBezier},
    {"*control_pos_track ", cmd::controlPosTrack, onControlPosTrack},
    {"*control_bezier_pos_key ", cmd::controlBezierPosKey, onPositionKey},
    {"*control_pos_sample ", cmd::controlPosSample, onPositionKey},
    {"*control_scale_bezier ", cmd::controlScaleBezier, onControlScaleBezier},
    {"*control_scale_track ", cmd::controlScaleTrack, onControlScaleTrack},
    {"*control_bezier_scale_key ", cmd::controlBezierScaleKey, onScaleKey},
    {"*control_scale_sample ", cmd::controlScaleSample, onScaleKey},
    {"*lightobject ", cmd::lightObject, onLightObject},
    {"*light_type ", cmd::lightType, onLightType},
    {"*light_uselight ", cmd::lightUseLight, onLightUseLight},
    {"*light_settings ", cmd::lightSettings, onLightSettings},
    {"*light_color ", cmd::lightColor, onLightColor},
    {"*light_intens ", cmd::lightIntens, onLightIntens},
    {"*light_falloff ", cmd::lightFalloff, onLightFalloff},
    {"*mesh_animation ", cmd::textOnly, onSkippedBlock},
    {"*timevalue ", cmd::textOnly, onIgnoredLine},
};
// Fails the build when a row is added or lost, a reminder to check the position used by kTwoSided
// as well.
static_assert(sizeof kTokens / sizeof kTokens[0] == 67);

// Counted from 0; a row inserted above it shifts the position.
const AseToken& kTwoSided = kTokens[14];

// The whole-word tokens by their word (without the blank), in a small open-addressed table:
// one hash and one compare per line instead of a walk through the table.
constexpr unsigned kSlots = 256;
// The longest word in the table, "*control_bezier_scale_key", has 25 characters; a new one may
// have at most 32.
constexpr std::size_t kWordSize = 32;  // longer first words are no token

// The 32-bit FNV-1a hash: each byte is xored in before the multiplication, and the unsigned
// product is meant to wrap. It tells upper from lower case, so the word must be lower-cased first.
unsigned hashWord(const char* word, std::size_t n) {
  unsigned h = 2166136261u;
  for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(word[i])) * 16777619u;
  return h;
}

struct WordTable {
  const AseToken* slots[kSlots] = {};

  WordTable() {
    for (const AseToken& entry : kTokens) {
      const std::size_t n = std::strlen(entry.token);
      // Leaves out the token that may end its line without a blank.
      if (entry.token[n - 1] != ' ') continue;
      // Hashes n - 1 characters, without the blank, because find gets the word without it. A taken
      // slot sends the entry on to the next free one, from the last slot round to the first.
      unsigned i = hashWord(entry.token, n - 1) % kSlots;
      while (slots[i]) i = (i + 1) % kSlots;
      slots[i] = &entry;
    }
  }

  const AseToken* find(const char* word, std::size_t n) const {
    // Follows the same path of slots as the constructor. The length test takes the token's blank
    // into account and keeps prefixes apart: "*mesh" has 5 characters and fits only a token of 6,
    // so "*mesh_face " is not taken for it.
    for (unsigned i = hashWord(word, n) % kSlots; slots[i]; i = (i + 1) % kSlots)
      if (std::strlen(slots[i]->token) == n + 1 && std::memcmp(slots[i]->token, word, n) == 0)
        return slots[i];
    return nullptr;
  }
};

// Filled during static initialisation, after the constant table it points into; a static object in
// another source file must not count on it being ready.
const WordTable kWords;

}  // namespace

const AseToken* findLineToken(const char* line) {
  if (line[0] != '*') return nullptr;
  char word[kWordSize];
  std::size_t n = 0;
  for (; line[n] && line[n] != ' '; ++n) {
    // Too long for the hash table, but the word may still begin with the two-sided token, which
    // needs no blank after it.
    if (n == kWordSize) return startsWithToken(line, kTwoSided.token) ? &kTwoSided : nullptr;
    char c = line[n];
    // Lower-cases A to Z by hand, so the result does not depend on the locale.
    word[n] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  // A token ends with a blank: the word must be followed by more of the line.
  if (line[n] == ' ')
    if (const AseToken* entry = kWords.find(word, n)) return entry;
  // Reached when the word ends the line or is not in the table. A bare "*MESH" at the end of a
  // line gets null, while the two-sided token is still found there.
  return startsWithToken(line, kTwoSided.token) ? &kTwoSided : nullptr;
}

void buildCodeEntries(const AseToken* entries[256]) {
  for (int code = 0; code < 256; ++code) entries[code] = nullptr;
  // Four entries share cmd::textOnly; its slot ends up with the last, "*timevalue ", whose handler
  // does nothing.
  for (const AseToken& entry : kTokens) entries[entry.code] = &entry;
}
