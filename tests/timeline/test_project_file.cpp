// The project file as the player reads it, from files built byte by byte.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/demo_clock.h"
#include "assets/pak.h"
#include "assets/sound.h"
#include "base/progress.h"
#include "base/report.h"
#include "tests/assets/archive_builder.h"
#include "tests/support/project_bytes.h"
#include "tests/support/test_support.h"
#include "timeline/part_dispatcher.h"

namespace {

// The music layer's library, scripted: it only remembers which file the project opened.
std::vector<std::string> openedMusic;
// The lambdas fill AudioCalls by position, so they have to stay in the order of its members. They
// capture nothing; the one that opens a stream reaches openedMusic because that is a namespace
// variable.
const AudioCalls kScriptedAudio = {
    [] { return kAudioVersion; },
    [](int, std::uint32_t) { return true; },
    [] { return true; },
    [](const char* name, std::uint32_t) -> AudioStream {
      openedMusic.push_back(name);
      return 1;
    },
    [](AudioStream, std::uint32_t* frequency) {
      *frequency = 44100;
      return true;
    },
    [](AudioStream) { return 0u; },
    [](AudioStream) { return 0u; },
    [](AudioStream, std::uint32_t) { return true; },
    [](AudioStream) { return true; },
    [](AudioStream) { return 0u; },
    [] { return true; },
    [](AudioStream) { return true; },
    [] { return true; },
};

// Two functions with the same empty body, so that comparing addresses shows which registered name
// a call was bound to.
void nothing(Scene*, float, void**) {}
void other(Scene*, float, void**) {}

// EXPECT_EXIT takes its message as a regular expression, while the expected texts here contain
// dots and brackets. "(0 read)" becomes "\(0 read\)" and so matches literally instead of forming a
// group.
std::string escapeRegex(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::strchr("\\^$.|?*+()[]{}", c)) out += '\\';
    out += c;
  }
  return out;
}

// n must not be negative: the cast to size_t would turn it into a huge length.
std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

}  // namespace

// Gives each test a dispatcher with one scene, SceneA, whose functions "animate" and "fade" are
// the names a project file can bind to. Files go through the scratch folder, so the tests exercise
// the same loadProject path as a real project.
class ProjectFileTest : public ScratchDirTest {
 protected:
  // Sound and clock state is shared by the whole process, so it is reset before each test;
  // otherwise an offset or a stream from an earlier load could decide the result of a later one.
  void SetUp() override {
    ScratchDirTest::SetUp();
    soundReset();
    clockReset();
    soundUseAudio(&kScriptedAudio);
    setNoSound(false);
    openedMusic.clear();
    scene = new Scene;
    scene->setName("SceneA");
    scene->registerFunction(nothing, "animate");
    scene->registerFunction(other, "fade");
    // From here on the dispatcher owns the scene and destroys it. The pointer in the fixture is
    // kept for comparisons and must not be deleted.
    d.addScene(scene);
  }
  void TearDown() override {
    setShowStats(false);  // the dispatcher is destroyed after the scratch folder
    soundReset();
    clockReset();
    ScratchDirTest::TearDown();
  }

  // Loads inside the test process, so a fatal fault in the file would end the whole test program;
  // faulty files belong in expectFatal. A second call overwrites test.kvp and loads into the same
  // dispatcher.
  void load(const ProjectBytes& file) {
    writeFile("test.kvp", file.bytes);
    d.loadProject("test.kvp");
  }

  // The file is written by the test itself, but loadProject runs in the child process of
  // EXPECT_EXIT. The dispatcher of the test stays as it was, so many faulty files can be tried one
  // after another. The message is matched as literal text and may be just a piece of the output.
  void expectFatal(const ProjectBytes& file, const std::string& message) {
    writeFile("test.kvp", file.bytes);
    EXPECT_EXIT(d.loadProject("test.kvp"), ::testing::ExitedWithCode(255), escapeRegex(message))
        << message;
  }

  Scene* scene = nullptr;
  PartDispatcher d;
};

