// Steady frames allocate nothing in our code. The bundled show, whatever it holds, is brought up
// in this process as the player brings it up and then played frame by frame on a test clock,
// with stats on (overlay and frame-time report) and without sound; the counting allocator of
// this program counts what our code allocates in each frame. A frame that takes a new texture
// slot (a picture shown for the first time) is no steady frame: it loads; so is the first frame
// of a part that calls a function that loads data (a preload, given its file's name).
//
// The frames follow each part from its beginning at 25 frames a second of show time for a few
// frames (where a part takes its first state, and where the flashes live), and the whole show at
// a slower rate, so every part runs in frames of both lengths to its end. The window is tiny:
// what a frame allocates does not depend on its size, and the driver's fill time is not ours.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "assets/demo_clock.h"
#include "assets/pak.h"
#include "assets/sound.h"
#include "base/progress.h"
#include "base/report.h"
#include "platform/timer.h"
#include "scenes/scene_catalog.h"
#include "shell/frame_loop.h"
#include "shell/frame_report.h"
#include "shell/startup.h"
#include "tests/shell/counting_allocator.h"
#include "tests/support/test_support.h"
#include "texture/texture.h"
#include "texture/picture.h"
#include "timeline/part_dispatcher.h"

namespace {

std::uint32_t testMilliseconds = 0;
std::uint32_t testClock() { return testMilliseconds; }

class SteadyFrameTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    std::filesystem::copy_file(std::filesystem::path(ZUN_BINARY_DIR) / "play" / "zun.pak",
                               dir / "zun.pak");
    textureManagerReset();
    frameLoopReset();
    frameReportReset();
    clockReset();
    soundReset();
    progressReset();
    setNoSound(true);
    setShowStats(true);
    testMilliseconds = 0;
    setTimeSource(testClock);
  }
  void TearDown() override {
    setTimeSource(nullptr);
    frameLoopReset();
    pakExit();
    ScratchDirTest::TearDown();
  }
};

bool loadsData(const FunctionCall& call) {
  const SceneTable* table = findSceneTable(sceneCatalog(), call.scene->name);
  if (!table) return false;
  for (const SceneFunctionEntry& entry : table->functions)
    if (entry.function == call.function) return entry.loadsData;
  return false;
}

// A part that begins after `before` and by `now` and calls a function that loads data.
bool loadingPartBegins(const PartDispatcher& parts, float before, float now) {
  for (const auto& part : parts.parts) {
    if (!(part->pos > before && part->pos <= now)) continue;
    for (const auto& call : part->calls)
      if (loadsData(*call)) return true;
  }
  return false;
}

constexpr std::uint32_t kFrameMs = 40;       // 25 frames a second of show time
constexpr int kFramesAfterBegin = 5;         // at that rate from each part's beginning
constexpr std::uint32_t kSlowFrameMs = 160;  // and at this rate everywhere

// The clock times (ms from the start) of the frames to play, ascending, before `lastMs`.
std::set<std::uint32_t> frameTimes(const PartDispatcher& parts, std::uint32_t lastMs) {
  std::set<std::uint32_t> times;
  for (std::uint32_t ms = 0; ms < lastMs; ms += kSlowFrameMs) times.insert(ms);
  for (const auto& part : parts.parts) {
    const float begin = (part->pos - parts.startTime) * 1000.0f;
    if (!(begin >= 0.0f)) continue;
    const auto first = static_cast<std::uint32_t>(std::ceil(begin));
    for (int i = 0; i < kFramesAfterBegin; ++i)
      if (first + i * kFrameMs < lastMs) times.insert(first + i * kFrameMs);
  }
  return times;
}

}  // namespace

TEST_F(SteadyFrameTest, EveryFrameOfTheBundledShowThatLoadsNothingAllocatesNothingInOurCode) {
  pakInit("zun.pak");
  openTestWindow(64, 48);
  loadShow();
  ASSERT_TRUE(frameReportStarted());
  const PartDispatcher& parts = *dispatcher();
  clockStart();
  const auto lastMs =
      static_cast<std::uint32_t>((parts.totalTime - parts.startTime) * 1000) - kFrameMs;
  int steadyFrames = 0, loadingFrames = 0;
  float before = -1.0f;  // demo time of the frame before
  for (const std::uint32_t ms : frameTimes(parts, lastMs)) {
    testMilliseconds = ms;
    const int texturesBefore = textureCount();
    startCountingAllocations();
    runFrame();
    const long allocations = stopCountingAllocations();
    const bool partLoads = loadingPartBegins(parts, before, clockTime());
    before = clockTime();
    if (textureCount() != texturesBefore || partLoads) {
      ++loadingFrames;
      continue;
    }
    ++steadyFrames;
    ASSERT_EQ(allocations, 0) << "at show time " << clockTime() << " s:\n"
                              << countedAllocationStacks();
  }
  // Loading is the exception: a show that took a new slot in many frames would hide its faults.
  EXPECT_GT(steadyFrames, 0);
  EXPECT_LE(loadingFrames * 20, steadyFrames + loadingFrames);
  const std::string framesSoFar = std::to_string(steadyFrames + loadingFrames - 1);
  EXPECT_EQ(frameReportText().rfind("frame-time report: " + framesSoFar + " frames", 0), 0u);
}

// The picture a JPEG file holds, decoded afresh, bottom row first.
std::vector<std::uint8_t> freshPicture(const std::vector<std::uint8_t>& file) {
  Picture picture;
  PictureRequest request;
  request.role = PictureRole::frame;
  EXPECT_EQ(decodeJpeg(file, request, picture).status, PictureStatus::ok);
  reverseRows(picture);
  return picture.pixels;
}

std::vector<std::uint8_t> archived(int n) {
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(pakReadWholeFile(("data\\film" + std::to_string(n) + ".jpg").c_str(), bytes));
  return bytes;
}

// A film's picture changes, read from the archive and then from loose files in a folder spelled
// otherwise: once the film has its slot, no change allocates, and every picture shown is its
// file decoded afresh.
TEST_F(SteadyFrameTest, FilmPicturesAllocateNothingAndShowTheirFilesFromArchiveAndLooseFiles) {
  pakInit("zun.pak");
  openTestWindow(64, 64);
  const int slot = loadTextureFrame("data\\film", "data\\film1.jpg");
  auto show = [slot](int n, const std::vector<std::uint8_t>& file) {
    const std::string name = "data\\film" + std::to_string(n) + ".jpg";
    startCountingAllocations();
    EXPECT_EQ(loadTextureFrame("data\\film", name.c_str()), slot);
    const long allocations = stopCountingAllocations();
    EXPECT_EQ(allocations, 0) << name << ":\n" << countedAllocationStacks();
    EXPECT_TRUE(textureSlot(slot).pixels == freshPicture(file)) << name;
  };
  std::vector<std::vector<std::uint8_t>> files(17);
  for (int n = 1; n <= 16; ++n) files[n] = archived(n);
  const std::vector<int> order = {2, 3, 16, 9, 1, 15, 4};
  for (int n : order) show(n, files[n]);

  // Loose files win over the archive's entries; each holds another picture of the film.
  for (int n : order) {
    const std::vector<std::uint8_t>& other = files[n % 16 + 1];
    writeFile("Data/film" + std::to_string(n) + ".jpg", std::string(other.begin(), other.end()));
  }
  for (int n : order) show(n, files[n % 16 + 1]);
  EXPECT_EQ(textureCount(), 1);
}
