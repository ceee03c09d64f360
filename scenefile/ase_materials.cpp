// Handlers of the scene chunk and the material list.

#include <cstdio>
#include <cstring>

#include "base/text.h"
#include "scenefile/ase_tokens.h"
#include "scenefile/loader_state.h"
#include "scenefile/scene_reader.h"
#include "texture/texture.h"

namespace {

// The material that the current lines describe, or null before the first *MATERIAL.
SceneMaterial* currentMaterial() {
  SceneFileState& s = sceneFile();
  return s.materialIndex >= 0 ? &s.materials[s.materialIndex] : nullptr;
}

void readColour(std::uint8_t code, float (SceneMaterial::*colour)[3]) {
  float v[3];
  // Reading and writing come before the check for a material, so a colour line ahead of the first
  // material is still consumed and passed on, just not stored.
  getVector(v);
  writeLine(code, v);
  SceneMaterial* m = currentMaterial();
  if (!m) return;
  std::memcpy(m->*colour, v, sizeof v);
}

// The file name after the last folder separator, with "data\" in front; the text also loses
// its extension (the twin stores the rewritten name).
void rewriteTextureName(const char* path, char (&name)[kTextureNameSize]) {
  // In text mode "maps\wall.bmp" becomes "data\wall": base moves to "wall.bmp", n drops to 4 and
  // the terminator lands at index 9.
  const char* base = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/') base = p + 1;
  std::size_t n = std::strlen(base);
  // The dot is searched in base, so dots in folder names do not count, and only the last one cuts:
  // "a.b.bmp" keeps "a.b". Outside text mode the name has already lost its extension, and cutting
  // again would damage such a name.
  if (textMode())
    if (const char* dot = std::strrchr(base, '.')) n = static_cast<std::size_t>(dot - base);
  constexpr std::size_t kPrefix = 5;  // "data\"
  // One place is kept for the terminator.
  if (kPrefix + n > kTextureNameSize - 1)
    sceneFail("texture name data\\%.*s is longer than %d characters", static_cast<int>(n), base,
              kTextureNameSize - 1);
  std::memcpy(name, "data\\", kPrefix);
  std::memcpy(name + kPrefix, base, n);
  name[kPrefix + n] = '\0';
}

}  // namespace

// ---- Scene chunk ---------------------------------------------------------------------------

void onScene() { parseKindBlock(kind::sceneChunk, cmd::scene); }

void onSceneFrameSpeed() {
  SceneFileState& s = sceneFile();
  s.framesPerSecond = getInt();
  writeLine(cmd::sceneFrameSpeed, s.framesPerSecond);
}

void onSceneFirstFrame() {
  // Zero is the one value accepted, so it is neither stored nor written.
  if (getInt() != 0) sceneFail("Animations must start at frame 0!");
}

void onSceneLastFrame() {
  // As the first frame must be 0, the last frame number serves directly as the track length.
  const std::int32_t last = getInt();
  sceneFile().track.length = static_cast<float>(last);
  writeLine(cmd::sceneLastFrame, last);
}

void onSceneTicksPerFrame() {
  SceneFileState& s = sceneFile();
  s.ticksPerFrame = getInt();
  writeLine(cmd::sceneTicksPerFrame, s.ticksPerFrame);
}

void onComment() { writeLine(cmd::comment, getQuoted()); }

// ---- Materials -----------------------------------------------------------------------------

void onMaterialList() { parseKindBlock(kind::materialList, cmd::materialList); }

void onMaterial() {
  SceneFileState& s = sceneFile();
  writeLine(cmd::material);
  // Tested before the increment, so the index stays below kMaxMaterials.
  if (s.materialIndex + 1 >= kMaxMaterials) sceneFail("more than %d materials", kMaxMaterials);
  ++s.materialIndex;
  SceneMaterial& m = s.materials[s.materialIndex];
  // -1 stands for no texture. Both defaults must be set before parseBlock(), whose handlers fill
  // in this material.
  m.texture = -1;
  m.twoSided = 0;
  parseBlock();
}

void onMaterialDiffuse() {
  readColour(cmd::materialDiffuse, &SceneMaterial::diffuse);
  SceneMaterial* m = currentMaterial();
  // A textured material gets white instead of its colour. This looks only at a texture set so far,
  // so a diffuse line ahead of the bitmap line keeps its colour. The line already written holds
  // the colour as read.
  if (m && m->texture != -1) m->diffuse[0] = m->diffuse[1] = m->diffuse[2] = 1.0f;
}

void onMaterialAmbient() { readColour(cmd::materialAmbient, &SceneMaterial::ambient); }
void onMaterialSpecular() { readColour(cmd::materialSpecular, &SceneMaterial::specular); }

void onMaterialShine() {
  // Scaled in text mode only: 0.25 becomes 32, and 32 is what gets written, so the other mode must
  // take the number as it stands.
  const float value = textMode() ? getFloat() * 128.0f : getFloat();
  writeLine(cmd::materialShine, value);
  if (SceneMaterial* m = currentMaterial()) m->shininess = value;
}

void onMaterialShineStrength() {
  const float value = getFloat();
  writeLine(cmd::materialShineStrength, value);
  if (SceneMaterial* m = currentMaterial()) m->shineStrength = value;
}

void onMaterialTransparency() {
  // Text holds transparency, the material opacity: 0.3 becomes 0.7. The written value is already
  // opacity and must not be turned round again.
  const float value = textMode() ? 1.0f - getFloat() : getFloat();
  writeLine(cmd::materialTransparency, value);
  if (SceneMaterial* m = currentMaterial()) m->opacity = value;
}

void onMaterialTwoSided() {
  writeLine(cmd::materialTwoSided);
  // The line carries no value; its presence sets the flag.
  if (SceneMaterial* m = currentMaterial()) m->twoSided = 1;
}

void onMapDiffuse() {
  writeLine(cmd::mapDiffuse);
  parseBlock();
}

void onBitmap() {
  char name[kTextureNameSize];
  rewriteTextureName(getQuoted(), name);
  writeLine(cmd::bitmap, static_cast<const char*>(name));
  SceneMaterial* m = currentMaterial();
  if (!m) return;
  m->texture = getTexture(static_cast<const char*>(name), 1);
  // Has to be caught here, because a stored -1 would pass for a material without texture.
  if (m->texture == -1) sceneFail("Texture %s not found", name);
}

void onMapType() {
  // Text mode compares a word, the other mode a number; the 1 or 0 written below must match the
  // test for 1 here.
  const bool spherical = textMode() ? equalsIgnoringCase(getRest(), "spherical") : getInt() == 1;
  writeLine(cmd::mapType, static_cast<std::int32_t>(spherical ? 1 : 0));
  if (SceneMaterial* m = currentMaterial()) m->sphereMap = spherical ? 1 : 0;
}