TEST_F(ProjectFileTest, EveryFieldIsStoredAndLogged) {
  setShowStats(true);
  ProjectBytes f;
  // 16777217 is 2^24 + 1, the first whole number a float cannot hold. Where it comes back as
  // 16777216 the value went through a float; where it is logged unchanged it stayed a double.
  f.str("0.17").str("demo.exe").f64(2.5).str("functions.txt").f64(16777217.0).f64(60.0);
  f.f64(0.75).str("data\\music.ogg").i32(2).f64(1.25).f64(16777217.0).i32(1);
  // The byte 0xFD is read as signed and gives track -3. The last byte is the number of calls that
  // follow.
  f.str("intro").i32(7).f64(16777217.0).f64(3.0).f64(10.0).u8(0xFD).u8(1).u8(1).f64(0.5).u8(2);
  f.call("SceneA", "fade", 2);
  f.str("alpha").u8(1).f64(0.25).f64(1.0).f64(2.0).f64(0.5).f64(90.0).u8(2);
  // Two dots as x and y pairs, (0, 0) and (1, 0.1), then min, max and an empty string. The number
  // of pairs must match the dot count written just before.
  f.f64(0.0).f64(0.0).f64(1.0).f64(0.1).f64(-1.0).f64(1.0).str("");
  f.str("label").u8(4).f64(0.0).f64(0.0).f64(0.0).f64(0.0).f64(0.0).u8(0);
  f.f64(0.0).f64(0.0).str("data\\logo");
  f.call("SceneA", "animate", 0);
  // The project names the file with a backslash, but it is created with a slash. The load finds it
  // all the same, and the log below reports a physical file.
  writeFile("data/music.ogg", "music");
  load(f);

  EXPECT_EQ(d.startTime, 2.5f);
  EXPECT_EQ(clockStartOffset(), 2.5f);
  ASSERT_EQ(openedMusic.size(), 1u);
  // Searches for the file name instead of comparing the whole path, because the layers in between
  // may pass on a different spelling of the path.
  EXPECT_NE(openedMusic[0].find("music.ogg"), std::string::npos) << openedMusic[0];
  EXPECT_EQ(d.totalTime, 60.0f);
  ASSERT_EQ(d.parts.size(), 1u);
  const Part& p = *d.parts[0];
  EXPECT_STREQ(p.name, "intro");
  EXPECT_EQ(p.pos, 16777216.0f);
  EXPECT_EQ(p.start, 3.0f);
  EXPECT_EQ(p.length, 10.0f);
  EXPECT_EQ(p.track, -3);
  EXPECT_EQ(p.speed, 0.5f);
  ASSERT_EQ(p.calls.size(), 2u);
  const FunctionCall& fade = *p.calls[0];
  EXPECT_STREQ(fade.name, "fade");
  EXPECT_EQ(fade.scene, scene);
  EXPECT_EQ(fade.function, &other);
  ASSERT_EQ(fade.parameters.size(), 2u);
  const Parameter& alpha = *fade.parameters[0];
  EXPECT_STREQ(alpha.name, "alpha");
  EXPECT_EQ(alpha.type, kParameterLinear);
  EXPECT_EQ(alpha.constValue, 0.25f);
  EXPECT_EQ(alpha.sinPeriod, 1.0f);
  EXPECT_EQ(alpha.sinAmplitude, 2.0f);
  EXPECT_EQ(alpha.sinOffset, 0.5f);
  EXPECT_EQ(alpha.sinPhase, 90.0f);
  EXPECT_EQ(alpha.dotCount, 2);
  EXPECT_EQ(alpha.dotsX, (std::vector<float>{0.0f, 1.0f}));
  EXPECT_EQ(alpha.dotsY, (std::vector<float>{0.0f, 0.1f}));
  EXPECT_EQ(alpha.min, -1.0f);
  EXPECT_EQ(alpha.max, 1.0f);
  EXPECT_STREQ(fade.parameters[1]->string, "data\\logo");
  EXPECT_EQ(p.calls[1]->function, &nothing);
  // A call without parameters leaves no trace in the log, which is why the log below has two
  // parameter blocks for two calls.
  EXPECT_TRUE(p.calls[1]->parameters.empty());

  // Stored fields log the float they became, ignored ones (left time, ticks) the exact double.
  EXPECT_EQ(readFile("Demo.log"),
            "start reading test.kvp\n"
            "executable file name demo.exe\n"
            "start time 2.500000\n"
            "functions file name functions.txt\n"
            "left time 16777217.000000\n"
            "total time 60.000000\n"
            "zoom factor 0.750000\n"
            "sound file name data\\music.ogg\n"
            "opening sound file data\\music.ogg from physical file\n"  // set up at once
            "ignored fields successfully read\n"
            "reading 2 ticks\n"
            "   1.250000\n"
            "   16777217.000000\n"
            "ticks successfully read\n"
            "reading 1 parts\n"
            "  Part 1\n  =======\n"
            "    name intro\n"
            "    pos 16777216.000000\n"
            "    start 3.000000\n"
            "    length 10.000000\n"
            "    track -3\n"
            "    speed 0.500000\n"
            "      parameter\n"
            "        name alpha\n"
            "        type 1\n"
            "        const 0.250000\n"
            "        sin period 1.000000\n"
            "        sin amplitude 2.000000\n"
            "        sin offset 0.500000\n"
            "        sin phase 90.000000\n"
            "        2 dots\n"
            "          0.000000 0.000000\n"
            "          1.000000 0.100000\n"
            "        min -1.000000\n"
            "        max 1.000000\n"
            "        string \n"
            "      parameter\n"
            "        name label\n"
            "        type 4\n"
            "        const 0.000000\n"
            "        sin period 0.000000\n"
            "        sin amplitude 0.000000\n"
            "        sin offset 0.000000\n"
            "        sin phase 0.000000\n"
            "        0 dots\n"
            "        min 0.000000\n"
            "        max 0.000000\n"
            "        string data\\logo\n"
            "project file successfully parsed\n");
}

