/*
 * Opens the drawing surface through GLUT, sets the OpenGL state the show starts from and records
 * which extensions are present. openWindow takes one of three ways to a context: game mode, a
 * full-screen window or a plain window. The state, the driver log and the extension checks come
 * after that, because OpenGL calls need a current context. Each way also reports the size it
 * really got through setWindowSize.
 */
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

// glGetString gives null on failure, for instance without a current context. The empty string
// keeps the result usable for "%s" and sscanf.
const char* glText(GLenum name) {
  const GLubyte* text = glGetString(name);
  return text ? reinterpret_cast<const char*>(text) : "";
}

void setInitialState() {
  glDrawBuffer(GL_BACK);
  glEnable(GL_DEPTH_TEST);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_BLEND);  // on from the start; drawing code picks the blend function
  // Brings normals back to unit length after the model transformation, so scaled objects are not
  // lit too brightly or too darkly.
  glEnable(GL_NORMALIZE);
  // OpenGL starts with GL_LESS; this also lets a later pass at equal depth draw over an earlier
  // one. drawText returns to this same value.
  glDepthFunc(GL_LEQUAL);
  glLineWidth(2.0f);
  glDisable(GL_COLOR_MATERIAL);
}

// Where the display cannot change its mode (virtual displays, most compositors, remote
// sessions) the show plays in a borderless window that covers the screen, at the screen's size.
void openFullScreenWindow(const std::string& gameMode) {
  // The screen's current size replaces the chosen mode's, both for the window and for
  // setWindowSize.
  const int width = glutGet(GLUT_SCREEN_WIDTH);
  const int height = glutGet(GLUT_SCREEN_HEIGHT);
  demoLog("game mode %s not possible, playing in a full-screen window of %dx%d\n",
          gameMode.c_str(), width, height);
  glutInitWindowPosition(0, 0);
  glutInitWindowSize(width, height);
  glutCreateWindow(demoTitle());
  // Acts on the current window, so it has to follow glutCreateWindow.
  glutFullScreen();
  setWindowSize(width, height);
}

// The game mode when GLUT says the display can take it and entering succeeds.
bool enterGameMode(const std::string& gameMode) {
  // The string comes first because the query below judges the mode it describes. Entering is tried
  // just when that query says yes.
  glutGameModeString(gameMode.c_str());
  return glutGameModeGet(GLUT_GAME_MODE_POSSIBLE) && glutEnterGameMode() != 0;
}

// The context's OpenGL version ("major.minor ...") against major.minor.
bool versionAtLeast(int major, int minor) {
  // "4.6.0" reads as 4 and 6. Against 1.2, "1.1" fails on the minor number, while "2.0" passes on
  // the major one alone. Text that does not begin with two such numbers counts as too old.
  int haveMajor = 0, haveMinor = 0;
  if (std::sscanf(glText(GL_VERSION), "%d.%d", &haveMajor, &haveMinor) != 2) return false;
  return haveMajor > major || (haveMajor == major && haveMinor >= minor);
}

}  // namespace

std::string gameModeString(int width, int height, int bitsPerPixel) {
  // Large enough for any three ints: at most 11 characters each, 5 for the fixed text and the
  // final zero make 39.
  char text[64];
  std::snprintf(text, sizeof text, "%dx%d:%d@60", width, height, bitsPerPixel);
  return text;
}

void openWindow(int width, int height, int bitsPerPixel, bool fullScreen, int* argc, char** argv) {
  glutInit(argc, argv);
  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH | GLUT_STENCIL);
  const std::string gameMode = gameModeString(width, height, bitsPerPixel);
  // Clears the flag from an earlier call, so that inGameMode answers for this window.
  window = WindowState{};
  if (fullScreen && enterGameMode(gameMode)) {
    window.gameMode = true;
    setWindowSize(width, height);
  } else if (fullScreen) {
    openFullScreenWindow(gameMode);
  } else {
    glutInitWindowSize(width, height);
    glutCreateWindow(demoTitle());
    setWindowSize(width, height);
  }
  glutSetCursor(GLUT_CURSOR_NONE);
  setInitialState();
  demoLog("%s from %s ver %s\n%s\n", glText(GL_RENDERER), glText(GL_VENDOR), glText(GL_VERSION),
          glText(GL_EXTENSIONS));
  detectExtensions();
}

// Needs a current context, for the extension queries as well as the entry points. Each extension
// that is absent leaves its fields at the defaults of GlCapabilities. The functions are fetched by
// name at run time, since a driver need not offer them.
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
  // Edge clamping became part of OpenGL itself in 1.2, so the version suffices even if neither
  // extension name is listed.
  c.edgeClamp = glutExtensionSupported("GL_EXT_texture_edge_clamp") ||
                glutExtensionSupported("GL_SGIS_texture_edge_clamp") || versionAtLeast(1, 2);
  setGlCapabilities(c);
}

bool inGameMode() { return window.gameMode; }
