#pragma once
// The strip builder as first written: every scan walks all later faces, so building is
// quadratic in the face count. Kept as the reference that the builder's output is checked
// against; it turns its runs into fans and strips through the builder's own appendFan and
// appendChainStrips, so the two differ only in how runs grow. Shows no progress.

#include "scene/strip_builder.h"

StripData referenceMeshStrips(const Mesh& mesh);