TEST_F(ProjectFileTest, CarriageReturnsAreSkippedAndShortSoundNamesSetUpNoSound) {
  setShowStats(true);
  ProjectBytes f;
  // The version "0.17\r" passes the version check, so carriage returns are dropped before the
  // comparison. The one-letter sound name "x" is too short to count as a file, so nothing is
  // opened.
  f.header(1, 0.0, 60.0, "x", "0.17\r").part("in\rtro\r", 0.0, 5.0);
  load(f);
  EXPECT_STREQ(d.parts[0]->name, "intro");
  EXPECT_TRUE(openedMusic.empty());
  const std::string log = readFile("Demo.log");
  EXPECT_NE(log.find("no sound file defined\n"), std::string::npos);
  EXPECT_NE(log.find("reading 0 ticks\nticks successfully read\n"), std::string::npos);
}

TEST_F(ProjectFileTest, StringsOf126CharactersAreReadWhole) {
  const std::string name = repeat('n', 126);
  const std::string function = repeat('f', 126);
  scene->registerFunction(nothing, function.c_str());  // kept as its first 31 characters
  ProjectBytes f;
  f.header(1, 0.0, 60.0, repeat('s', 126)).part(name, 0.0, 5.0, 4, 1);
  // The last string has 36 bytes in the file, but the five carriage returns do not count towards
  // its limit of 31, so it just fits.
  f.call("SceneA", "animate", 1).parameter(repeat('p', 126), 0, 0.5, {}, 0.0, 1.0,
                                           repeat('v', 31) + repeat('\r', 5));
  load(f);
  EXPECT_EQ(std::string(d.parts[0]->name), name);
  // The track comes after the 126-character name in the file, so a correct value shows that
  // reading went on at the right byte. The check of max further down does the same for the
  // parameter's name.
  EXPECT_EQ(d.parts[0]->track, 4);
  EXPECT_EQ(std::string(d.parts[0]->calls[0]->parameters[0]->name), repeat('p', 126));
  EXPECT_EQ(std::string(d.parts[0]->calls[0]->parameters[0]->string), repeat('v', 31));
  EXPECT_EQ(d.parts[0]->calls[0]->parameters[0]->max, 1.0f);
}

TEST_F(ProjectFileTest, ReadingIsTheSplashStepLoadingProject) {
  // The step counter is shared by the process, so it starts from zero here. Thirteen steps are
  // taken by hand and the load has to add exactly one, which makes 14 of 15.
  progressReset();
  setProgressTotal(15);
  for (int i = 0; i < 13; ++i) progress("Loading scene %d", i);
  load(ProjectBytes().header(0));
  EXPECT_EQ(progressStep(), 14);
  EXPECT_EQ(progressBarPosition(), 86);
  EXPECT_STREQ(progressText(), "Loading project");
}

