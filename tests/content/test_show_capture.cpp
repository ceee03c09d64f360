// The bundled show captured: exact frame counts at whole and fractional rates, the music cut to
// the frames to the sample, the same bytes on every run, and each frame showing what the player
// shows at that frame's time, read back from the stats lines the frame carries.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/content/show_tree.h"
#include "tests/support/png_reader.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string kZun = (fs::path(ZUN_BINARY_DIR) / "zun").string();

// At 480 x 240 a text cell of the 60 x 30 grid is 8 x 8 pixels, one per texel of the font.
constexpr int kCellWidth = 480, kCellHeight = 240;

struct Wav {
  int sampleRate = 0, channels = 0;
  std::vector<short> samples;
};

Wav readWav(const fs::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  Wav wav;
  if (!file) return wav;
  wav.sampleRate = info.samplerate;
  wav.channels = info.channels;
  wav.samples.resize(static_cast<std::size_t>(info.frames) * info.channels);
  wav.samples.resize(
      static_cast<std::size_t>(sf_readf_short(file, wav.samples.data(), info.frames)) *
      info.channels);
  sf_close(file);
  return wav;
}

// The glyphs of data\font.raw: 96 of 8 x 8, rows of 8 RGB pixels, lit where red is 255.
struct Font {
  bool lit[96][8][8] = {};
};

Font readFont() {
  const std::string bytes = readFile(kShowDir / "data" / "font.raw");
  Font font;
  for (int g = 0; g < 96; ++g)
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        font.lit[g][y][x] =
            static_cast<std::uint8_t>(bytes.at(6144 + ((g * 8 + y) * 8 + x) * 3)) == 255;
  return font;
}

