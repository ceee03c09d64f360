#pragma once
// The OpenGL extensions the engine can use, as the shell detected them once the window opened.
// Until then (and after a reset) nothing is available and there is one texture unit.

#include <GL/gl.h>

using ActiveTextureProc = void (*)(GLenum texture);
using LockArraysProc = void (*)(GLint first, GLsizei count);
using UnlockArraysProc = void (*)();

struct GlCapabilities {
  bool multitexture = false;
  int maxTextureUnits = 1;
  ActiveTextureProc activeTexture = nullptr;
  bool separateSpecular = false;
  bool compiledVertexArrays = false;
  LockArraysProc lockArrays = nullptr;
  UnlockArraysProc unlockArrays = nullptr;
  bool edgeClamp = false;  // GL_CLAMP_TO_EDGE (OpenGL 1.2, or the edge clamp extensions)
};

void setGlCapabilities(const GlCapabilities& capabilities);

// Entry points are named *Entry so they do not clash with the GL headers' own prototypes.
bool hasMultitexture();
int maxTextureUnits();
ActiveTextureProc activeTextureEntry();
bool hasSeparateSpecular();
bool hasCompiledVertexArrays();
LockArraysProc lockArraysEntry();
UnlockArraysProc unlockArraysEntry();
bool hasEdgeClamp();

// Back to nothing detected; for tests.
void glCapabilitiesReset();