TEST_F(ProjectFileTest, PartCountsFromNoneTo999) {
  load(ProjectBytes().header(0));
  EXPECT_TRUE(d.parts.empty());
  ProjectBytes f;
  f.header(999);
  // Part i begins at i * 0.1 and lasts 0.05, so no two parts overlap. With longer parts the file
  // could be refused for having too many active at once instead of testing the count.
  for (int i = 0; i < 999; ++i) f.part("p" + std::to_string(i), i * 0.1, 0.05);
  load(f);
  ASSERT_EQ(d.parts.size(), 999u);
  EXPECT_STREQ(d.parts[998]->name, "p998");
}

TEST_F(ProjectFileTest, EveryFaultOfTheFileIsFatal) {
  // One character more than the 126 that a name may have.
  const std::string longText = repeat('x', 127);
  // Builds a complete file whose single call has one parameter, so that a case varies just the
  // type, the dots or the string. The lambda returns a copy of the finished bytes, which therefore
  // outlive the local f.
  auto withParameter = [](int type, std::initializer_list<double> dots, const std::string& s) {
    ProjectBytes f;
    f.header(1).part("intro", 0.0, 5.0, 0, 1).call("SceneA", "animate", 1);
    return f.parameter("p", type, 0.0, dots, 0.0, 1.0, s);
  };
  // Most of these files are correct up to the fault they test, and some simply end there. The
  // number in "(0 read)" counts whole values, not bytes: a double with two bytes present still
  // reports 0. A part count of 1000 is refused before any part is read, as that file contains
  // none.
  const struct {
    ProjectBytes file;
    std::string message;
  } cases[] = {
      {ProjectBytes().header(0, 0.0, 60.0, "", "0.16"), "Wrong file version. Must be 0.17\n"},
      {ProjectBytes().header(0, 0.0, 60.0, "", "0.17 "), "Wrong file version. Must be 0.17\n"},
      {ProjectBytes(), "char != 1 byte (0 read)\n"},
      {ProjectBytes().str("0.17").str("demo.exe").u8(1).u8(2), "double != 8 bytes (0 read)\n"},
      {ProjectBytes().str("0.17").str("e").f64(0).str("f").f64(0).f64(9).f64(0).str("").u8(0),
       "int != 4 bytes (0 read)\n"},
      {ProjectBytes().header(1).str("intro").i32(0).f64(0).f64(0).f64(1),
       "byte != 1 byte (0 read)\n"},
      {ProjectBytes().header(1).str("intro").i32(0).f64(0).f64(0).f64(1).u8(0).u8(2),
       "unknown boolean values\n"},
      {ProjectBytes().header(1).part("intro", 0.0, 5.0, 0, 0, 0.0, 1.0, 2),
       "unknown boolean values\n"},
      {ProjectBytes().header(1000), "pCount exceeds maximum of 1000 in PartDispatcher!"},
      {ProjectBytes().header(1).part("intro", 0.0, 5.0, 0, 0, 0.0, 1.0, 0), "inactive part found"},
      {ProjectBytes().header(1).part("intro", 0.0, 5.0, 0, 1).call("SceneNone", "animate", 0),
       "Scene SceneNone not found"},
      {ProjectBytes().header(1).part("intro", 0.0, 5.0, 0, 1).call("SceneA", "Animate", 0),
       "function Animate not found"},
      // The function is bound before its parameter count is read.
      {ProjectBytes().header(1).part("intro", 0.0, 5.0, 0, 1).str("SceneA").str("Animate"),
       "function Animate not found"},
      {ProjectBytes().header(1).part("intro", 0.0, 5.0, 0, 1).call("SceneA", "Animate", 10),
       "function Animate not found"},
      {withParameter(5, {}, ""), "unknown parameter type at animate.p"},
      {withParameter(-1, {}, ""), "unknown parameter type at animate.p"},
      // Faults the format allows and the player refuses, naming the part and the field.
      {ProjectBytes().header(1).part(longText, 0.0, 5.0),
       "part 1: field name has more than 126 characters"},
      {ProjectBytes().header(0, 0.0, 60.0, longText),
       "header: field sound file name has more than 126 characters"},
      {withParameter(4, {}, repeat('s', 32)),
       "part 1 \"intro\", call 1 (SceneA.animate), parameter 1 \"p\": field string has 32 "
       "characters (at most 31)"},
      {withParameter(1, {}, ""),
       "part 1 \"intro\", call 1 (SceneA.animate), parameter 1 \"p\": linear curve without dots"},
      {ProjectBytes().header(-1), "header: field part count is negative (-1)"},
      {ProjectBytes().str("0.17").str("e").f64(0).str("f").f64(0).f64(9).f64(0).str("").i32(-2),
       "header: field tick count is negative (-2)"},
      {ProjectBytes().header(1).part("intro", 0.0, 5.0, 0, 1).call("SceneA", "animate", 10),
       "part 1 \"intro\", call 1 (SceneA.animate): 10 parameters (a function receives at most 9)"},
  };
  // The cases share one dispatcher, which works because each load happens in a child process of
  // its own.
  for (const auto& c : cases) expectFatal(c.file, c.message);

  EXPECT_EXIT(d.loadProject("missing.kvp"), ::testing::ExitedWithCode(255),
              "Project file missing\\.kvp not found!");
}

