/*
 * Keeps the cache of named textures and the OpenGL objects that belong to them. A load checks the
 * name and the free slots, has the file decoded into a Picture, reports the outcome, moves the
 * pixels into a slot, uploads them and records the name. Film frames take the same path but reuse
 * the slot and its pixel buffer. All functions share the one global manager, and uploads need a
 * current OpenGL context. Pixels stay in memory after an upload, so a slot can be sent again with
 * another wrap mode or after its pixels were changed.
 */
#include "texture/texture.h"

#include <GL/gl.h>

#include <cassert>
#include <cstdio>
#include <cstring>
#include <utility>

#include "assets/pak.h"
#include "base/byte_cursor.h"
#include "base/gl_capabilities.h"
#include "base/random.h"
#include "base/report.h"
#include "base/text.h"
#include "texture/texture_file.h"

namespace {

// slots, names and wrapFlags are parallel arrays under one index. Lookups search only the entries
// below count, so a slot becomes visible once count passes it.
struct TextureManager {
  TextureSlot slots[kTextureSlots];
  char names[kTextureSlots][kTextureNameSize] = {};
  unsigned char wrapFlags[kTextureSlots] = {};
  int count = 0;
  char lastFrameFile[kTextureFileSize] = {};
  int lightBase = -1;
  // The file of the last frame loaded: reused for the next one, with room for a file as large
  // as any film's pixels (a JPEG takes far less than 4 bytes a pixel), so a running film reads
  // its pictures without taking memory.
  std::vector<std::uint8_t> frameFileBytes;
};

TextureManager textures;

void lowercase(char* text) {
  // Changes only the letters A to Z, whatever the locale; other bytes stay as they are.
  for (; *text; ++text)
    if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
}

void requireNameFits(const char* name) {
  if (std::strlen(name) >= kTextureNameSize)
    demoError("Texture name %s is longer than %d characters", name, kTextureNameSize - 1);
}

// Callers write to slots[count] afterwards, so they rely on demoError not returning.
void requireFreeSlot(const char* name) {
  if (textures.count >= kTextureSlots)
    demoError("Too many textures: no slot left for %s (at most %d)", name, kTextureSlots);
}

void report(const TextureFileLoad& load) {
  // The log lines go out first, so the steps that led to a fatal outcome are on record before
  // demoError is called.
  for (const std::string& line : load.log) demoLog("%s", line.c_str());
  if (load.outcome == TextureOutcome::fatal) demoError("%s", load.message.c_str());
  if (load.outcome == TextureOutcome::emptySlot) demoWarning("%s", load.message.c_str());
}

void fillSlot(int slot, Picture&& picture) {
  TextureSlot& t = textures.slots[slot];
  t.pixels = std::move(picture.pixels);
  t.width = picture.width;
  t.height = picture.height;
  // The object number is set from the slot index and never requested from OpenGL; callers that
  // bind a handle directly depend on this.
  t.textureObject = static_cast<std::uint32_t>(slot);
}

void nameSlot(int slot, const char* name, unsigned char wrap) {
  copyName(textures.names[slot], name);
  textures.wrapFlags[slot] = wrap;
}

int findTexture(const char* name) {
  auto& s = textures;
  for (int i = 0; i < s.count; ++i)
    if (equalsIgnoringCase(s.names[i], name)) return i;
  return -1;
}

}  // namespace

int getTexture(char* name, unsigned char wrap) {
  const int slot = findTexture(name);
  if (slot < 0) {
    loadTexture(name, wrap);
    // loadTexture appends, so the new texture is in the last counted slot.
    return textures.count - 1;
  }
  // The flags are compared as numbers: going from 1 to 2 uploads again, although both mean repeat.
  if (textures.wrapFlags[slot] != wrap) uploadTexture(slot, wrap);
  textures.wrapFlags[slot] = wrap;
  return slot;
}

int getTexture(const char* name, unsigned char wrap) {
  requireNameFits(name);
  char copy[kTextureNameSize];
  copyName(copy, name);
  // The copy is a mutable array, so this picks the overload above and not this one again.
  return getTexture(copy, wrap);
}

int loadTexture(char* name, unsigned char wrap) {
  auto& s = textures;
  requireNameFits(name);
  requireFreeSlot(name);
  const int slot = s.count;
  lowercase(name);
  s.slots[slot] = TextureSlot{};
  Picture picture;
  TextureFileLoad load;
  loadTextureFile(name, picture, load);
  report(load);
  // A picture refused for its size arrives here empty, yet it still takes a slot and keeps its
  // name. Later lookups find it and do not try the file again.
  fillSlot(slot, std::move(picture));
  uploadTexture(slot, wrap);
  nameSlot(slot, name, wrap);
  ++s.count;
  return slot;
}