// The text in a row of 8 x 8 cells: for each cell the glyph with the most lit pixels that are all
// the font's pure red in the picture ("?" where the picture is red all over).
std::string readTextRow(const PngPicture& picture, const Font& font, int row, int columns) {
  std::string text;
  for (int column = 0; column < columns; ++column) {
    auto red = [&](int x, int y) {
      const std::uint8_t* p = picture.at(column * 8 + x, row * 8 + y);
      return p[0] == 255 && p[1] == 0 && p[2] == 0;
    };
    int best = 0, bestLit = 0, allRed = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) allRed += red(x, y);
    for (int g = 1; g < 96; ++g) {
      int lit = 0;
      bool fits = true;
      for (int y = 0; y < 8 && fits; ++y)
        for (int x = 0; x < 8 && fits; ++x)
          if (font.lit[g][y][x]) fits = red(x, y), ++lit;
      if (fits && lit > bestLit) best = g, bestLit = lit;
    }
    text += allRed == 64 ? '?' : static_cast<char>(best + 32);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string formatted(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

int frameFiles(const fs::path& folder) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    count += entry.path().extension() == ".png";
  return count;
}

class ShowCaptureTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    fs::copy_file(kPlayDir / "zun.pak", dir / "zun.pak");
    const nlohmann::json show = nlohmann::json::parse(readFile(kShowDir / "show.json"));
    totalTime = show.at("totalTime").get<double>();
  }

  // zun on the bundled show; its exit status, with stderr kept in `errors`.
  int capture(const std::string& options) {
    const int status =
        std::system((kZun + " --batch " + options + " >stdout.txt 2>stderr.txt").c_str());
    errors = readFile("stderr.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The music as the player decodes it from the start, every sample.
  static const Wav& music() {
    static const Wav whole = readWav(kShowDir / "data" / "zun.ogg");
    return whole;
  }

  // zun capturing the whole show small into "out", with more options; once audio.wav holds ten
  // frames, a SIGINT as Ctrl-C sends it. The exit status, -1 when a signal ended it.
  int interruptedCapture(std::vector<const char*> options) {
    std::vector<const char*> argv = {"zun", "--batch", "--mode", "160x90:32", "--capture", "out"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      std::freopen("stdout.txt", "w", stdout);
      execv(kZun.c_str(), const_cast<char* const*>(argv.data()));
      _exit(127);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const std::uintmax_t tenFrames = 44 + 10 * 735 * 4;
    auto written = [] {
      std::error_code missing;
      const std::uintmax_t size = fs::file_size("out/audio.wav", missing);
      return missing ? 0 : size;
    };
    while (written() < tenFrames && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    kill(pid, SIGINT);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  double totalTime = 0.0;
  std::string errors;
};

}  // namespace

// The last two seconds: the capture ends before the frame that reaches the total time.
TEST_F(ShowCaptureTest, TwoSecondsHaveTheirFramesTheirSoundAndThePlayersTimes) {
  const Font font = readFont();
  const float start = static_cast<float>(totalTime - 2.0);
  const struct {
    const char* rate;
    std::int64_t frames, seconds;
    int frameCount;
    std::size_t sampleCount;  // 44100 x frameCount / rate, rounded
    const char* fpsLine;
  } cases[] = {{"30", 30, 1, 60, 88200, "fps: 30.00"},
               {"24000/1001", 24000, 1001, 48, 88288, "fps: 23.98"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    const std::string options = std::string("--stats --fps ") + c.rate + " --start " +
                                formatted("%.3f", start) + " --size 480x240 --capture ";
    ASSERT_EQ(capture(options + "first"), 0) << errors;
    ASSERT_EQ(capture(options + "second"), 0) << errors;
    EXPECT_EQ(frameFiles("first"), c.frameCount);
    EXPECT_TRUE(fs::exists(formatted("first/frame_%06.0f.png", c.frameCount - 1)));

    const Wav wav = readWav("first/audio.wav");
    EXPECT_EQ(wav.sampleRate, 44100);
    ASSERT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.samples.size(), c.sampleCount * 2);
    const std::size_t from = static_cast<std::size_t>(std::llround(start * 44100.0)) * 2;
    ASSERT_GE(music().samples.size(), from + wav.samples.size());
    EXPECT_TRUE(std::equal(wav.samples.begin(), wav.samples.end(), music().samples.begin() + from))
        << "the music from the start time on";

    for (const auto& entry : fs::directory_iterator("first")) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(readFile(entry.path()) == readFile(fs::path("second") / name)) << name;
    }
    for (int k = 0; k < c.frameCount; ++k) {
      const PngPicture picture = readPng(formatted("first/frame_%06.0f.png", k));
      ASSERT_EQ(picture.width, kCellWidth);
      ASSERT_EQ(picture.height, kCellHeight);
      const float t = static_cast<float>(start + static_cast<double>(k * c.seconds) / c.frames);
      EXPECT_EQ(readTextRow(picture, font, 0, 12), c.fpsLine) << "frame " << k;
      EXPECT_EQ(readTextRow(picture, font, 2, 14), formatted("time: %.2f", t)) << "frame " << k;
    }
    fs::remove_all("first");
    fs::remove_all("second");
  }
}

// Without framebuffer objects (hidden from Mesa here) a capture reads the window and gets the
// same pictures; a --size then has nothing to draw into and says so.
TEST_F(ShowCaptureTest, WithoutFramebufferObjectsTheWindowIsReadAndSizeIsAnError) {
  // Both runs on the same OpenGL version and extensions but the framebuffer objects: under an
  // override Mesa leaves out the separate specular colour, which lights textured scenes
  // otherwise, so it is left out of both.
  const std::string sameDriver =
      "MESA_GL_VERSION_OVERRIDE=2.1 MESA_EXTENSION_OVERRIDE='-GL_EXT_separate_specular_color";
  const std::string noFramebuffers =
      sameDriver + " -GL_EXT_framebuffer_object -GL_ARB_framebuffer_object' ";
  const std::string options = " --stats --start 6 --frames 3 --mode 320x200:32 --capture ";
  ASSERT_EQ(std::system((sameDriver + "' " + kZun + " --batch" + options +
                         "offscreen >/dev/null 2>&1").c_str()),
            0);
  EXPECT_NE(readFile("Demo.log").find("capture: drawing offscreen at 320x200"), std::string::npos);
  const int status = std::system(
      (noFramebuffers + kZun + " --batch" + options + "window >/dev/null 2>&1").c_str());
  ASSERT_EQ(status, 0);
  EXPECT_NE(readFile("Demo.log").find("capture: No offscreen framebuffer"), std::string::npos);
  ASSERT_EQ(frameFiles("window"), 3);
  // Mesa keeps a window's rows the other way up, so an edge pixel here and there rounds
  // differently: by a few levels (the edges of the 3D scenes' textured faces), in at most 1% of
  // the channels.
  for (int k = 0; k < 3; ++k) {
    const std::string name = formatted("frame_%06.0f.png", k);
    const PngPicture offscreen = readPng(fs::path("offscreen") / name);
    const PngPicture window = readPng(fs::path("window") / name);
    ASSERT_EQ(window.width, 320);
    ASSERT_EQ(window.height, 200);
    ASSERT_EQ(window.rgb.size(), offscreen.rgb.size());
    std::size_t differing = 0;
    int most = 0;
    for (std::size_t i = 0; i < window.rgb.size(); ++i) {
      const int d = std::abs(window.rgb[i] - offscreen.rgb[i]);
      differing += d > 0;
      most = std::max(most, d);
    }
    EXPECT_LE(most, 16) << name;
    EXPECT_LE(differing, window.rgb.size() / 100) << name;
  }
  EXPECT_TRUE(readFile("offscreen/audio.wav") == readFile("window/audio.wav"));
  const int sized = std::system((noFramebuffers + kZun +
                                 " --batch --size 640x360 --frames 1 "
                                 "--capture sized >/dev/null 2>errors.txt")
                                    .c_str());
  EXPECT_EQ(WEXITSTATUS(sized), 255);
  EXPECT_NE(readFile("errors.txt").find("Error: No offscreen framebuffer"), std::string::npos)
      << readFile("errors.txt");
}

// Ctrl-C mid-capture: the frame being drawn is still written, and audio.wav ends with it.
TEST_F(ShowCaptureTest, CtrlCEndsACaptureWithWholeFramesAndTheirSound) {
  ASSERT_EQ(interruptedCapture({}), 0);
  const int frames = frameFiles("out");
  EXPECT_GE(frames, 10);
  EXPECT_LT(frames, static_cast<int>(totalTime * 60)) << "it ended early";
  EXPECT_EQ(readPng(formatted("out/frame_%06.0f.png", frames - 1)).width, 160);
  EXPECT_EQ(readWav("out/audio.wav").samples.size(), static_cast<std::size_t>(frames) * 735 * 2);
  EXPECT_NE(readFile("stdout.txt").find(formatted("captured %.0f frames", frames)),
            std::string::npos)
      << readFile("stdout.txt");
}

namespace {

// ffprobe's view of a video: "codec_name=h264|codec_type=video|..." lines, one per stream, and
// the container's duration.
std::string probe(const std::string& video) {
  const std::string command =
      "ffprobe -v error -count_frames -show_entries "
      "stream=codec_type,codec_name,r_frame_rate,nb_read_frames:"
      "format=duration -of compact=p=0 'file:" +
      video + "'";
  std::string text;
  if (std::FILE* out = popen(command.c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, out)) text += line;
    pclose(out);
  }
  return text;
}

double probedDuration(const std::string& probed) {
  const std::size_t at = probed.find("duration=");
  return at == std::string::npos ? -1.0 : std::atof(probed.c_str() + at + 9);
}

}  // namespace

// The video's name starts like an option and names a protocol: it must still be a plain file.
TEST_F(ShowCaptureTest, AVideoHasItsFramesItsRateAndItsSound) {
  const struct {
    const char* file;
    const char* rate;
    int frames;
    double seconds;
    const char* video;
    const char* audio;
  } cases[] = {{"-pipe:1.mp4", "30", 30, 1.0,
                "codec_name=h264|codec_type=video|r_frame_rate=30/1|nb_read_frames=30",
                "codec_name=aac|codec_type=audio"},
               {"show.webm", "24000/1001", 24, 1.001,
                "codec_name=vp9|codec_type=video|r_frame_rate=24000/1001|nb_read_frames=24",
                "codec_name=opus|codec_type=audio"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(capture(std::string("--start 20 --size 320x180 --capture out --fps ") + c.rate +
                      " --frames " + std::to_string(c.frames) + " --video ./" + c.file),
              0)
        << errors;
    const std::string probed = probe(c.file);
    EXPECT_NE(probed.find(c.video), std::string::npos) << probed;
    EXPECT_NE(probed.find(c.audio), std::string::npos) << probed;
    EXPECT_NEAR(probedDuration(probed), c.seconds, 0.025) << probed;
    EXPECT_EQ(frameFiles("out"), 0) << "no PNG files for a video";
    EXPECT_FALSE(fs::exists("out/video.nut")) << "the work file is gone";
    EXPECT_EQ(readWav("out/audio.wav").samples.size(),
              static_cast<std::size_t>(std::llround(c.seconds * 44100)) * 2);
  }
}

// Ctrl-C reaches the player only; it closes the pipe, and ffmpeg finishes a video of the frames
// written so far, with their sound.
TEST_F(ShowCaptureTest, CtrlCEndsAVideoThatHoldsTheFramesAndTheSoundSoFar) {
  ASSERT_EQ(interruptedCapture({"--video", "show.mp4"}), 0);
  const std::string probed = probe("show.mp4");
  const std::size_t at = probed.find("nb_read_frames=");
  ASSERT_NE(at, std::string::npos) << probed;
  const int frames = std::atoi(probed.c_str() + at + 15);
  EXPECT_GE(frames, 10);
  EXPECT_LT(frames, static_cast<int>(totalTime * 60));
  EXPECT_NE(probed.find("codec_name=aac|codec_type=audio"), std::string::npos) << probed;
  EXPECT_NEAR(probedDuration(probed), frames / 60.0, 0.025) << probed;
  EXPECT_EQ(readWav("out/audio.wav").samples.size(), static_cast<std::size_t>(frames) * 735 * 2);
}

TEST_F(ShowCaptureTest, AVideoThatCannotBeMadeSaysWhyBeforeTheShowLoads) {
  const struct {
    const char* environment;
    const char* options;
    const char* error;
  } cases[] = {{"PATH=/nonexistent ", "--size 320x180",
                "Error: Cannot make a video: the program ffmpeg is not installed (Debian package "
                "\"ffmpeg\": apt-get install ffmpeg)"},
               {"", "--size 321x180", "Error: A video needs an even width and height, not 321x180"},
               {"", "--size 320x180 --video no/such/folder/show.mkv",
                "Error: Cannot write the video no/such/folder/show.mkv"}};
  for (const auto& c : cases) {
    const int status = std::system((std::string(c.environment) + kZun +
                                    " --batch --frames 2 --capture out --video show.mkv " +
                                    c.options + " >/dev/null 2>errors.txt")
                                       .c_str());
    EXPECT_EQ(WEXITSTATUS(status), 255) << c.options;
    EXPECT_NE(readFile("errors.txt").find(c.error), std::string::npos) << readFile("errors.txt");
    EXPECT_FALSE(fs::exists("show.mkv"));
  }
}
