/*
 * Replaces the window as the drawing target with a framebuffer object backed by renderbuffers.
 * Opening looks up the driver's entry points, checks the size limit, creates and attaches the
 * buffers and then asks the driver whether the result is complete. The entry points and buffer
 * names live in one static state, which closing uses to free everything and then clears. A GL
 * context must be current for all of this, the extension queries included.
 */
#include "shell/offscreen.h"

#include <GL/freeglut.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The core (and ARB) entry points and the EXT ones share their signatures and enum values.
struct FramebufferCalls {
  PFNGLGENFRAMEBUFFERSEXTPROC genFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFEREXTPROC bindFramebuffer = nullptr;
  PFNGLDELETEFRAMEBUFFERSEXTPROC deleteFramebuffers = nullptr;
  PFNGLGENRENDERBUFFERSEXTPROC genRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFEREXTPROC bindRenderbuffer = nullptr;
  PFNGLDELETERENDERBUFFERSEXTPROC deleteRenderbuffers = nullptr;
  PFNGLRENDERBUFFERSTORAGEEXTPROC renderbufferStorage = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC framebufferRenderbuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC checkFramebufferStatus = nullptr;
  bool packedDepthStencil = false;
};

struct OffscreenState {
  FramebufferCalls gl;
  // Non-zero exactly while a target is held: closing and the open test both go by this name.
  GLuint framebuffer = 0;
  GLuint colour = 0;
  GLuint depth = 0;    // depth and stencil in one buffer where the driver packs them
  GLuint stencil = 0;  // only where it does not
};

OffscreenState offscreen;

// atoi stops at the first dot, so a version string starting "4.6" counts as 4. glGetString gives
// null when it fails, which counts as too old.
bool atLeastOpenGl3() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return version && std::atoi(version) >= 3;
}

// Joins name and suffix, so "glGenFramebuffers" with "EXT" looks up glGenFramebuffersEXT, and
// casts the result to the pointer type of the field it fills.
template <class Proc>
bool fetch(Proc& proc, const char* name, const char* suffix) {
  char full[64];
  std::snprintf(full, sizeof full, "%s%s", name, suffix);
  proc = reinterpret_cast<Proc>(glutGetProcAddress(full));
  return proc != nullptr;
}

// The core and ARB functions share unsuffixed names and are preferred; they also guarantee the
// packed depth and stencil format, which under EXT is an extension of its own. The && chain ends
// at the first function not found, leaving the later pointers null, so the calls may be used only
// after this returns true.
bool fetchCalls(FramebufferCalls& c) {
  const char* suffix = nullptr;
  if (atLeastOpenGl3() || glutExtensionSupported("GL_ARB_framebuffer_object")) {
    suffix = "";
    c.packedDepthStencil = true;
  } else if (glutExtensionSupported("GL_EXT_framebuffer_object")) {
    suffix = "EXT";
    c.packedDepthStencil = glutExtensionSupported("GL_EXT_packed_depth_stencil");
  } else {
    return false;
  }
  return fetch(c.genFramebuffers, "glGenFramebuffers", suffix) &&
         fetch(c.bindFramebuffer, "glBindFramebuffer", suffix) &&
         fetch(c.deleteFramebuffers, "glDeleteFramebuffers", suffix) &&
         fetch(c.genRenderbuffers, "glGenRenderbuffers", suffix) &&
         fetch(c.bindRenderbuffer, "glBindRenderbuffer", suffix) &&
         fetch(c.deleteRenderbuffers, "glDeleteRenderbuffers", suffix) &&
         fetch(c.renderbufferStorage, "glRenderbufferStorage", suffix) &&
         fetch(c.framebufferRenderbuffer, "glFramebufferRenderbuffer", suffix) &&
         fetch(c.checkFramebufferStatus, "glCheckFramebufferStatus", suffix);
}

// Creates one renderbuffer and hangs it on the framebuffer bound at the moment, so that one must
// be bound first. The caller keeps the returned name, which is needed to delete the buffer later.
GLuint attach(const FramebufferCalls& c, GLenum format, GLenum attachment, int width, int height) {
  GLuint buffer = 0;
  c.genRenderbuffers(1, &buffer);
  c.bindRenderbuffer(GL_RENDERBUFFER_EXT, buffer);
  c.renderbufferStorage(GL_RENDERBUFFER_EXT, format, width, height);
  c.framebufferRenderbuffer(GL_FRAMEBUFFER_EXT, attachment, GL_RENDERBUFFER_EXT, buffer);
  return buffer;
}

std::string sizeText(int width, int height) {
  char text[48];
  std::snprintf(text, sizeof text, "%dx%d", width, height);
  return text;
}

}  // namespace

bool openOffscreenTarget(int width, int height, std::string& error) {
  auto& s = offscreen;
  if (!fetchCalls(s.gl)) {
    error =
        "No offscreen framebuffer: the OpenGL driver offers neither OpenGL 3.0 nor "
        "GL_ARB_framebuffer_object nor GL_EXT_framebuffer_object";
    return false;
  }
  GLint largest = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &largest);
  // Checked before anything is created, so this return has nothing to release.
  if (width > largest || height > largest) {
    error = "No offscreen framebuffer of " + sizeText(width, height) +
            ": the OpenGL driver allows at most " + std::to_string(largest) + " pixels a side";
    return false;
  }
  const FramebufferCalls& c = s.gl;
  c.genFramebuffers(1, &s.framebuffer);
  c.bindFramebuffer(GL_FRAMEBUFFER_EXT, s.framebuffer);
  s.colour = attach(c, GL_RGBA8, GL_COLOR_ATTACHMENT0_EXT, width, height);
  if (c.packedDepthStencil) {
    s.depth = attach(c, GL_DEPTH24_STENCIL8_EXT, GL_DEPTH_ATTACHMENT_EXT, width, height);
    // The same buffer serves as the stencil attachment too. `stencil` stays 0 in this case, so
    // closing deletes the shared buffer once, through `depth`.
    c.framebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                              s.depth);
  } else {
    s.depth = attach(c, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT_EXT, width, height);
    s.stencil = attach(c, GL_STENCIL_INDEX8_EXT, GL_STENCIL_ATTACHMENT_EXT, width, height);
  }
  const GLenum status = c.checkFramebufferStatus(GL_FRAMEBUFFER_EXT);
  if (status == GL_FRAMEBUFFER_COMPLETE_EXT) return true;
  // The names are already in the state, so the ordinary close frees them and binds the window
  // again; `status` is a local copy and survives for the message.
  closeOffscreenTarget();
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", status);
  error = "No offscreen framebuffer of " + sizeText(width, height) +
          ": the OpenGL driver reports it incomplete (" + code + ")";
  return false;
}

void closeOffscreenTarget() {
  auto& s = offscreen;
  // Makes closing without an open target, or closing twice, do nothing; without an open target the
  // function pointers may still be null.
  if (!s.framebuffer) return;
  const FramebufferCalls& c = s.gl;
  c.bindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
  for (GLuint* buffer : {&s.colour, &s.depth, &s.stencil})
    if (*buffer) c.deleteRenderbuffers(1, buffer);
  c.deleteFramebuffers(1, &s.framebuffer);
  // Must come last: `c` refers to the pointers inside this state, and clearing it nulls them.
  s = OffscreenState{};
}

bool offscreenTargetOpen() { return offscreen.framebuffer != 0; }
