// zuntool kvp, run as a program, against files built byte by byte and against the player.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "assets/sound.h"
#include "tests/support/project_bytes.h"
#include "tests/support/test_support.h"
#include "timeline/part_dispatcher.h"

namespace {

// The two streams stay apart because the dump on standard output is parsed as JSON and must not be
// mixed with messages.
struct ToolResult {
  int status;
  std::string out;
  std::string err;
};

// The tool runs in the current directory, where relative names in the arguments resolve. Each call
// overwrites tool.out and tool.err, so they are read back before returning.
ToolResult zuntool(const std::string& arguments) {
  const std::string command =
      std::string(ZUN_BINARY_DIR) + "/zuntool " + arguments + " >tool.out 2>tool.err";
  const int raw = std::system(command.c_str());
  // A tool that did not exit by itself, for instance one ended by a signal, gives -1, which
  // matches no expected status.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile("tool.out"), readFile("tool.err")};
}

// The body stays empty because the tests need only a function to register under the name that the
// file calls.
void animate(Scene*, float, void**) {}

// A file that uses every kind of field, with values a careless reader gets wrong: signed bytes,
// doubles a float cannot hold, carriage returns, a byte above 127, a NaN in an ignored field
// and bytes after the last part.
ProjectBytes handBuiltFile() {
  ProjectBytes f;
  f.str("0.17\r").str("demo.exe").f64(1.5).str("fn\r.txt").f64(-2.0).f64(60.0);
  // The NaN sits in the zoom factor. After the sound file come the tick count 1 with its tick 0.1,
  // then the part count 2.
  f.f64(std::nan("")).str("data\\music.ogg").i32(1).f64(0.1).i32(2);
  // 0x80 is the track: read as a signed byte it is -128, read as unsigned it would be 128. Two
  // flag bytes, the speed 2.0 and, on the next line, the number of calls follow it.
  f.str("Intro \xE9t\xE9").i32(-7).f64(0.0).f64(4.0).f64(30.0).u8(0x80).u8(1).u8(1).f64(2.0);
  f.u8(1).call("SceneA", "animate", 2);
  // 16777217 is 2^24 + 1, the first whole number a float cannot hold; as a float it becomes
  // 16777216. The four zeros after it are the sine fields, and the last byte is the dot count.
  f.str("viewer").u8(0).f64(16777217.0).f64(0.0).f64(0.0).f64(0.0).f64(0.0).u8(0);
  f.f64(-1e9).f64(1e9).str("");
  // Type 2 is a spline. The sine fields are filled although a spline has no use for them, so a
  // dump that dropped them would be caught. The 3 announces three dots.
  f.str("curve").u8(2).f64(0.0).f64(3.0).f64(1.0).f64(0.0).f64(-45.0).u8(3);
  // Six numbers form the dots (0, 0), (0.5, 1) and (1, 0); the next two are the range 0 to 1. The
  // string ends in a carriage return, which the dump has to keep.
  f.f64(0.0).f64(0.0).f64(0.5).f64(1.0).f64(1.0).f64(0.0).f64(0.0).f64(1.0).str("tex\r");
  // Track 127 is the other end of the signed byte.
  f.part("outro", 30.0, 30.0, 127);
  f.bytes += "\x01\x02";
  return f;
}

}  // namespace

using KvpToolTest = ScratchDirTest;

