#include "shell/window.h"

#include <GL/freeglut.h>
#include <GL/glext.h>

#include <cstdio>

#include "base/gl_capabilities.h"
#include "base/report.h"
#include "base/window_size.h"
#include "shell/title.h"

namespace {

struct WindowState {
  bool gameMode = false;
};

WindowState window;

const char* glText(GLenum name) {
  const GLubyte* text = glGetString(name);
  return text ? reinterpret_cast<const char*>(text) : "";
}

void setInitialState() {
  glDrawBuffer(GL_BACK);
  glEnable(GL_DEPTH_TEST);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_BLEND);  // on from the start; drawing code picks the blend function
  glEnable(GL_NORMALIZE);
  glDepthFunc(GL_LEQUAL);
  glLineWidth(2.0f);
  glDisable(GL_COLOR_MATERIAL);
}

}  // namespace

std::string gameModeString(int width, int height, int bitsPerPixel) {
  char text[64];
  std::snprintf(text, sizeof text, "%dx%d:%d@60", width, height, bitsPerPixel);
  return text;
}

void openWindow(int width, int height, int bitsPerPixel, bool fullScreen, int* argc, char** argv) {
  glutInit(argc, argv);
  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH | GLUT_STENCIL);
  if (fullScreen) {
    glutGameModeString(gameModeString(width, height, bitsPerPixel).c_str());
    glutEnterGameMode();
    window.gameMode = true;
  } else {
    glutInitWindowSize(width, height);
    glutCreateWindow(demoTitle());
  }
  setWindowSize(width, height);
  glutSetCursor(GLUT_CURSOR_NONE);
  setInitialState();
  demoLog("%s from %s ver %s\n%s\n", glText(GL_RENDERER), glText(GL_VENDOR), glText(GL_VERSION),
          glText(GL_EXTENSIONS));
  detectExtensions();
}

void detectExtensions() {
  GlCapabilities c;
  if (glutExtensionSupported("GL_ARB_multitexture")) {
    c.activeTexture = reinterpret_cast<ActiveTextureProc>(glutGetProcAddress("glActiveTextureARB"));
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &c.maxTextureUnits);
    c.multitexture = true;
  }
  if (glutExtensionSupported("GL_EXT_separate_specular_color")) c.separateSpecular = true;
  if (glutExtensionSupported("GL_EXT_compiled_vertex_array")) {
    c.compiledVertexArrays = true;
    c.lockArrays = reinterpret_cast<LockArraysProc>(glutGetProcAddress("glLockArraysEXT"));
    c.unlockArrays = reinterpret_cast<UnlockArraysProc>(glutGetProcAddress("glUnlockArraysEXT"));
  }
  setGlCapabilities(c);
}

bool inGameMode() { return window.gameMode; }
