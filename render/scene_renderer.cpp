// The scene renderer, in the fixed order of its passes: fade test, depth maps of volumetric
// lights, projection and view, sky box, GL lights, meshes by render pass, particle systems,
// flares and beams, state restore, and the camera read-out of the stats overlay.

#include "render/scene_renderer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "assets/demo_clock.h"
#include "base/stats_text.h"
#include "base/window_size.h"
#include "render/flares.h"
#include "render/particle_system.h"
#include "render/sky_box.h"
#include "render/vol_light.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/scene.h"
#include "scene/viewer.h"

namespace {

constexpr float kMinimumFade = 0.01f;  // below it the scene is not drawn at all
constexpr int kRenderPasses = 5;       // 0 to 4; meshes of pass 5 or more are never drawn
constexpr double kNearPlane = 1.0;     // of the scene's and the depth maps' projections

// The depth clear obeys the depth write mask, so writes go on first.
void clearDepth() {
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
}

void setColorWrites(GLboolean on) { glColorMask(on, on, on, on); }

bool isHidden(const Mesh& mesh) { return (mesh.flags & kFlagHidden) != 0; }

// With the current model-view matrix times the mesh's world matrix at `time`.
void drawPlaced(Mesh& mesh, std::uint8_t lighting, float time, float fade) {
  glPushMatrix();
  Matrix world = mesh.getWorldMatrix(time);
  glMultMatrixf(world.transposed());
  mesh.draw(lighting, time, fade);
  glPopMatrix();
}

// ---- depth maps of volumetric lights -------------------------------------------------------

// The opaque meshes seen from the light, read back into its depth map. Colour writes are off,
// so the lower left corner of the picture never shows this pass.
void drawDepthMap(Scene& scene, VolLight& light, float time) {
  const auto n = static_cast<GLsizei>(light.depthMapSize());
  glViewport(0, 0, n, n);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(light.coneAngle, 1.0, kNearPlane, light.range);
  glMatrixMode(GL_MODELVIEW);
  Matrix view = light.depthViewMatrix();
  glLoadMatrixf(view.transposed());
  if (scene.meshes)
    for (const auto& mesh : *scene.meshes)
      if (!isHidden(*mesh) && mesh->renderPass == 0) drawPlaced(*mesh, 0, time, 1.0f);
  glFinish();
  glReadPixels(0, 0, n, n, GL_DEPTH_COMPONENT, GL_FLOAT, light.depthMap.data());
}

void drawDepthMaps(Scene& scene, float time) {
  if (!scene.lights) return;
  bool found = false;
  for (const auto& entry : *scene.lights) {
    if (entry->type != kObjectVolLight) continue;
    if (found)
      clearDepth();  // each map holds only its own light's view
    else
      setColorWrites(GL_FALSE);
    found = true;
    drawDepthMap(scene, static_cast<VolLight&>(*entry), time);
  }
  if (!found) return;
  setColorWrites(GL_TRUE);
  clearDepth();
  glViewport(0, 0, static_cast<GLsizei>(windowWidth()), static_cast<GLsizei>(windowHeight()));
}

// ---- sky box ---------------------------------------------------------------------------------

// Drawn without depth writes around the viewer, so everything drawn later lies in front.
void drawSkyBox(const Scene& scene, const Vector& at) {
  glDepthFunc(GL_ALWAYS);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glDepthMask(GL_FALSE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (int face = 0; face < kSkyBoxFaces; ++face) {
    if (scene.skyBox[face] == -1) continue;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(scene.skyBox[face]));
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_POLYGON);
    for (const SkyCorner& c : kSkyFaces[face]) {
      glTexCoord2f(c.s, c.t);
      glVertex3f(at.x + c.x, at.y + c.y, at.z + c.z);
    }
    glEnd();
  }
}

// ---- lights, meshes, particles, flares -------------------------------------------------------

