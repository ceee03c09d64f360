#pragma once
// The one routine through which every 3D scene reaches the screen: draws a scene through its
// current viewer at a scene time. Several scenes may be drawn in one frame, one over the other:
// only the depth buffer is cleared, never the colour buffer.
//
// Leaves behind: depth function GL_LEQUAL, depth writes on, blend function (GL_SRC_ALPHA,
// GL_ONE_MINUS_SRC_ALPHA), GL_ALPHA_TEST, GL_FOG, GL_STENCIL_TEST, GL_CULL_FACE and texture
// coordinate generation disabled, all colour writes on, the projection matrix selected, both
// matrices identity, and the GL lights as the scene's active lights set them. The 2D effects
// drawn after a scene rely on this.

struct Scene;

// time: scene seconds, for every matrix and draw of this scene. The scene must have a current
// viewer (fatal otherwise); with its fade value below 0.01 nothing at all is drawn.
void renderScene(Scene& scene, float time);