TEST_F(KvpToolTest, DumpAgreesWithThePlayerAndBuildGivesTheSameBytes) {
  // The same bytes are read twice, by the player's loader and by the tool, and the readings are
  // compared field by field. The dump is then built back into a file that has to match byte for
  // byte.
  const ProjectBytes file = handBuiltFile();
  writeFile("test.kvp", file.bytes);

  setNoSound(true);  // the file names music; the player's reading is what counts here
  PartDispatcher player;
  auto* scene = new Scene;
  // The scene and its function are registered before loading, so that the call in the file finds
  // something to bind to.
  scene->setName("SceneA");
  scene->registerFunction(animate, "animate");
  player.addScene(scene);
  player.loadProject("test.kvp");

  const ToolResult dump = zuntool("kvp dump test.kvp");
  ASSERT_EQ(dump.status, 0) << dump.err;
  const auto json = nlohmann::json::parse(dump.out);
  EXPECT_EQ(json["version"], "0.17\r");
  EXPECT_EQ(json["functionsFileName"], "fn\r.txt");
  // JSON has no NaN, so the dump writes such a value as the hexadecimal bits of the double.
  EXPECT_EQ(json["zoomFactor"], "0x7ff8000000000000");
  EXPECT_EQ(json["soundFileName"], "data\\music.ogg");
  EXPECT_EQ(json["ticks"], nlohmann::json::array({0.1}));
  EXPECT_EQ(json["trailingBytes"], "0102");
  // The player keeps floats and the dump keeps doubles, so the dumped number is narrowed before an
  // exact comparison.
  EXPECT_EQ(static_cast<float>(json["startTime"].get<double>()), player.startTime);
  EXPECT_EQ(static_cast<float>(json["totalTime"].get<double>()), player.totalTime);
  // The loop indexes both lists with one counter, so equal lengths are required first.
  ASSERT_EQ(json["parts"].size(), player.parts.size());
  for (std::size_t i = 0; i < player.parts.size(); ++i) {
    const Part& p = *player.parts[i];
    const auto& j = json["parts"][i];
    EXPECT_EQ(static_cast<float>(j["pos"].get<double>()), p.pos);
    EXPECT_EQ(static_cast<float>(j["start"].get<double>()), p.start);
    EXPECT_EQ(static_cast<float>(j["length"].get<double>()), p.length);
    EXPECT_EQ(static_cast<float>(j["speed"].get<double>()), p.speed);
    EXPECT_EQ(j["track"].get<int>(), p.track);
    EXPECT_EQ(j["calls"].size(), p.calls.size());
  }
  EXPECT_EQ(json["parts"][0]["name"], "Intro \u00e9t\u00e9");  // the stored byte 0xE9
  EXPECT_EQ(json["parts"][0]["ignoredInt"], -7);
  EXPECT_EQ(json["parts"][0]["track"], -128);
  const auto& parameters = json["parts"][0]["calls"][0]["parameters"];
  const Parameter& viewer = *player.parts[0]->calls[0]->parameters[0];
  const Parameter& curve = *player.parts[0]->calls[0]->parameters[1];
  // The dump keeps the stored double, while the player's float has rounded it to the neighbour.
  EXPECT_EQ(parameters[0]["const"].get<double>(), 16777217.0);
  EXPECT_EQ(viewer.constValue, 16777216.0f);
  EXPECT_EQ(parameters[1]["type"], "spline");
  EXPECT_EQ(curve.type, kParameterSpline);
  EXPECT_EQ(parameters[1]["sinPhase"].get<double>(), curve.sinPhase);
  ASSERT_EQ(parameters[1]["dots"].size(), 3u);
  for (int d = 0; d < 3; ++d) {
    // The exact comparison with the player's values works because 0, 0.5 and 1 have exact binary
    // forms.
    EXPECT_EQ(parameters[1]["dots"][d][0].get<double>(), curve.dotsX[d]);
    EXPECT_EQ(parameters[1]["dots"][d][1].get<double>(), curve.dotsY[d]);
  }
  EXPECT_EQ(parameters[1]["string"], "tex\r");
  // The player drops the carriage return that the dump keeps. A dump built from the player's
  // reading could therefore not give back the same file.
  EXPECT_STREQ(curve.string, "tex");

  writeFile("dump.json", dump.out);
  const ToolResult build = zuntool("kvp build dump.json again.kvp");
  ASSERT_EQ(build.status, 0) << build.err;
  EXPECT_EQ(readFile("again.kvp"), file.bytes);
  soundReset();
}

TEST_F(KvpToolTest, EveryDoubleAndEveryByteSurvivesTheRoundTrip) {
  // The values are given as bit patterns and the files compared as bytes, because == cannot do the
  // job: -0 equals 0, and a NaN does not equal itself.
  const std::uint64_t bits[] = {0x8000000000000000,  // -0
                                0x0000000000000001,  // the smallest subnormal
                                0x7fefffffffffffff,  // the largest double
                                0x7ff0000000000001,  // a signalling NaN with a payload
                                0xfff0000000000000,  // minus infinity
                                0x3fb999999999999a};  // 0.1
  ProjectBytes f;
  // The length 10 is passed explicitly, since a string made from the bare literal would end at the
  // embedded zero byte.
  f.str("0.17").str(std::string("nul\0inside", 10)).f64(0.0).str("\x7f\x80\xff").f64(0.0);
  // The 6 is the tick count and must match the number of bit patterns, which are written as the
  // ticks. The zero after them is the part count.
  f.f64(1.0).f64(0.0).str("").i32(6);
  for (std::uint64_t b : bits) f.f64(std::bit_cast<double>(b));
  f.i32(0);
  writeFile("test.kvp", f.bytes);
  const ToolResult dump = zuntool("kvp dump test.kvp");
  ASSERT_EQ(dump.status, 0) << dump.err;
  writeFile("dump.json", dump.out);
  ASSERT_EQ(zuntool("kvp build dump.json again.kvp").status, 0);
  EXPECT_EQ(readFile("again.kvp"), f.bytes);
}

