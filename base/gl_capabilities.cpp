/*
 * Keeps one static copy of the detected capabilities, which the setter replaces whole and the
 * getters read one field at a time.
 */
#include "base/gl_capabilities.h"

namespace {
GlCapabilities caps;
}

void setGlCapabilities(const GlCapabilities& capabilities) { caps = capabilities; }

bool hasMultitexture() { return caps.multitexture; }
int maxTextureUnits() { return caps.maxTextureUnits; }
// Null until a struct holding this entry is set, so check before calling.
ActiveTextureProc activeTextureEntry() { return caps.activeTexture; }
bool hasSeparateSpecular() { return caps.separateSpecular; }
bool hasCompiledVertexArrays() { return caps.compiledVertexArrays; }
LockArraysProc lockArraysEntry() { return caps.lockArrays; }
UnlockArraysProc unlockArraysEntry() { return caps.unlockArrays; }
bool hasEdgeClamp() { return caps.edgeClamp; }
void glCapabilitiesReset() { caps = GlCapabilities{}; }
