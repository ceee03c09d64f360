#pragma once
// The one OpenGL drawing surface (a GLUT window or the full-screen game mode), its initial
// state, and the detection of the extensions the engine can use (kept in
// base/gl_capabilities.h, where the drawing code reads them).

#include <string>

// Full screen is the game mode in the chosen mode where the display can change its mode, else a
// borderless window covering the screen (at the screen's size, with a log line).
void openWindow(int width, int height, int bitsPerPixel, bool fullScreen, int* argc, char** argv);
// Detects the extensions and hands them to setGlCapabilities.
void detectExtensions();

// "%dx%d:%d@60", the game mode string for a display mode.
std::string gameModeString(int width, int height, int bitsPerPixel);

bool inGameMode();  // full screen in the game mode, not in a full-screen window
