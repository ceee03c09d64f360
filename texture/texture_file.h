#pragma once
// Reading one texture's picture the way the texture manager does: the JPEG file wins over the
// BMP file, a mask of the same kind supplies alpha, rows end up bottom row first. Shared with
// zuntool, which reports the same facts without a window.

#include <string>
#include <vector>

#include "texture/picture.h"

constexpr int kTextureFileSize = 64;  // file names: 63 characters and a NUL

enum class TextureFormat { jpeg, bmp };
enum class TextureOutcome { loaded, emptySlot, fatal };

struct TextureFileLoad {
  char file[kTextureFileSize] = {};  // the file read: name + ".jpg" or ".bmp"
  TextureFormat format = TextureFormat::bmp;
  bool found = false;
  PictureStep texture;  // header facts and how the texture itself fared
  char maskFile[kTextureFileSize] = {};
  bool maskFound = false;
  PictureStep mask;
  TextureOutcome outcome = TextureOutcome::loaded;
  std::string message;           // the warning (emptySlot) or the fatal text
  std::vector<std::string> log;  // log lines in the order the player writes them
};

// name: a lowercase base name without extension, at most 31 characters.
void loadTextureFile(const char* name, Picture& picture, TextureFileLoad& load);

// A JPEG sequence frame: no size rule, no mask; with allocate false it is decoded into the
// picture's existing buffer, which must have room for it. The file is read into fileBytes,
// whose memory is reused: a film allocates nothing once the buffer has room for its files.
void loadFrameFile(const char* file, bool allocate, Picture& picture, TextureFileLoad& load,
                   std::vector<std::uint8_t>& fileBytes);
