// zuntool check: the bundled show, a broken copy of it, and the viewer indices a call can reach,
// the last against a catalog of the test's own.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "assets/pak.h"
#include "tests/support/scene_files.h"  // the ASE writer
#include "tests/tools/zuntool_runner.h"
#include "timeline/parameter.h"
#include "tools/show_check.h"

namespace fs = std::filesystem;

namespace {

// The archive must be built before these tests run: copy_file throws when its source is missing,
// and the extraction below would fail.
const fs::path kArchive = fs::path(ZUN_BINARY_DIR) / "play" / "zun.pak";

using CheckCommandTest = ZuntoolTest;

// The part of a scene file from a token's line to its block's closing brace, cut out.
std::string withoutBlock(const std::string& text, const std::string& token) {
  // Braces are counted from the token on and the cut ends where the count returns to 0, so nested
  // blocks go with their parent: for "T { a { } } b" the depth runs 1, 2, 1, 0 and " b" stays.
  // Only the first match is cut. A missing token or an unclosed block gives the text back
  // unchanged.
  const std::size_t from = text.find(token);
  if (from == std::string::npos) return text;
  int depth = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    if (text[i] == '}' && --depth == 0) return text.substr(0, from) + text.substr(i + 1);
  }
  return text;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that itself contains the
  // searched text is not replaced again. The searched text must not be empty: an empty string is
  // found at every position and the loop would not end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
    text.replace(at, from.size(), to), at += to.size();
  return text;
}

}  // namespace

TEST_F(CheckCommandTest, TheBundledShowIsCleanFromItsArchiveAndFromItsLooseFiles) {
  fs::create_directory("archive");
  fs::copy_file(kArchive, "archive/zun.pak");
  EXPECT_EQ(zuntool("check archive"), 0) << output;
  EXPECT_EQ(output, "");
  // ASSERT stops the test here on failure, since the loose half has nothing to check without the
  // extracted folder.
  ASSERT_EQ(zuntool("pak extract archive/zun.pak loose"), 0) << output;
  EXPECT_EQ(zuntool("check loose"), 0) << output;
  EXPECT_EQ(output, "");
  // The loop also relies on the archive holding no .kv3 entry, because the extraction would have
  // put it into this folder.
  for (const auto& entry : fs::recursive_directory_iterator("loose"))
    EXPECT_NE(entry.path().extension(), ".kv3") << "the check writes no twin";
}

TEST_F(CheckCommandTest, ABrokenCopyNamesTheShowTheSceneAndWhatIsMissing) {
  // Each edit below damages a different scene, so one run has to go on after the first problem and
  // report all four.
  ASSERT_EQ(zuntool("pak extract " + kArchive.string() + " show"), 0) << output;
  fs::remove("show/data/wobbel.ase");
  const std::string particles = readFile("show/data/layer_particles.ase");
  // The quotes belong to the searched text, so only that exact name changes. The report gives the
  // missing object in lower case, although the file spells it "Omni01".
  writeFile("show/data/layer_particles.ase", replaced(particles, "\"Omni01\"", "\"Sun01\""));
  writeFile("show/data/layer_wide.ase",
            withoutBlock(readFile("show/data/layer_wide.ase"), "*CAMERAOBJECT"));
  // The JPEG is what gets removed, yet the expected message names the .bmp, the name the missing
  // texture is reported under.
  fs::remove("show/data/cube_glow.jpg");
  EXPECT_EQ(zuntool("check show"), 1);
  // The whole output is compared, so the order counts too: the scene file removed first is
  // reported last.
  EXPECT_EQ(output,
            "show/test.kvp: SceneLayerParticles: data\\layer_particles holds no object \"omni01\"\n"
            "show/test.kvp: SceneLayerWide: data\\layer_wide holds 0 viewers, the scene takes 1\n"
            "show/test.kvp: SceneLayerRotCubes: data\\layer_rot_cubes cannot be loaded: Texture "
            "data\\cube_glow.bmp not found\n"
            "show/test.kvp: SceneLayerWobbel: data\\wobbel: neither data\\wobbel.kv3 nor "
            "data\\wobbel.ase found\n"
            "show/test.kvp: 4 problems\n");
}

