// The preload list: textures that scenes fetch only while drawing, loaded before the show so
// that no file is read during it.

#include <cstdio>

#include "assets/pak.h"
#include "base/report.h"
#include "texture/texture.h"

namespace {

constexpr int kLineSize = 127;  // at most 126 characters a line
constexpr int kNameBufferSize = 128;

}  // namespace

void preloadTextures(const char* listFile) {
  const int handle = pakOpen(listFile, "r");
  if (handle < 0) return;
  while (!pakEof(handle)) {
    char line[kLineSize];
    if (!pakGets(line, sizeof line, handle)) break;
    char name[kNameBufferSize];
    int flag = 0;  // a name without a readable number is loaded with clamping
    if (std::sscanf(line, "%127s %d", name, &flag) < 1) continue;
    if (flag == 1) {
      demoLog("preloading texture %s w/ wrap\n", name);
      getTexture(name, 1);
    } else {
      demoLog("preloading texture %s\n", name);
      getTexture(name, 0);
    }
  }
  pakClose(handle);
}