int loadTexture(const char* name, unsigned char wrap) {
  requireNameFits(name);
  char copy[kTextureNameSize];
  copyName(copy, name);
  return loadTexture(copy, wrap);
}

void uploadTexture(int slot, unsigned char wrap) {
  assert(slot >= 0 && slot < kTextureSlots && "texture handle out of range");
  const TextureSlot& t = textures.slots[slot];
  glBindTexture(GL_TEXTURE_2D, t.textureObject);
  // Clamped textures are read up to their edge texels, as the drivers the show was made for
  // read GL_CLAMP; in the exact GL_CLAMP the outermost half texel fades into the black border,
  // which draws seams into sky boxes and all but erases a beam's ramp, read at t = 0.
  const float clamp = hasEdgeClamp() ? GL_CLAMP_TO_EDGE : GL_CLAMP;
  const float mode = wrap ? GL_REPEAT : clamp;
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
  // Only level 0 is uploaded, and OpenGL's default minifying filter expects mipmaps, so without
  // this line the texture would count as incomplete.
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexImage2D(GL_TEXTURE_2D, 0, 4, static_cast<GLsizei>(t.width), static_cast<GLsizei>(t.height),
               0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.empty() ? nullptr : t.pixels.data());
}

int loadTextureFrame(char* name, char* file) {
  auto& s = textures;
  requireNameFits(name);
  if (std::strlen(file) >= kTextureFileSize)
    demoError("Frame file name %s is longer than %d characters", file, kTextureFileSize - 1);
  // count stands for "not found". The loop runs on after a match, so among equal names the last
  // slot wins, whereas findTexture returns the first.
  int slot = s.count;
  for (int i = 0; i < s.count; ++i)
    if (equalsIgnoringCase(s.names[i], name)) slot = i;
  const bool isNew = slot == s.count;
  // Only a slot that exists can already show the file; a new name always gets its picture.
  if (!isNew && equalsIgnoringCase(file, s.lastFrameFile)) return slot;
  if (isNew) requireFreeSlot(name);
  TextureSlot& t = s.slots[slot];
  if (!isNew) {
    const GLuint object = t.textureObject;
    glDeleteTextures(1, &object);
  }
  lowercase(name);
  lowercase(file);
  // The slot's buffer is lent to the decoder and comes back through fillSlot. An existing slot is
  // decoded in place, so a frame must not need more bytes than that buffer holds; a new slot gets
  // its buffer allocated.
  Picture picture{std::move(t.pixels), t.width, t.height};
  TextureFileLoad load;
  loadFrameFile(file, isNew, picture, load, s.frameFileBytes);
  report(load);
  fillSlot(slot, std::move(picture));
  // t refers to the slot just filled. A 256 x 256 film reserves 262144 bytes here once, and later
  // frames find the capacity already there.
  if (s.frameFileBytes.capacity() < t.pixels.size()) s.frameFileBytes.reserve(t.pixels.size());
  uploadTexture(slot, 0);
  nameSlot(slot, name, 0);
  // Recorded only after the upload, since a matching name makes the next call return without
  // loading.
  copyName(s.lastFrameFile, file);
  if (isNew) ++s.count;
  return slot;
}

int loadTextureFrame(const char* name, const char* file) {
  requireNameFits(name);
  if (std::strlen(file) >= kTextureFileSize)
    demoError("Frame file name %s is longer than %d characters", file, kTextureFileSize - 1);
  char nameCopy[kTextureNameSize];
  char fileCopy[kTextureFileSize];
  copyName(nameCopy, name);
  copyName(fileCopy, file);
  return loadTextureFrame(nameCopy, fileCopy);
}