TEST_F(KvpToolTest, BuildCompilesTheShortFormWithItsDefaults) {
  writeFile("show.json", R"({"totalTime": 10, "parts": [{"name": "p", "length": 2,
      "calls": [{"scene": "SceneA", "function": "animate",
                 "parameters": [{"name": "v", "type": "sine", "sinPeriod": 1}]}]}]})");
  const ToolResult build = zuntool("kvp build show.json test.kvp");
  ASSERT_EQ(build.status, 0) << build.err;
  ProjectBytes expected;
  expected.header(1, 0.0, 10.0).bytes.clear();
  // This is the header with its defaults spelled out: version 0.17, empty names, start time 0, the
  // given total time 10, no ticks and one part.
  expected.str("0.17").str("").f64(0.0).str("").f64(0.0).f64(10.0).f64(0.0).str("").i32(0).i32(1);
  // Of the part only the name and the length 2 were given. The three bytes are track 0, an ignored
  // flag 0 and active 1, followed by speed 1 and one call.
  expected.str("p").i32(0).f64(0.0).f64(0.0).f64(2.0).u8(0).u8(0).u8(1).f64(1.0).u8(1);
  // Type 3 is a sine. The constant defaults to 0, the period is the given 1, and the remaining
  // sine fields are 0.
  expected.call("SceneA", "animate", 1).str("v").u8(3).f64(0.0).f64(1.0).f64(0.0).f64(0.0);
  // After the phase and a dot count of 0 comes the default range, the largest finite float in both
  // directions, so a parameter without limits is not clamped.
  expected.f64(0.0).u8(0).f64(-3.4028234663852886e38).f64(3.4028234663852886e38).str("");
  EXPECT_EQ(readFile("test.kvp"), expected.bytes);
}

TEST_F(KvpToolTest, BuildRefusesWhatTheFileCannotHoldAndNamesThePlace) {
  // One character more than the 126 a part name may have.
  const std::string longName(127, 'n');
  // Each row pairs a source with the part of the message that locates the mistake. Several sit
  // just past a limit: track 128 after 127, ten parameters after nine. 18446744073709551615 is
  // 2^64 - 1, which would turn into -1 if it were squeezed into a signed integer unchecked.
  const struct { std::string json, error; } cases[] = {
      {"{\n  \"parts\": [\n    {\"name\": 1,}\n  ]\n}", "line 3, column 16"},
      {R"({"parts": [{"nmae": "x"}]})", "part 1: unknown field \"nmae\""},
      {R"({"parts": [{"name": ")" + longName + R"("}]})",
       "part 1: field name has more than 126 characters"},
      {R"({"totalTime": 9, "parts": [{"name": "a", "length": 1, "calls": [{"scene": "S",
         "function": "f", "parameters": [{"name": "t", "type": "string",
         "string": "0123456789012345678901234567890123"}]}]}]})",
       "part 1 \"a\", call 1 (S.f), parameter 1 \"t\": field string has 34 characters "
       "(at most 31)"},
      {R"({"parts": [{"name": "a\u20acb"}]})",
       "part 1 \"a\u20acb\", field \"name\": holds a character beyond U+00FF"},
      {R"({"soundFileName": "a\nb"})", "header, field \"soundFileName\": holds a line feed"},
      {R"({"parts": [{"name": "a", "track": 128}]})",
       "field \"track\": 128 is outside -128 to 127"},
      {R"({"parts": [{"name": "a", "ignoredInt": 18446744073709551615}]})",
       "field \"ignoredInt\": 18446744073709551615 is outside"},
      {R"({"parts": [{"name": "a", "active": false}]})", "inactive part found"},
      {R"({"parts": [{"name": "a", "calls": [{"parameters": [{"type": "cubic"}]}]}]})",
       "part 1 \"a\", call 1, parameter 1, field \"type\""},
      {R"({"parts": [{"name": "a", "calls": [{"scene": "S", "function": "f", "parameters":
         [{}, {}, {}, {}, {}, {}, {}, {}, {}, {}]}]}]})",
       "10 parameters (a function receives at most 9)"},
      {R"({"parts": [{"name": "a", "calls": [{"scene": "SceneHelper", "function":
         "fadeScreen", "parameters": [{}, {}, {}]}]}]})",
       "part 1 \"a\", call 1 (SceneHelper.fadeScreen): 3 parameters (the function reads 4)"},
      {R"({"version": "0.18"})", "Wrong file version. Must be 0.17"},
      {R"({"startTime": "soon"})", "header, field \"startTime\": expected a number"},
  };
  for (const auto& c : cases) {
    writeFile("bad.json", c.json);
    const ToolResult build = zuntool("kvp build bad.json out.kvp");
    EXPECT_EQ(build.status, 1) << c.json;
    EXPECT_NE(build.err.find(c.error), std::string::npos) << build.err;
    EXPECT_NE(build.err.find("bad.json"), std::string::npos) << build.err;
    // A refused source must leave no output file. Nothing in this test removes one, so a file left
    // by one row would also fail the rows after it.
    EXPECT_FALSE(std::filesystem::exists("out.kvp")) << c.json;
  }
}