// Active light i becomes GL_LIGHT0 + i, in world space under the view matrix; the GL lights
// after the last one are switched off.
void setLights(const Scene& scene) {
  glFrontFace(GL_CCW);
  glEnable(GL_NORMALIZE);
  const float ambient[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  int slot = 0;
  for (const std::int32_t index : *scene.activeLights) (*scene.lights)[index]->applyToGL(slot++);
  for (; slot < kMaxActiveLights; ++slot) glDisable(GL_LIGHT0 + static_cast<GLenum>(slot));
}

// Depth-writing meshes first, then additive, darkening and transparent ones, each pass in list
// order; nothing is sorted by distance.
// A fluid takes one step of its waves each time it is drawn here.
void drawMeshes(Scene& scene, std::uint8_t lighting, float time, float fade) {
  if (!scene.meshes) return;
  const auto frameTime = static_cast<float>(clockFrameTime());
  for (int pass = 0; pass < kRenderPasses; ++pass)
    for (const auto& mesh : *scene.meshes) {
      if (isHidden(*mesh) || mesh->renderPass != pass) continue;
      if (mesh->type == kObjectFluid) mesh->animateFluid(frameTime);
      drawPlaced(*mesh, lighting, time, fade);
    }
}

void drawParticleSystems(Scene& scene, const Viewer& viewer, std::uint8_t lighting, float time) {
  // Hidden meshes that carry emitters need a current world position.
  if (scene.meshes)
    for (const auto& mesh : *scene.meshes)
      if (isHidden(*mesh)) mesh->getWorldMatrix(time);
  const float now = clockTime();
  const auto frameTime = static_cast<float>(clockFrameTime());
  for (ParticleSystem* system : *scene.particleSystems) {
    system->updateParticles(now, frameTime);
    system->drawParticles(viewer.down, viewer.right, lighting, now, viewer.fade);
  }
}

void drawFlaresAndBeams(Scene& scene, const Viewer& viewer, float time) {
  for (const auto& light : *scene.lights) {
    if (light->type == kObjectLight) {
      drawFlare(*light, viewer.down, viewer.right, time, viewer.fade);
    } else {
      auto& vol = static_cast<VolLight&>(*light);
      vol.updateBeams(static_cast<float>(kNearPlane));
      vol.drawBeams(time, viewer.fade);
    }
  }
}

// What the 2D effects drawn after a scene expect. Culling and texture coordinate generation go
// off too: a one-sided or sphere-mapped mesh drawn last would otherwise hide or repaint them.
void restoreState() {
  glDepthMask(GL_TRUE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
}

}  // namespace

void renderScene(Scene& scene, float time) {
  Viewer& viewer = *scene.getCurrentViewer();
  if (viewer.fade < kMinimumFade) return;
  clearDepth();
  glDisable(GL_STENCIL_TEST);

  drawDepthMaps(scene, time);

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(viewer.fov * 0.75f, windowWidth() / windowHeight(), kNearPlane, viewer.farPlane);
  glMatrixMode(GL_MODELVIEW);
  Matrix view = viewer.computeViewMatrix(time);  // also the position, target, right and down
  glLoadMatrixf(view.transposed());

  drawSkyBox(scene, viewer.position);
  glDepthFunc(GL_LEQUAL);
  const std::uint8_t lighting = scene.activeLights ? 1 : 0;
  if (scene.activeLights) setLights(scene);
  glDisable(GL_FOG);
  drawMeshes(scene, lighting, time, viewer.fade);
  if (scene.particleSystems) drawParticleSystems(scene, viewer, lighting, time);
  if (scene.lights) drawFlaresAndBeams(scene, viewer, time);
  restoreState();

  statsText(0, 4, "%2.1f %2.1f %2.1f -> %2.1f %2.1f %2.1f", viewer.position.x, viewer.position.y,
            viewer.position.z, viewer.target.x, viewer.target.y, viewer.target.z);
  statsText(0, 5, "fov %2.1f rot %2.1f", viewer.fov, viewer.roll);
}
