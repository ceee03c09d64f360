/*
 * Command lines go through parseOptions, and the resulting Options are checked field by field.
 * Good lines must give the right action and values, and applyOptions must then carry the given
 * presets into a SetupChoices while leaving the rest at its defaults. Bad lines must give
 * usageError together with a message. The capture tests add the rules between options: some are
 * valid only next to --capture, and one is refused there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/options.h"

namespace {

// Puts the program name in front, as argv[0]. The array has no closing null as main's argv has, so
// the parser must go by the count: for {"--mode"} the count is 2 and the missing value has to be
// noticed from that.
Options parse(std::vector<const char*> args) {
  args.insert(args.begin(), "zun");
  return parseOptions(static_cast<int>(args.size()), args.data());
}

}  // namespace

TEST(Options, NoOptionsRunsTheDialog) {
  const Options o = parse({});
  EXPECT_EQ(o.action, OptionAction::run);
  EXPECT_FALSE(o.skipDialog);
  // Without --frames the field holds -1, which cannot be mistaken for a real count.
  EXPECT_EQ(o.frames, -1);
}

TEST(Options, PresetsSkipTheDialogAndReachTheChoices) {
  const Options o = parse({"--mode", "800x600:16", "--windowed", "--no-sound", "--stats",
                           "--strip-cache", "--batch", "--frames", "10", "--data", "show"});
  ASSERT_EQ(o.action, OptionAction::run);
  EXPECT_TRUE(o.skipDialog);
  EXPECT_TRUE(o.batch);
  EXPECT_EQ(o.frames, 10);
  EXPECT_EQ(o.dataDir, "show");
  SetupChoices choices;
  // Parsing alone changes no choices; the presets arrive only through this second step.
  applyOptions(o, choices);
  EXPECT_EQ(choices.mode.width, 800);
  EXPECT_EQ(choices.mode.height, 600);
  EXPECT_EQ(choices.mode.bitsPerPixel, 16);
  EXPECT_FALSE(choices.fullScreen);
  EXPECT_TRUE(choices.noSound);
  EXPECT_TRUE(choices.showStats);
  EXPECT_TRUE(choices.useStripCache);
}

TEST(Options, NoDialogKeepsTheDialogDefaults) {
  const Options o = parse({"--no-dialog"});
  EXPECT_TRUE(o.skipDialog);
  SetupChoices choices;
  // --no-dialog presets nothing, so what is checked here are the defaults of SetupChoices itself,
  // unchanged by applyOptions.
  applyOptions(o, choices);
  EXPECT_TRUE(choices.fullScreen);
  EXPECT_FALSE(choices.noSound);
  EXPECT_FALSE(choices.showStats);
  EXPECT_EQ(choices.mode.width, 640);
  EXPECT_EQ(choices.mode.height, 480);
  EXPECT_EQ(choices.mode.bitsPerPixel, 32);
}

TEST(Options, DevKeysAndAStartTime) {
  EXPECT_FALSE(parse({"--no-dialog"}).dev);
  EXPECT_FALSE(parse({"--no-dialog"}).start);
  const Options o = parse({"--dev", "--start", "12.5"});
  EXPECT_TRUE(o.skipDialog);
  EXPECT_TRUE(o.dev);
  ASSERT_TRUE(o.start);
  EXPECT_EQ(*o.start, 12.5f);
  // An explicit 0 must still fill the optional; it is not the same as giving no start time, which
  // leaves it empty as checked above.
  EXPECT_EQ(*parse({"--start", "0"}).start, 0.0f);
  EXPECT_EQ(*parse({"--start", ".5"}).start, 0.5f);
}

TEST(Options, HelpAndVersionWinWherever) {
  EXPECT_EQ(parse({"--stats", "--help"}).action, OptionAction::help);
  EXPECT_EQ(parse({"--version"}).action, OptionAction::version);
}

TEST(Options, BadInputIsAUsageError) {
  // Several of these start times (nan, inf, 1e9, 0x10) are forms that strtof would accept, so the
  // parser has to be stricter than the C library. Others test leftover characters after a valid
  // beginning, as in 800x600:32x and 1s.
  const std::vector<std::vector<const char*>> cases = {
      {"--bogus"}, {"--mode"}, {"--mode", "800x600"}, {"--mode", "0x600:32"},
      {"--mode", "800x600:32x"}, {"--frames"}, {"--frames", "-3"}, {"--frames", "ten"},
      {"--data"}, {"--start"}, {"--start", "-1"}, {"--start", "1s"}, {"--start", "nan"},
      {"--start", "inf"}, {"--start", "1e9"}, {"--start", "0x10"}, {"--start", "1.2.3"},
      {"--start", ""}};
  for (const auto& args : cases) {
    const Options o = parse(args);
    EXPECT_EQ(o.action, OptionAction::usageError) << args[0];
    EXPECT_FALSE(o.error.empty());
  }
}

TEST(CaptureOptions, ACaptureTakesFolderRateSizeAndVideoAndDrawsInAWindow) {
  const Options o = parse({"--capture", "out", "--fps", "24000/1001", "--size", "1920x1080",
                           "--video", "Show.MP4", "--frames", "48"});
  ASSERT_EQ(o.action, OptionAction::run) << o.error;
  EXPECT_TRUE(o.skipDialog);
  EXPECT_EQ(o.capture.folder, "out");
  // The rate stays a fraction, 24000 frames in 1001 seconds, and is not rounded to 23.976.
  EXPECT_EQ(o.capture.rate.frames, 24000);
  EXPECT_EQ(o.capture.rate.seconds, 1001);
  EXPECT_EQ(o.capture.width, 1920);
  EXPECT_EQ(o.capture.height, 1080);
  EXPECT_EQ(o.capture.video, "Show.MP4");
  // The extension decides the container and its case does not matter: MP4 counts as mp4.
  EXPECT_EQ(o.capture.container, VideoContainer::mp4);
  EXPECT_EQ(o.frames, 48);
  // No --windowed was given, so --capture itself must have set the field. The check for a value
  // has to come before the dereference.
  ASSERT_TRUE(o.fullScreen.has_value());
  EXPECT_FALSE(*o.fullScreen);

  const Options plain = parse({"--capture", "out"});
  EXPECT_EQ(plain.capture.rate.frames, 60);
  EXPECT_EQ(plain.capture.rate.seconds, 1);
  // Width 0 means that no --size was given.
  EXPECT_EQ(plain.capture.width, 0);
  EXPECT_TRUE(plain.capture.video.empty());
  EXPECT_EQ(parse({}).capture.folder, "");
  EXPECT_EQ(videoContainerOf("a.mkv"), VideoContainer::mkv);
  EXPECT_EQ(videoContainerOf("a.WebM"), VideoContainer::webm);
  // A name that is nothing but an extension has no container.
  EXPECT_EQ(videoContainerOf(".mp4"), VideoContainer::none);
}

TEST(CaptureOptions, CaptureOptionsOutOfPlaceAreUsageErrors) {
  // The first ten have a missing or unusable value, among them a size with a colour depth and a
  // frame limit of 0. The next three are well formed but lack --capture, and the last combines
  // --capture with --dev.
  const std::vector<std::vector<const char*>> cases = {
      {"--capture"},
      {"--capture", ""},
      {"--capture", "out", "--fps"},
      {"--capture", "out", "--fps", "0"},
      {"--capture", "out", "--fps", "23.976fps"},
      {"--capture", "out", "--size", "1920"},
      {"--capture", "out", "--size", "1920x1080:32"},
      {"--capture", "out", "--video", "show.avi"},
      {"--capture", "out", "--video"},
      {"--capture", "out", "--frames", "0"},
      {"--fps", "30"},
      {"--size", "640x480"},
      {"--video", "show.mp4"},
      {"--capture", "out", "--dev"}};
  for (const auto& args : cases) {
    const Options o = parse(args);
    std::string line;
    for (const char* a : args) line += std::string(a) + " ";
    EXPECT_EQ(o.action, OptionAction::usageError) << line;
    EXPECT_FALSE(o.error.empty()) << line;
  }
  // The message has to name the option that is missing, not just the one that was typed.
  EXPECT_NE(parse({"--video", "show.mp4"}).error.find("--capture"), std::string::npos);
}