void sparkTexture(const char* name) {
  constexpr int kSide = 128;
  const int slot = getTexture(name, 0);
  TextureSlot& t = textures.slots[slot];
  // put does not check its coordinates, so the texture must have exactly this size.
  if (t.width != kSide || t.height != kSide)
    demoError("Spark texture %s is %ux%u, must be %dx%d", textureName(slot), t.width, t.height,
              kSide, kSide);
  // Alpha is halved along with the colours, and each further call fades older paths again: 255,
  // 127, 63.
  for (std::uint8_t& byte : t.pixels) byte = static_cast<std::uint8_t>(byte >> 1);
  auto put = [&t](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::uint8_t* p = &t.pixels[static_cast<std::size_t>(y * kSide + x) * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = 255;
  };
  // x and y stay at 126 or below, because each step also writes the pixels at x + 1 and y + 1, and
  // 127 is the last index.
  int x = 0, y = 126;
  for (int step = 0; step < 250; ++step) {
    put(x, y, 80, 208, 255);
    put(x, y + 1, 32, 80, 255);
    put(x + 1, y, 32, 80, 255);
    put(x + 1, y + 1, 0, 32, 239);
    // demoRand is called before the edge test, so each call of sparkTexture draws exactly 250
    // random numbers, even when the path runs along the right edge.
    if ((demoRand() & 1) == 0 || x > 125)
      --y;
    else
      ++x;
    if (y < 0) y = 0;
    if (x > 126) x = 126;
  }
  uploadTexture(slot, 0);
}

void loadStatFont(const char* file) {
  // 32 glyphs of 8 rows, 8 pixels a row and 3 bytes a pixel make 6144 bytes.
  constexpr std::size_t kSkippedBytes = 6144;  // glyphs 0 to 31
  constexpr std::size_t kGlyphRows = 768;      // glyphs 32 to 127, 8 rows each
  constexpr std::size_t kRowBytes = 8 * 3;
  auto& s = textures;
  requireFreeSlot("statFont");
  std::vector<std::uint8_t> bytes;
  if (!pakReadWholeFile(file, bytes)) demoError("Font file %s not found", file);
  ByteCursor cursor{bytes.data(), bytes.size()};
  const std::uint8_t* rows =
      cursor.skip(kSkippedBytes) ? cursor.take(kGlyphRows * kRowBytes) : nullptr;
  if (!rows)
    demoError("Font file %s is too short (%zu bytes, needs %zu)", file, bytes.size(),
              kSkippedBytes + kGlyphRows * kRowBytes);
  Picture font;
  font.width = 8;
  // The 96 glyphs fill 768 rows, and the remaining 256 stay transparent; 1024 keeps the height a
  // power of two. Glyph 65 starts at row (65 - 32) * 8 = 264.
  font.height = 1024;
  font.pixels.assign(8 * 1024 * 4, 0);
  for (std::size_t i = 0; i < kGlyphRows * 8; ++i) {
    // Only the first byte of a pixel decides: 255 becomes opaque red, and other values leave it
    // transparent.
    if (rows[i * 3] != 255) continue;
    std::uint8_t* p = &font.pixels[i * 4];
    p[0] = 255;
    p[3] = 255;
  }
  const int slot = s.count;
  fillSlot(slot, std::move(font));
  uploadTexture(slot, 0);
  nameSlot(slot, "statFont", 0);
  ++s.count;
}

void destroyTextures() {
  auto& s = textures;
  demoLog("destroying textures\n");
  std::vector<GLuint> objects(static_cast<std::size_t>(s.count));
  for (int i = 0; i < s.count; ++i) objects[static_cast<std::size_t>(i)] = s.slots[i].textureObject;
  // Only the OpenGL objects are deleted; count, names and pixels stay in the manager.
  glDeleteTextures(s.count, objects.data());
}

void loadLightTextures() {
  for (int i = 0; i < kLightTextures; ++i) {
    char name[kTextureNameSize];
    std::snprintf(name, sizeof name, "data\\Light%d", i + 1);
    // loadTexture takes a new slot even for a name already cached, which keeps the seven handles
    // consecutive: Light3 is at lightBase + 2.
    const int handle = loadTexture(name, 0);
    if (i == 0) textures.lightBase = handle;
  }
}

int lightTextureBase() { return textures.lightBase; }
int textureCount() { return textures.count; }

const TextureSlot& textureSlot(int handle) {
  // The limit is the array size and not count, so a slot that is not filled yet can be read too.
  assert(handle >= 0 && handle < kTextureSlots && "texture handle out of range");
  return textures.slots[handle];
}

const char* textureName(int handle) {
  assert(handle >= 0 && handle < kTextureSlots && "texture handle out of range");
  return textures.names[handle];
}

unsigned char textureWrap(int handle) {
  assert(handle >= 0 && handle < kTextureSlots && "texture handle out of range");
  return textures.wrapFlags[handle];
}

void textureManagerReset() { textures = TextureManager{}; }
