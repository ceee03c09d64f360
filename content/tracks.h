#pragma once
// Keyframe tracks for the show's scene files, sampled from functions of the track's fraction
// f (0 at frame 0, 1 at frame `frames`), with `keys` + 1 keys spaced evenly. A closed motion
// (f = 0 and f = 1 alike) loops without a jump. Smooth tracks are the spline kinds
// (*CONTROL_POS_BEZIER, *CONTROL_ROT_TCB), the others straight lines between keys.

#include <functional>

#include "content/ase_writer.h"

AseTrack samplePositions(int frames, int keys, const std::function<AseVec3(float f)>& at,
                         bool smooth = true);
AseTrack sampleScales(int frames, int keys, const std::function<AseVec3(float f)>& at);
// A turn about one fixed axis (the file's axes), angle(f) radians in total at f. The player
// turns clockwise seen from the axis tip: about z, a positive angle takes +x toward -y.
AseTrack sampleTurn(AseVec3 axis, int frames, int keys, const std::function<float(float f)>& angle);

// Where a point ends when the player turns it about the axis through `pivot`, as sampleTurn's
// angle turns it; for lights and emitters that must follow a turned mesh.
AseVec3 turnedPoint(AseVec3 point, AseVec3 pivot, AseVec3 axis, float angle);

// A camera whose position and target follow the functions (both smooth), keyed like the
// tracks above.
AseCamera aseFlight(const std::string& name, float fovDegrees, float farPlane, int frames, int keys,
                    const std::function<AseVec3(float f)>& position,
                    const std::function<AseVec3(float f)>& target);
