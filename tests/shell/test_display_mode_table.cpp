/*
 * Checks how a list of display modes becomes the table to choose from, using lists written here,
 * so no screen is asked. buildModeTable filters the list and orders it, defaultModeIndex then
 * picks the entry nearest to 640x480x32, and findMode looks up an exact one. The tests of a single
 * step fill the table through tableOf, which skips the filter and the ordering. Results are
 * compared entry by entry, because the order is part of what is promised.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shell/display_mode_table.h"

namespace {

bool sameMode(const DisplayMode& a, const DisplayMode& b) {
  return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel;
}

// Copies the first `count` entries only; the rest of the array holds no modes.
std::vector<DisplayMode> entries(const DisplayModeTable& table) {
  return {table.modes, table.modes + table.count};
}

// Keeps the given order and depths as they are. The list must fit into the table's array.
DisplayModeTable tableOf(const std::vector<DisplayMode>& modes) {
  DisplayModeTable table;
  for (const DisplayMode& m : modes) table.modes[table.count++] = m;
  return table;
}

// The sizes are compared with ASSERT so that the loop below cannot index past the shorter list.
void expectModes(const std::vector<DisplayMode>& actual, const std::vector<DisplayMode>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(sameMode(actual[i], expected[i]))
        << "entry " << i << ": " << modeText(actual[i]) << " instead of " << modeText(expected[i]);
}

}  // namespace

// The expected orders fit one pass per entry, each walking the neighbours from the front and
// swapping when the second is deeper or smaller. {1024x768:16, 640x480:16, 800x600:32} is ordered
// after the first pass, has its first two swapped by the second and swapped back by the third.
// Deeper and smaller can contradict each other, so this is no consistent sort order and std::sort
// could not replace the passes.
TEST(ModeTableOrder, FollowsThePairwisePassesExactly) {
  struct Case {
    std::vector<DisplayMode> input, expected;
  };
  const Case cases[] = {
      // deeper first within a size, then growing sizes
      {{{640, 480, 16}, {640, 480, 32}, {800, 600, 16}, {800, 600, 32}},
       {{640, 480, 32}, {800, 600, 32}, {640, 480, 16}, {800, 600, 16}}},
      {{{1024, 768, 32}, {800, 600, 32}, {640, 480, 32}, {320, 240, 32}},
       {{320, 240, 32}, {640, 480, 32}, {800, 600, 32}, {1024, 768, 32}}},
      // a pair neither keeps: swapped in every pass, so an even count of passes restores it
      {{{640, 480, 16}, {800, 600, 32}}, {{640, 480, 16}, {800, 600, 32}}},
      {{{1024, 768, 16}, {640, 480, 16}, {800, 600, 32}},
       {{640, 480, 16}, {800, 600, 32}, {1024, 768, 16}}},
      {{{800, 600, 32}, {640, 480, 16}, {1024, 768, 32}},
       {{800, 600, 32}, {640, 480, 16}, {1024, 768, 32}}},
      {{{640, 480, 32}}, {{640, 480, 32}}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    DisplayModeTable table = tableOf(c.input);
    orderModeTable(table);
    // The empty case needs a label of its own, as it has no first mode to name.
    SCOPED_TRACE(c.input.empty() ? std::string("empty") : modeText(c.input[0]));
    expectModes(entries(table), c.expected);
  }
}

// 15 bits is the lowest depth kept. The three modes left share one size, so depth alone orders
// them.
TEST(ModeTableBuild, DropsModesBelowFifteenBitsAndOrdersTheRest) {
  const DisplayModeTable table = buildModeTable({{640, 480, 8},
                                                 {640, 480, 16},
                                                 {800, 600, 8},
                                                 {640, 480, 15},
                                                 {640, 480, 32},
                                                 {320, 200, 4}});
  expectModes(entries(table), {{640, 480, 32}, {640, 480, 16}, {640, 480, 15}});
  for (int i = 0; i < table.count; ++i) EXPECT_GE(table.modes[i].bitsPerPixel, 15);
}

// The limit counts modes looked at, not modes kept: the 127 dropped ones use up places, which
// leaves room for just one more.
TEST(ModeTableBuild, LooksAtTheFirst128EnumeratedModesOnly) {
  std::vector<DisplayMode> enumerated(127, DisplayMode{640, 480, 8});
  enumerated.push_back({800, 600, 32});   // index 127: the last one looked at
  enumerated.push_back({1024, 768, 32});  // index 128: beyond the enumeration
  expectModes(entries(buildModeTable(enumerated)), {{800, 600, 32}});

  const DisplayModeTable full = buildModeTable(std::vector<DisplayMode>(200, DisplayMode{}));
  EXPECT_EQ(full.count, kMaxDisplayModes);
}

// Differences in width, height and depth are added up, so 16 extra lines weigh as much as 16
// missing bits. A later mode must be strictly cheaper to win, and an empty table gives -1.
TEST(ModeTableDefault, PrefersTheFirstModeClosestTo640x480x32) {
  struct Case {
    std::vector<DisplayMode> modes;
    int expected;
  };
  const Case cases[] = {
      {{{1024, 768, 32}, {800, 600, 32}, {640, 480, 16}, {640, 480, 32}}, 3},
      // costs 200 + 16 = 216 against 672 + 0 = 672
      {{{1024, 768, 32}, {800, 600, 16}}, 1},
      {{{800, 600, 16}, {1024, 768, 32}}, 0},
      // equal costs (16 each): the first one stays
      {{{640, 496, 32}, {640, 480, 16}}, 0},
      {{{640, 480, 16}, {640, 496, 32}}, 0},
      {{}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(defaultModeIndex(tableOf(c.modes)), c.expected);
}

TEST(ModeTableDefault, SelectsTheSpecialCasesAfterOrdering) {
  const DisplayModeTable table =
      buildModeTable({{800, 600, 16}, {640, 480, 32}, {1024, 768, 32}, {640, 480, 16}});
  // Guards the lookup below against the index -1. The mode is compared as text because ordering
  // may have moved it.
  ASSERT_GE(defaultModeIndex(table), 0);
  EXPECT_EQ(modeText(table.modes[defaultModeIndex(table)]), "640x480:32");

  // The closer size wins although the other mode has the full 32 bits.
  const DisplayModeTable twoModes = buildModeTable({{1024, 768, 32}, {800, 600, 16}});
  EXPECT_EQ(modeText(twoModes.modes[defaultModeIndex(twoModes)]), "800x600:16");
}

TEST(ModeTableText, WidthByHeightColonBits) {
  EXPECT_EQ(modeText({640, 480, 32}), "640x480:32");
  EXPECT_EQ(modeText({1920, 1080, 16}), "1920x1080:16");
}

TEST(ModeTableFind, MatchesAllThreeFields) {
  const DisplayModeTable table = tableOf({{640, 480, 32}, {800, 600, 16}});
  EXPECT_EQ(findMode(table, {800, 600, 16}), 1);
  EXPECT_EQ(findMode(table, {800, 600, 32}), -1);
  // The width is from one entry and the height from the other; a match has to come from a single
  // entry.
  EXPECT_EQ(findMode(table, {640, 600, 32}), -1);
  EXPECT_EQ(findMode(DisplayModeTable{}, {640, 480, 32}), -1);
}
