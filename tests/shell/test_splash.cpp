/*
 * Checks the start-up progress display at two levels: the counter, bar position and status text,
 * which work without a window, and the FLTK window that shows them. progress() sets the bar from
 * the steps already done and then counts one more, while progressAt() sets the bar directly and
 * counts nothing. This state is shared by the whole process, so the fixture resets it around each
 * test.
 */
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/report.h"
#include "shell/splash.h"
#include "tests/support/test_support.h"

namespace {

class SplashTest : public ScratchDirTest {
 protected:
  // The counter and total outlive a test, so they are reset on both sides of it: leftover steps
  // would shift each bar position.
  void SetUp() override {
    ScratchDirTest::SetUp();
    splashReset();
  }
  void TearDown() override {
    splashReset();
    ScratchDirTest::TearDown();
  }
};

// The widgets belong to the splash window; these pointers are good only until closeSplash().
struct SplashWidgets {
  Fl_Window* window = nullptr;
  Fl_Progress* bar = nullptr;
  std::vector<Fl_Box*> texts;  // heading, then the status line
};

SplashWidgets shownSplash() {
  SplashWidgets w;
  w.window = Fl::first_window();
  if (!w.window) return w;
  for (int i = 0; i < w.window->children(); ++i) {
    // Fl_Progress is not an Fl_Box, so no child lands in both places. The texts keep the order of
    // the window's children.
    if (auto* bar = dynamic_cast<Fl_Progress*>(w.window->child(i))) w.bar = bar;
    if (auto* box = dynamic_cast<Fl_Box*>(w.window->child(i))) w.texts.push_back(box);
  }
  return w;
}

// A label may be null, and a std::string must not be built from null.
std::string labelOf(const Fl_Widget* widget) { return widget->label() ? widget->label() : ""; }

}  // namespace

TEST_F(SplashTest, FifteenStepsShowTheBarCutTowardsZero) {
  setProgressTotal(15);
  std::vector<int> positions;
  for (int i = 0; i < 15; ++i) {
    progress("step %d", i);
    // The bar shows the steps finished before this one: at i = 2 it is 2 * 100 / 15 = 13.3, cut to
    // 13. The last step therefore shows 93, not 100.
    positions.push_back(splashBarPosition());
  }
  EXPECT_EQ(positions,
            (std::vector<int>{0, 6, 13, 20, 26, 33, 40, 46, 53, 60, 66, 73, 80, 86, 93}));
  EXPECT_EQ(progressStep(), 15);
  EXPECT_STREQ(splashStatusText(), "step 14");
}

TEST_F(SplashTest, ProgressAtSetsBarAndTextWithoutCountingAStep) {
  setProgressTotal(4);
  progress("Loading %s", "SceneHelper");
  progressAt(0, "%s face %d/%d\n", "box01", 3, 12);
  EXPECT_EQ(splashBarPosition(), 0);
  EXPECT_STREQ(splashStatusText(), "box01 face 3/12\n");
  EXPECT_EQ(progressStep(), 1);
  progress("Loading project");
  // One step was counted before this call, so 1 * 100 / 4 = 25; the jump to 0 in between leaves no
  // trace.
  EXPECT_EQ(splashBarPosition(), 25);
}

TEST_F(SplashTest, TextsAreCutTo511Characters) {
  const std::string longName(600, 'x');
  progress("Loading %s", longName.c_str());
  EXPECT_EQ(std::strlen(splashStatusText()), 511u);
  // The prefix takes 8 characters, which leaves room for 503 of the 600.
  EXPECT_EQ(std::string(splashStatusText()), ("Loading " + longName).substr(0, 511));
}

TEST_F(SplashTest, AZeroTotalKeepsTheBarAtZero) {
  setProgressTotal(0);
  progress("Starting up");
  // With a total of 0 there is no share to compute, and the bar must not divide by it.
  EXPECT_EQ(splashBarPosition(), 0);
}

TEST_F(SplashTest, BatchModeOpensNoWindowAndOnlyCounts) {
  openSplash();  // the fixture runs in batch mode
  EXPECT_FALSE(splashOpen());
  EXPECT_EQ(Fl::first_window(), nullptr);
  progress("Loading %s", "SceneHelper");
  EXPECT_EQ(progressStep(), 1);
}

TEST_F(SplashTest, TheWindowShowsTitleHeadingBarAndEachLoadingText) {
  // The fixture starts in batch mode, in which openSplash() makes no window.
  setBatchMode(false);
  openSplash();
  ASSERT_TRUE(splashOpen());
  SplashWidgets w = shownSplash();
  ASSERT_NE(w.window, nullptr);
  ASSERT_NE(w.bar, nullptr);
  ASSERT_EQ(w.texts.size(), 2u);
  EXPECT_TRUE(w.window->shown());
  EXPECT_EQ(labelOf(w.window), "Zun by Vantrel");
  EXPECT_EQ(labelOf(w.texts[0]), "Loading Zun by Vantrel");
  EXPECT_EQ(labelOf(w.texts[1]), "");
  EXPECT_EQ(w.bar->minimum(), 0.0f);
  EXPECT_EQ(w.bar->maximum(), 100.0f);

  // openSplash gives the server a second to map the window; a loaded test machine may take
  // longer, and only a mapped window can be painted.
  for (int i = 0; i < 1000 && Fl::damage(); ++i) Fl::wait(0.01);
  // Nothing may be waiting to be painted at this point, or the damage checks in the loop below
  // would prove nothing.
  ASSERT_EQ(Fl::damage(), 0) << "the splash was never mapped";

  setProgressTotal(15);
  const char* scenes[] = {"SceneHelper", "SceneIntroBox", "SceneWater"};
  const float expectedBar[] = {0.0f, 6.0f, 13.0f};
  for (int i = 0; i < 3; ++i) {
    progress("Loading %s", scenes[i]);
    EXPECT_EQ(labelOf(w.texts[1]), std::string("Loading ") + scenes[i]);
    EXPECT_EQ(w.bar->value(), expectedBar[i]);
    // No event loop runs between two scene loads, so progress() has to paint the window itself.
    EXPECT_EQ(Fl::damage(), 0) << "repainted before the next scene loads";
  }
  progressAt(50, "%s face %d/%d\n", "box01", 1, 2);
  EXPECT_EQ(w.bar->value(), 50.0f);

  w.window->do_callback();  // the close box or Escape
  // FLTK's default window callback hides the window, so the splash must have its own.
  EXPECT_TRUE(w.window->shown()) << "only the start-up closes the splash";

  closeSplash();
  EXPECT_FALSE(splashOpen());
  EXPECT_EQ(Fl::first_window(), nullptr);
  progress("Starting up");  // after closing only the count goes on
  // Three scenes and this call make 4; progressAt() added none.
  EXPECT_EQ(progressStep(), 4);
}