// F5 with the developer keys: the same scenes, new parts bound to them; clock and music stay.
TEST_F(ProjectFileTest, ReadingAgainBindsNewPartsToTheSameScenesAndLeavesClockAndMusic) {
  writeFile("music.ogg", "the scripted library opens anything");
  writeFile("other.ogg", "the scripted library opens anything");
  load(ProjectBytes()
           .tickedHeader(1, 2.0, 60.0, "music.ogg", {0.5, 1.0})
           .part("intro", 0.0, 5.0, 0, 1)
           .call("SceneA", "animate", 0));
  EXPECT_EQ(d.ticks, (std::vector<double>{0.5, 1.0}));
  EXPECT_EQ(openedMusic.size(), 1u);
  // The only part ended at 5, so this frame moves the cursor to 1. Without it, the check for
  // cursor 0 after reloading would prove nothing.
  d.runParts(10.0f);
  EXPECT_EQ(d.cursor, 1);

  // Start time, total time, ticks and sound name all differ from the first file, so each check
  // below can tell a value that was replaced from one that was kept.
  writeFile("test.kvp", ProjectBytes()
                            .tickedHeader(2, 7.0, 90.0, "other.ogg", {1.0, 2.0, 3.0})
                            .part("one", 0.0, 5.0, 0, 1)
                            .call("SceneA", "fade", 0)
                            .part("two", 5.0, 5.0, 0, 1)
                            .call("SceneA", "animate", 0)
                            .bytes);
  d.reloadProject("test.kvp");
  EXPECT_EQ(d.sceneCount, 1);
  EXPECT_EQ(d.scenes[0], scene);
  ASSERT_EQ(d.parts.size(), 2u);
  EXPECT_STREQ(d.parts[0]->name, "one");
  EXPECT_EQ(d.parts[0]->calls[0]->scene, scene);
  EXPECT_EQ(d.parts[0]->calls[0]->function, other);
  EXPECT_EQ(d.parts[1]->calls[0]->function, nothing);
  EXPECT_EQ(d.cursor, 0);
  // The dispatcher takes the new start time of 7, while the clock stays at the offset of 2 from
  // the first load.
  EXPECT_FLOAT_EQ(d.startTime, 7.0f);
  EXPECT_FLOAT_EQ(d.totalTime, 90.0f);
  EXPECT_EQ(d.ticks, (std::vector<double>{1.0, 2.0, 3.0}));
  EXPECT_FLOAT_EQ(clockStartOffset(), 2.0f) << "the running clock keeps its offset";
  EXPECT_EQ(openedMusic, (std::vector<std::string>{"music.ogg"})) << "the music stays";

  // An unknown scene is as fatal when reloading as it is on the first load. The child process
  // takes the failure, so the dispatcher here keeps its two parts.
  writeFile("test.kvp", ProjectBytes()
                            .header(1)
                            .part("one", 0.0, 5.0, 0, 1)
                            .call("SceneNone", "fade", 0)
                            .bytes);
  EXPECT_EXIT(d.reloadProject("test.kvp"), ::testing::ExitedWithCode(255),
              "Scene SceneNone not found");
  std::filesystem::remove("test.kvp");
  EXPECT_EXIT(d.reloadProject("test.kvp"), ::testing::ExitedWithCode(255),
              "Project file test\\.kvp not found!");
}

