/*
 * Pins the random sequence: a reset restarts it at the same values, and 100000 draws stay within 0
 * to 32767.
 */
#include <gtest/gtest.h>

#include "base/random.h"

TEST(DemoRand, FollowsTheSequenceFromSeedOne) {
  demoRandReset();
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int value : expected) EXPECT_EQ(demoRand(), value);
}

TEST(DemoRand, StaysInRangeAndResetsToTheSameStart) {
  demoRandReset();
  for (int i = 0; i < 100000; ++i) {
    const int v = demoRand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
  }
  demoRandReset();
  EXPECT_EQ(demoRand(), 41);
}
