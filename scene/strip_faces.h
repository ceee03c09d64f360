#pragma once
// How strip data relates to the faces of its mesh: whether it draws exactly those faces (the
// check that an untrusted strip cache must pass), and which way its fans and strips turn.

#include <string>

#include "scene/mesh.h"
#include "scene/strip_builder.h"

// Empty when the data draws every face of the mesh exactly once and no other triangle;
// otherwise what is wrong, for the log.
std::string stripCoverageProblem(const Mesh& mesh, const StripData& data);

// After the strip data is loaded or built: a fan whose first triangle faces away from its
// centre's vertex normal (by more than a right angle) is reversed behind its centre; each strip
// gets the culling that keeps its faces (stripCullBack). A fan naming a vertex the mesh lacks is
// left as it is.
void orientStrips(Mesh& mesh);