// A scene function reads its leading values without looking: a call that gives fewer than
// its function reads would hand it null pointers.
TEST_F(ProjectFileTest, ACallGivingFewerParametersThanItsFunctionReadsIsRefused) {
  auto* helper = new Scene;
  helper->setName("SceneHelper");
  // The third argument is the number of values the function reads. A call must give at least that
  // many; SceneA's functions are registered without one.
  helper->registerFunction(nothing, "fadeScreen", 4);  // as the scene declares it
  d.addScene(helper);
  // count sets both the number the call announces and the number of parameters written, so the
  // file itself is well formed and just the comparison with the function can fail.
  auto withFade = [](int count) {
    ProjectBytes f;
    f.header(1).part("intro", 0.0, 5.0, 0, 1).call("SceneHelper", "fadeScreen", count);
    for (int i = 0; i < count; ++i) f.parameter("p" + std::to_string(i), 0, 0.0);
    return f;
  };
  expectFatal(withFade(3), "part 1 \"intro\", call 1 (SceneHelper.fadeScreen): 3 parameters "
                           "(the function reads 4)");
  // Exactly the declared number is enough.
  load(withFade(4));
  EXPECT_EQ(d.parts[0]->calls[0]->parameters.size(), 4u);
  load(ProjectBytes().header(1).part("intro", 0.0, 5.0, 0, 1).call("SceneA", "animate", 0));
  EXPECT_TRUE(d.parts[0]->calls[0]->parameters.empty());  // a function without a count
}

TEST_F(ProjectFileTest, MoreThanSixteenPartsActiveAtOnceAreRefused) {
  ProjectBytes ok;
  ok.header(16);
  // Part i lasts from i to i + 20, so from 15 until 20 the sixteen are active together, the most
  // that is allowed.
  for (int i = 0; i < 16; ++i) ok.part("p" + std::to_string(i), i, 20.0);
  load(ok);
  EXPECT_EQ(d.parts.size(), 16u);
  ProjectBytes busy;
  busy.header(17);
  // The seventeenth begins at 16 while the first still runs until 20. The message counts parts
  // from 1, so index 16 is reported as part 17.
  for (int i = 0; i < 17; ++i) busy.part("p" + std::to_string(i), i, 20.0);
  expectFatal(busy, "part 17 \"p16\": more than 16 parts active at once");
}

TEST_F(ProjectFileTest, AnArchiveEntryIsReadUpToItsEndAndNeverBeyond) {
  ProjectBytes f;
  f.header(1, 0.0, 30.0).part("packed", 1.0, 2.0, 5);
  // A copy, so that f stays whole and both versions can go into the same archive.
  ProjectBytes truncated = f;
  truncated.bytes.resize(truncated.bytes.size() - 9);  // ends inside the speed
  // The entry after the project holds bytes that would complete it.
  writeFile("zun.pak", buildArchive({{"test.kvp", f.bytes}, {"short.kvp", truncated.bytes},
                                     {"next", std::string(64, '\x01')}}));
  pakInit("zun.pak");
  // Calls loadProject directly, because load would first write test.kvp to the scratch folder.
  // Here the project exists only as an entry of the archive.
  d.loadProject("test.kvp");
  ASSERT_EQ(d.parts.size(), 1u);
  EXPECT_STREQ(d.parts[0]->name, "packed");
  EXPECT_EQ(d.parts[0]->track, 5);
  EXPECT_EQ(d.totalTime, 30.0f);
  EXPECT_EXIT(d.loadProject("short.kvp"), ::testing::ExitedWithCode(255),
              "double != 8 bytes \\(0 read\\)");
  // The open archive is not part of the dispatcher, so it has to be closed here or later tests
  // would still find it open.
  pakExit();
}
