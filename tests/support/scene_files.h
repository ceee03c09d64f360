#pragma once
// Scene files in tests: a scratch data root with an empty texture cache and loader state,
// scenes written with the ASE writer (content/ase_writer.h) and its shapes (content/shapes.h),
// loading them, and a field-by-field comparison of two loaded scenes.

#include <gtest/gtest.h>

#include <string>

#include "content/ase_writer.h"
#include "content/shapes.h"
#include "scene/scene.h"
#include "tests/support/test_support.h"

class SceneFileTest : public ScratchDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Writes the text to data/NAME.ase (NAME without folder).
void writeAse(const std::string& name, const std::string& text);

// A scene that uses every kind of object the reader knows: materials (one textured with
// data\stone, which the fixture writes), a textured box with a rotation track under a helper, an
// untextured sphere, an omni and a target spot light with tracks, and a camera whose position
// and target move.
AseScene richScene();

// Loads data\NAME through load3DScene into a new scene.
std::unique_ptr<Scene> loadScene(const char* baseName);

// Every field of every object that the loader fills, equal (floats exactly).
void expectSameScene(const Scene& a, const Scene& b);

// The command stream of a twin file (the file layer must be open).
std::vector<std::uint8_t> twinStream(const char* fileName);
