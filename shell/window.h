#pragma once
// The one OpenGL drawing surface (a GLUT window or the full-screen game mode), its initial
// state, and the detection of the extensions the engine can use (kept in
// base/gl_capabilities.h, where the drawing code reads them).

#include <string>

void openWindow(int width, int height, int bitsPerPixel, bool fullScreen, int* argc, char** argv);
// Detects the extensions and hands them to setGlCapabilities.
void detectExtensions();

// "%dx%d:%d@60", the game mode string for a display mode.
std::string gameModeString(int width, int height, int bitsPerPixel);

bool inGameMode();
