#pragma once
// The one OpenGL drawing surface (a GLUT window or the full-screen game mode), its initial
// state, and the extensions the engine can use.

#include <GL/gl.h>

#include <string>

using ActiveTextureProc = void (*)(GLenum texture);
using LockArraysProc = void (*)(GLint first, GLsizei count);
using UnlockArraysProc = void (*)();

void openWindow(int width, int height, int bitsPerPixel, bool fullScreen, int* argc, char** argv);
void detectExtensions();

// "%dx%d:%d@60", the game mode string for a display mode.
std::string gameModeString(int width, int height, int bitsPerPixel);

// Entry points are named *Entry so they do not clash with the GL headers own prototypes.
bool hasMultitexture();
int maxTextureUnits();
ActiveTextureProc activeTextureEntry();
bool hasSeparateSpecular();
bool hasCompiledVertexArrays();
LockArraysProc lockArraysEntry();
UnlockArraysProc unlockArraysEntry();
bool inGameMode();
