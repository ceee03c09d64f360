#pragma once
// An offscreen framebuffer that the show draws into instead of the window: a capture's picture,
// of any size the driver allows, whatever the window's size and whatever covers it. Colour RGBA
// 8-bit with depth and stencil, as the window has.

#include <string>

// Creates the framebuffer and binds it for drawing and reading. False with the reason in `error`
// when the driver offers no framebuffer objects (neither OpenGL 3.0, GL_ARB_framebuffer_object
// nor GL_EXT_framebuffer_object) or none of that size.
bool openOffscreenTarget(int width, int height, std::string& error);
// Binds the window again and deletes the framebuffer.
void closeOffscreenTarget();
bool offscreenTargetOpen();