TEST_F(CheckCommandTest, WithoutAProjectOrWithAFaultyOneItSaysSo) {
  fs::create_directory("empty");
  EXPECT_EQ(zuntool("check empty"), 1);
  EXPECT_EQ(output, "zuntool check: empty/test.kvp: not found, as a loose file or in zun.pak\n");
  // The file exists but holds a version other than 0.17, so the failure comes from reading it.
  // Only the start of the message is pinned here.
  writeFile("test.kvp", "0.16\n");
  EXPECT_EQ(zuntool("check"), 1);
  EXPECT_NE(output.find("zuntool check: test.kvp: "), std::string::npos) << output;
  // Status 2 marks a wrong command line, 1 a project that is absent, unreadable or has problems.
  EXPECT_EQ(zuntool("check one two"), 2);
}

// ---- what a parameter can reach, and the viewers a call selects -------------------------------

namespace {

ParameterRecord constant(double v) {
  ParameterRecord p;
  p.name = "viewer";
  p.type = kParameterConstant;
  p.constValue = v;
  // The range spans all finite floats, so it clamps nothing unless clamped() narrows it. The lower
  // end has to be -max(), because min() is the smallest positive normal float.
  p.min = -std::numeric_limits<float>::max();
  p.max = std::numeric_limits<float>::max();
  return p;
}

ParameterRecord curve(std::int8_t type, std::vector<DotRecord> dots) {
  // Starting from constant(0) keeps the name "viewer" and the open range, so only the type and the
  // dots differ. Each dot is a position in the part, as a fraction, and a value.
  ParameterRecord p = constant(0);
  p.type = type;
  p.dots = std::move(dots);
  return p;
}

// The period counts cycles over the whole part: 0.25 with amplitude 1 rises from 0 to 1 and ends
// there. The offset shifts the middle, so amplitude 1.5 around offset 1 spans -0.5 to 2.5.
ParameterRecord sine(double period, double amplitude, double offset, double phase) {
  ParameterRecord p = constant(0);
  p.type = kParameterSine;
  p.sinPeriod = period;
  p.sinAmplitude = amplitude;
  p.sinOffset = offset;
  p.sinPhase = phase;
  return p;
}

ParameterRecord clamped(ParameterRecord p, double min, double max) {
  p.min = min;
  p.max = max;
  return p;
}

void select(Scene*, float, void**) {}

// The trailing 1 is the zero-based index of the argument that selects a viewer, reported as
// "parameter 2". "other" leaves it out, so its arguments are not checked as viewers.
const SceneFunctionEntry kCameraFunctions[] = {{"select", select, 2, 1}, {"other", select, 2}};
const SceneTable kCameraTable = {
    "SceneCameras", kCameraFunctions, nullptr, nullptr, {"data\\cameras", {}, 1}};
// The null entry ends the catalog, which is passed without a length.
const SceneTable* const kCatalog[] = {&kCameraTable, nullptr};

class ViewerReachTest : public ScratchDirTest {
 protected:
  // The base class goes first, then the scene file is written, then the file layer starts;
  // TearDown undoes this in reverse.
  void SetUp() override {
    ScratchDirTest::SetUp();
    AseScene file;
    // Three cameras make 0, 1 and 2 the valid viewer indices.
    file.cameras.resize(3);
    writeFile("data/cameras.ase", aseText(file));
    pakInit("zun.pak");
  }
  void TearDown() override {
    pakExit();
    ScratchDirTest::TearDown();
  }

  // One part per viewer parameter, calling "select" with it second.
  std::string check(const std::vector<ParameterRecord>& viewers, int* problems) {
    // Each viewer parameter gets its own part, so the part number in a message tells which one
    // failed. The 7 passed to "other" lies outside the three cameras and must still go unreported.
    ProjectRecord project;
    for (const ParameterRecord& viewer : viewers) {
      PartRecord& part = project.parts.emplace_back();
      part.name = "part";
      part.calls.push_back({"SceneCameras", "select", {constant(0), viewer}});
      part.calls.push_back({"SceneCameras", "other", {constant(0), constant(7)}});
    }
    // The check prints to a C stream, so a temporary file catches its text.
    std::FILE* out = std::tmpfile();
    *problems = checkSceneData(project, "show.kvp", kCatalog, out);
    // A stream that was written must be repositioned before it is read, and reading has to start
    // at the first byte.
    std::rewind(out);
    std::string text;
    // The character is kept as an int so that EOF stays distinct from a byte of 255.
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    std::fclose(out);
    return text;
  }
};

}  // namespace

