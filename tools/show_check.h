#pragma once
// What the player would find wrong with a show only once it starts or plays, found beforehand
// against the scene catalog: calls it cannot bind (zuntool kvp check), and the scene files a
// constructed scene loads, the objects its code looks up there and the viewers its calls can
// select (zuntool check). Each problem is one line to `out`, naming the project and the place;
// the functions return how many they found.

#include <cstdio>

#include "scenes/scene_catalog.h"
#include "timeline/project_file.h"

// Calls whose scene or function the catalog does not have, calls with more parameters than
// the function reads, splines without dots, and a start time not before the total time.
int checkProjectCalls(const ProjectRecord& project, const char* projectName,
                      const SceneTable* const* catalog, std::FILE* out);

// The values a numeric parameter takes over its part, as the timeline evaluates it: at every
// fraction from 0 up to the last float below 1, clamped. Constants and linear curves are taken
// at their dots and ends, sines also at their peaks, splines at their dots and densely between.
struct ParameterReach {
  bool numeric = false;  // false for strings and for splines without dots
  float low = 0.0f;
  float high = 0.0f;
};
ParameterReach parameterReach(const ParameterRecord& parameter);

// In the data root of the working directory, with the file layer open: for every scene of the
// catalog that loads a scene file, that the file exists as .ase or .kv3 and loads, that it holds
// every object the scene looks up and as many viewers, lights and meshes as the scene takes,
// and that every viewer index a call of the project can select exists. Each file is read in a
// child process (the loader ends the process on bad data), without a GL context, writing
// nothing.
int checkSceneData(const ProjectRecord& project, const char* projectName,
                   const SceneTable* const* catalog, std::FILE* out);
