#pragma once
// Procedural geometry for the show's scene files, as AseMesh records ready for the ASE writer.
// Every shape is a parametric surface: a grid of (u, v) in 0..1 mapped to points, with texture
// vertices (u, v) on the same grid, faces wound counter-clockwise seen from outside (the side
// the surface's normal points to: d/du x d/dv). Coordinates are the file's own (z up).
// Trigonometry is sinTurns/cosTurns (angles in turns), so every machine writes the same bytes.
//
//   AseMesh ring = aseTorus("Ring01", 40, 8, 32, 12);
//   aseMove(ring, {0, 0, 50});
//   ring.material = 2;

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "content/ase_writer.h"

// (u, v) in 0..1 -> point. wrapU/wrapV close the grid (the last column/row is the first), so
// the surface has no seam in its vertices; its texture vertices keep the seam.
using SurfacePoint = std::function<AseVec3(float u, float v)>;
AseMesh aseSurface(const std::string& name, int columns, int rows, const SurfacePoint& point,
                   bool wrapU = false, bool wrapV = false);

// A square through the corners a, b, c, d in order around it (its faces turn counter-clockwise
// seen from where they run so), the texture spread over it from (0, 0) at a to (1, 1) at c,
// the pivot at its middle. The player's draw arrays hold a and b first, then d and c: one edge,
// then the opposite one.
AseMesh aseQuad(const std::string& name, AseVec3 a, AseVec3 b, AseVec3 c, AseVec3 d);

// A flat grid in the xy plane, centred at the origin, facing +z.
AseMesh asePlane(const std::string& name, float width, float depth, int columns, int rows);
// A ring around the z axis: `major` radius to the tube's centre, `minor` the tube's radius.
AseMesh aseTorus(const std::string& name, float major, float minor, int segments, int sides);
// An open tube along z from 0 to `height`, radius `bottom` at z = 0 and `top` at z = height
// (a cone when one of them is 0).
AseMesh aseTube(const std::string& name, float bottom, float top, float height, int segments,
                int rows);
// A surface of revolution about z: the profile's points are (radius, z), from bottom to top.
struct AseProfilePoint {
  float radius = 0, z = 0;
};
AseMesh aseLathe(const std::string& name, const std::vector<AseProfilePoint>& profile,
                 int segments);
// A tube of `radius` along a closed or open path (t in 0..1 -> centre point).
AseMesh aseSweep(const std::string& name, const std::function<AseVec3(float t)>& path,
                 float radius, int segments, int sides, bool closed);
// The same with a radius that changes along the path (limbs, horns, spikes: 0 at a tip).
AseMesh aseTaperedSweep(const std::string& name, const std::function<AseVec3(float t)>& path,
                        const std::function<float(float t)>& radius, int segments, int sides,
                        bool closed);
// And with a radius that changes around the tube too (ridges, a crest): `around` runs from 0 to
// 1 once round, starting on the side the sweep's frame turns toward +z where it can.
AseMesh aseTaperedSweep(const std::string& name, const std::function<AseVec3(float t)>& path,
                        const std::function<float(float t, float around)>& radius, int segments,
                        int sides, bool closed);

// A smooth path through the points (Catmull-Rom; at the ends it runs straight on, so two points
// make a straight line), t from 0 at the first point to 1 at the last, each span an equal share
// of t. For sweeps and flights.
std::function<AseVec3(float t)> asePath(const std::vector<AseVec3>& points);

// A box whose six sides have their own four vertices and a whole texture each, so that its
// normals stay flat per side (a box of shared corners is shaded round). 24 vertices, 12 faces.
AseMesh aseFacetedBox(const std::string& name, float width, float depth, float height,
                      AseVec3 centre = {});

// Whole-mesh edits. Vertices are world positions, so moving a mesh moves its pivot with it.
void aseMove(AseMesh& mesh, AseVec3 offset);
void aseScale(AseMesh& mesh, AseVec3 factors);  // about the pivot
void aseTurnZ(AseMesh& mesh, float turns);      // about the pivot's vertical axis
// Moves each vertex along its offset from the pivot by amount(vertex) (1 keeps it).
void aseDisplace(AseMesh& mesh, const std::function<float(AseVec3 vertex)>& amount);
// Texture vertices (u, v) become (u0 + u * su, v0 + v * sv): repeats, or a part of a shared
// picture.
void aseMapTexture(AseMesh& mesh, float u0, float v0, float su, float sv);
// Appends b's vertices, faces and texture vertices to a (a keeps its name, pivot, material).
void aseMerge(AseMesh& a, const AseMesh& b);

// Unit vertex normals: the sum of the unit normals of the faces around each vertex (as the
// player computes them), so shading can be baked into textures.
std::vector<AseVec3> aseVertexNormals(const AseMesh& mesh);
// Gives every texture vertex the coordinates uv(vertex index, old coordinates), the vertex being
// the one a face pairs it with: planar maps, maps from normals. Texture vertices no face uses
// keep theirs.
void aseRemapTexture(AseMesh& mesh, const std::function<AseVec3(int vertex, AseVec3 uv)>& uv);
// Maps the texture straight down the z axis: once every `units` in x and in y.
void asePlanarMap(AseMesh& mesh, float units);

// Linear through values spaced evenly over t = 0..1 (held beyond): a radius or a height along a
// shape's length.
float aseProfile(std::initializer_list<float> values, float t);

// A point given as the player sees it (y up, z toward the viewer) in the file's own
// coordinates (z up): the reader turns (x, y, z) into (x, z, -y), this is the way back.
AseVec3 aseFromPlayer(float x, float y, float z);

// Small vector helpers for content code.
AseVec3 aseAdd(AseVec3 a, AseVec3 b);
AseVec3 aseSub(AseVec3 a, AseVec3 b);
AseVec3 aseMul(AseVec3 a, float k);
float aseLength(AseVec3 a);
AseVec3 aseCross(AseVec3 a, AseVec3 b);
float aseDot(AseVec3 a, AseVec3 b);
AseVec3 aseNormalized(AseVec3 a);  // a zero vector stays zero