// The table compares the lowest and highest value of each parameter kind with figures worked out
// by hand. The extremes may lie between the ends of the part, as with the dot at 0.3 or the peak
// of a sine, so looking at the first and last value alone would not pass.
TEST_F(ViewerReachTest, AParameterReachesWhatTheTimelineEvaluatesFromTheFirstToTheLastFraction) {
  const struct {
    const char* what;
    ParameterRecord parameter;
    float low, high;
  } cases[] = {
      {"constant", constant(1.7), 1.7f, 1.7f},
      {"line to 2, never at its end", curve(kParameterLinear, {{0, 0}, {1, 2}}), 0.0f, 2.0f},
      {"line with a dot above", curve(kParameterLinear, {{0, 0}, {0.3, 5}, {2, 0}}), 0.0f, 5.0f},
      {"sine peaking inside", sine(1, 1.5, 1, 0), -0.5f, 2.5f},
      {"a quarter sine", sine(0.25, 1, 0, 0), 0.0f, 1.0f},
      {"clamped sine", clamped(sine(3, 4, 0, 0), -1, 1.5), -1.0f, 1.5f},
      // natural spline: 2 + 4u - 6.25u^3 with u = 1 - f on the second piece, 3.2316 at u 0.4619
      {"spline overshooting its dots", curve(kParameterSpline, {{0, 0}, {0.2, 2}, {1, 2}}), 0.0f,
       3.2316f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ParameterReach reach = parameterReach(c.parameter);
    // The bounds mean something only for a numeric parameter, so a failure here ends the test
    // before they are compared.
    ASSERT_TRUE(reach.numeric);
    EXPECT_NEAR(reach.low, c.low, 1e-3f);
    EXPECT_NEAR(reach.high, c.high, 1e-3f);
  }
  // The line's last value is below 2: the viewer it selects there is 1.
  EXPECT_LT(parameterReach(curve(kParameterLinear, {{0, 0}, {1, 2}})).high, 2.0f);
  // A spline without dots has no value to give, so like a string it counts as not numeric.
  EXPECT_FALSE(parameterReach(curve(kParameterSpline, {})).numeric);
  ParameterRecord text = constant(0);
  text.type = kParameterString;
  EXPECT_FALSE(parameterReach(text).numeric);
}

TEST_F(ViewerReachTest, EveryViewerACallCanSelectMustBeInTheSceneFile) {
  // The index is the value cut toward zero: 2.99 selects 2, -0.5 selects 0, and the line to 3
  // stays just below 3 and selects 2. None of them is a problem.
  int problems = 0;
  // Three cameras: 0 to 2.99 select one of them.
  EXPECT_EQ(
      check({constant(2.99), curve(kParameterLinear, {{0, 0}, {1, 3}}), constant(-0.5)}, &problems),
      "");
  EXPECT_EQ(problems, 0);
  ParameterRecord word = constant(0);
  word.type = kParameterString;
  word.string = "one";
  // A constant 3 is one past the last camera. The sine spans 1 - 2 = -1 to 1 + 2 = 3; both ends
  // are out of range, but only -1 is named, so a parameter gives one line at most. The line down
  // to -1.5 is cut toward zero and selects -1. A string is refused whatever it holds.
  EXPECT_EQ(
      check({constant(3), sine(2, 2, 1, 0), curve(kParameterLinear, {{0, 0}, {0.5, -1.5}}), word},
            &problems),
      "show.kvp: part 1 \"part\", call 1: SceneCameras.select parameter 2 \"viewer\" (3 to 3) "
      "can select viewer 3, but data\\cameras holds 3 viewers\n"
      "show.kvp: part 2 \"part\", call 1: SceneCameras.select parameter 2 \"viewer\" (-1 to 3) "
      "can select viewer -1, but data\\cameras holds 3 viewers\n"
      "show.kvp: part 3 \"part\", call 1: SceneCameras.select parameter 2 \"viewer\" (-1.5 to "
      "0) can select viewer -1, but data\\cameras holds 3 viewers\n"
      "show.kvp: part 4 \"part\", call 1: SceneCameras.select parameter 2 \"viewer\": a viewer "
      "index cannot be a string\n");
  EXPECT_EQ(problems, 4);
}
