#pragma once
// The texture manager: one process-wide cache of 1000 named slots. A texture handle is a slot
// index and at the same time the name of the slot's OpenGL texture object (slot i uses object
// i), so callers bind a handle directly. Slots are taken in order and never given back, so
// textures loaded one after the other have consecutive handles.
//
// Functions that take a mutable name lowercase it in place when they load from a file (the
// caller reads the stored spelling afterwards); constant names are copied first and stay as
// they are.

#include <cstdint>
#include <vector>

constexpr int kTextureSlots = 1000;
constexpr int kTextureNameSize = 32;  // 31 characters and a NUL
constexpr int kLightTextures = 7;

struct TextureSlot {
  std::vector<std::uint8_t> pixels;  // RGBA, bottom row first; empty in a refused slot
  std::uint32_t width = 0;           // pixels; 0 in an empty slot
  std::uint32_t height = 0;
  std::uint32_t textureObject = 0;  // always the slot's index once filled
};

// Looks the name up (letter case ignored) and loads it into a new slot when absent; a found
// slot with another wrap flag is uploaded again with the new one. wrap: 0 clamp, else repeat.
int getTexture(char* name, unsigned char wrap);
int getTexture(const char* name, unsigned char wrap);

// Always loads name.jpg, or else name.bmp, into the next slot.
int loadTexture(char* name, unsigned char wrap);
int loadTexture(const char* name, unsigned char wrap);

// Sends a slot's pixels to OpenGL with the wrap mode; leaves the texture bound.
void uploadTexture(int slot, unsigned char wrap);

// Replaces the picture of the slot called name by the JPEG file (a full file name), loading
// nothing when file is the file loaded last by this function.
int loadTextureFrame(char* name, char* file);
int loadTextureFrame(const char* name, const char* file);

// Fades a 128 x 128 texture by half and draws a new jagged spark path into it.
void sparkTexture(const char* name);

// Builds the slot "statFont" from the raw 8 x 8 font file.
void loadStatFont(const char* file);

// Deletes every slot's texture object; called once at shutdown.
void destroyTextures();

// The start-up's seven flare textures "data\Light1".."data\Light7" in consecutive slots.
void loadLightTextures();
int lightTextureBase();  // the handle of "data\Light1"; -1 before loadLightTextures

// Requests every texture of a list file of "name flag" lines; a missing list is no error.
void preloadTextures(const char* listFile);

// Inspection, for tests and tools.
int textureCount();
const TextureSlot& textureSlot(int handle);
const char* textureName(int handle);
unsigned char textureWrap(int handle);

// Back to the empty cache of program start (OpenGL objects are left alone); for tests.
void textureManagerReset();