TEST_F(KvpToolTest, DumpAndCheckRefuseABrokenFileNamingPartFieldAndByte) {
  ProjectBytes f;
  // The file stops right after the bad byte: 7 is neither 0 nor 1. Being the last byte written, it
  // sits at offset size - 1, which the message has to name.
  f.header(1).str("intro").i32(0).f64(0.0).f64(0.0).f64(1.0).u8(0).u8(7);
  writeFile("test.kvp", f.bytes);
  // Both commands have to give the same message, so neither may accept what the other refuses.
  for (const char* command : {"kvp dump test.kvp", "kvp check test.kvp"}) {
    const ToolResult r = zuntool(command);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("test.kvp: part 1 \"intro\", field ignored flag (byte " +
                         std::to_string(f.bytes.size() - 1) + "): unknown boolean values"),
              std::string::npos)
        << r.err;
  }
  // A missing argument is a usage error with status 2; a file that cannot be opened gives 1.
  EXPECT_EQ(zuntool("kvp dump").status, 2);
  EXPECT_EQ(zuntool("kvp dump missing.kvp").status, 1);
}

TEST_F(KvpToolTest, CheckListsEveryCallThePlayerCannotBind) {
  ProjectBytes f;
  // Equal start and total times are already a problem, because the start has to lie before the
  // end.
  f.header(2, 60.0, 60.0).part("intro", 0.0, 5.0, 0, 2).call("SceneNowhere", "animate", 0);
  // Type 2 is a spline and no dots follow. This call gives two lines, one for its scene and one
  // for the parameter, so an unknown scene does not end the look at its arguments.
  f.call("SceneOther", "fade", 1).parameter("curve", 2, 0.0);
  f.part("outro", 5.0, 5.0, 0, 1).call("SceneNowhere", "x", 0);
  writeFile("test.kvp", f.bytes);
  const ToolResult r = zuntool("kvp check test.kvp");
  EXPECT_EQ(r.status, 1);
  // The repeated scene is reported for each call that names it, in part 1 and again in part 2,
  // which brings the total to five.
  const std::string unregistered = ": scene SceneNowhere is not registered by the player\n";
  EXPECT_EQ(r.out,
            "test.kvp: header: start time 60.000000 is not before total time 60.000000\n"
            "test.kvp: part 1 \"intro\", call 1" + unregistered +
            "test.kvp: part 1 \"intro\", call 2: scene SceneOther is not registered by the player\n"
            "test.kvp: part 1 \"intro\", call 2, parameter 1 \"curve\": spline without dots\n"
            "test.kvp: part 2 \"outro\", call 1" + unregistered +
            "test.kvp: 5 problems\n");
  // A part without calls has nothing to bind, so the check succeeds and prints nothing.
  writeFile("empty.kvp", ProjectBytes().header(1).part("quiet", 0.0, 5.0).bytes);
  const ToolResult clean = zuntool("kvp check empty.kvp");
  EXPECT_EQ(clean.status, 0) << clean.out;
  EXPECT_EQ(clean.out, "");
}
