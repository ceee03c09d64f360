/*
 * Tests which parts a PartDispatcher runs in a frame, in what order, and with which local time and
 * fraction. addPart builds parts whose call is record; runParts evaluates the parameters and hands
 * pointers to record, which appends to the shared list runs for the test to read. The fixture
 * empties that list and resets the quit flag before each test, because both outlive a single test.
 * The dispatcher's scan stops at the first part that has not begun, so the order in which parts
 * are added matters. Further tests cover scene lookup, fatal cases and the destruction of what the
 * dispatcher owns.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/quit_flag.h"
#include "base/report.h"
#include "tests/support/test_support.h"
#include "timeline/part_dispatcher.h"

namespace {

// Every run of a recording function: which part ran, with what local time and fraction.
struct PartRun {
  std::string part;
  float localTime;
  float fraction;
};
std::vector<PartRun> runs;

// values[0] must point to a string and values[1] to a float, the order in which addPart adds its
// parameters. Both are copied, so a recorded run stays valid after the parameters change or are
// destroyed.
void record(Scene* scene, float localTime, void** values) {
  // The part's name travels in the first parameter, a string.
  runs.push_back({static_cast<char*>(values[0]), localTime, *static_cast<float*>(values[1])});
  (void)scene;
}

}  // namespace

class DispatcherTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    quitFlagReset();
    runs.clear();
    // runParts raises the quit flag from this time on, so it lies beyond the times of most tests.
    d.totalTime = 100.0f;
  }

  // A part with one recording call; its parameters are its name and the fraction (a linear
  // curve from 0 to 1 reproduces the fraction it is evaluated at).
  Part& addPart(const char* name, float pos, float length, signed char track = 0,
                float start = 0.0f, float speed = 1.0f) {
    auto part = std::make_unique<Part>();
    std::strcpy(part->name, name);
    part->pos = pos;
    part->length = length;
    part->track = track;
    part->start = start;
    part->speed = speed;
    auto call = std::make_unique<FunctionCall>();
    call->function = record;
    auto label = std::make_unique<Parameter>();
    label->type = kParameterString;
    std::strcpy(label->string, name);
    call->parameters.push_back(std::move(label));
    auto fraction = std::make_unique<Parameter>();
    fraction->type = kParameterLinear;
    fraction->dotsX = {0.0f, 1.0f};
    fraction->dotsY = {0.0f, 1.0f};
    fraction->dotCount = 2;
    // evaluate clamps to min and max; this range is wide enough to leave a fraction between 0 and
    // 1 unchanged.
    fraction->min = -10.0f;
    fraction->max = 10.0f;
    call->parameters.push_back(std::move(fraction));
    part->calls.push_back(std::move(call));
    d.parts.push_back(std::move(part));
    // Each part is a heap object of its own, so the reference stays valid when d.parts grows.
    return *d.parts.back();
  }

  // Empties runs as well, so the next call returns just the parts that ran since this one.
  std::vector<std::string> runNames() {
    std::vector<std::string> names;
    for (const PartRun& r : runs) names.push_back(r.part);
    runs.clear();
    return names;
  }

  PartDispatcher d;
};

using Names = std::vector<std::string>;

TEST_F(DispatcherTest, ScenesAreFoundByExactNameAndRepeatsOrAFortyFirstAreFatal) {
  auto* a = new Scene;
  a->setName("SceneWater");
  auto* b = new Scene;
  b->setName("SceneSkull");
  b->registerFunction(record, "animate");
  d.addScene(a);
  d.addScene(b);
  EXPECT_EQ(d.sceneCount, 2);
  EXPECT_EQ(d.getSceneByName("SceneSkull"), b);
  EXPECT_EQ(d.getFunctionByName(b, "animate"), &record);
  EXPECT_EXIT(d.getSceneByName("sceneskull"), ::testing::ExitedWithCode(255),
              "Scene sceneskull not found");
  EXPECT_EXIT(d.getFunctionByName(a, "animate"), ::testing::ExitedWithCode(255),
              "function animate not found");
  EXPECT_EXIT(d.getFunctionByName(nullptr, "animate"), ::testing::ExitedWithCode(255),
              "getFunctionByName scene==NULL");
  auto* again = new Scene;
  again->setName("SceneWater");
  EXPECT_EXIT(d.addScene(again), ::testing::ExitedWithCode(255),
              "Duplicated scene name SceneWater");
  // EXPECT_EXIT makes the failing addScene call in a child process. Here the dispatcher never took
  // the scene over, so the test has to delete it.
  delete again;
  // Two scenes are in already, so counting from 2 fills the table exactly to kMaxScenes.
  for (int i = 2; i < kMaxScenes; ++i) {
    auto* s = new Scene;
    s->setName(("Scene" + std::to_string(i)).c_str());
    d.addScene(s);
  }
  EXPECT_EQ(d.sceneCount, 40);
  auto* extra = new Scene;
  extra->setName("SceneExtra");
  EXPECT_EXIT(d.addScene(extra), ::testing::ExitedWithCode(255),
              "sCount exceeds 40 in PartDispatcher!");
  delete extra;
}

TEST_F(DispatcherTest, ActiveIntervalIsHalfOpen) {
  addPart("p", 10.0f, 5.0f);
  for (float t : {9.99f, 10.0f, 14.99f, 15.0f}) d.runParts(t);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].fraction, 0.0f);
  // (14.99 - 10) / 5 = 0.998. The end itself, 15, no longer belongs to the part.
  EXPECT_NEAR(runs[1].fraction, 0.998f, 1e-4f);
}

// The parts are added by rising pos, so the scan reaches all five, and the order expected below
// can come from the tracks alone: -1, -1, 0, 0, 3.
TEST_F(DispatcherTest, LowerTracksRunFirstAndEqualTracksKeepFileOrder) {
  addPart("three", 0.0f, 10.0f, 3);
  addPart("minus", 1.0f, 10.0f, -1);
  addPart("zeroA", 1.0f, 10.0f, 0);
  addPart("minus2", 1.5f, 10.0f, -1);
  addPart("zeroB", 2.0f, 10.0f, 0);
  d.runParts(5.0f);
  EXPECT_EQ(runNames(), (Names{"minus", "minus2", "zeroA", "zeroB", "three"}));
}

TEST_F(DispatcherTest, LocalTimeFollowsStartAndSpeedAndCallsRunInOrder) {
  Part& p = addPart("p", 10.0f, 4.0f, 0, 100.0f, 2.0f);
  auto second = std::make_unique<FunctionCall>();
  second->function = record;
  // Rebuilds the parameters of the first call with another label, so that record can tell the two
  // calls of the same part apart. The type and order of the parameters must stay the same, since
  // record casts them by position.
  for (auto& source : p.calls[0]->parameters) {
    auto copy = std::make_unique<Parameter>();
    copy->type = source->type;
    std::strcpy(copy->string, "second");
    copy->dotsX = source->dotsX;
    copy->dotsY = source->dotsY;
    copy->dotCount = source->dotCount;
    copy->min = source->min;
    copy->max = source->max;
    second->parameters.push_back(std::move(copy));
  }
  p.calls.push_back(std::move(second));
  d.runParts(11.0f);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].part, "p");
  EXPECT_EQ(runs[1].part, "second");
  for (const PartRun& r : runs) {
    EXPECT_FLOAT_EQ(r.localTime, 102.0f);  // (11 - 10) * 2 + 100
    EXPECT_FLOAT_EQ(r.fraction, 0.25f);
  }
}

TEST_F(DispatcherTest, TotalTimeSetsTheQuitFlagInThatFrame) {
  // Longer than totalTime, so the part is still active in the frame that raises the flag.
  addPart("p", 0.0f, 200.0f);
  d.runParts(99.99f);
  EXPECT_EQ(quitFlag(), 0);
  d.runParts(100.0f);
  EXPECT_EQ(quitFlag(), 1);
  EXPECT_EQ(runNames(), (Names{"p", "p"}));  // the frame still runs
}

TEST_F(DispatcherTest, AnUnsortedListHidesPartsBehindOneNotYetBegun) {
  addPart("early", 0.0f, 50.0f);
  addPart("late", 20.0f, 5.0f);
  addPart("hidden", 5.0f, 30.0f);  // listed after a part with a later pos
  // At 10 the scan meets "late", which begins at 20, and stops there. "hidden" is active from 5 to
  // 35 but is not reached until "late" has begun.
  d.runParts(10.0f);
  EXPECT_EQ(runNames(), (Names{"early"}));
  d.runParts(21.0f);
  EXPECT_EQ(runNames(), (Names{"early", "late", "hidden"}));
}

TEST_F(DispatcherTest, ALongPartKeepsTheCursorAndEndedPartsAreStillSkipped) {
  addPart("long", 0.0f, 100.0f);
  addPart("short", 1.0f, 1.0f);
  addPart("next", 3.0f, 10.0f);
  d.runParts(5.0f);
  // The cursor passes only ended parts at the front of the list. "long" holds it at 0, so "short",
  // which ended at 2, has to be skipped by its own interval in each frame.
  EXPECT_EQ(d.cursor, 0);
  EXPECT_EQ(runNames(), (Names{"long", "next"}));
  d.runParts(120.0f);
  // At 120 the three parts have ended, so the cursor stands one past the last of them.
  EXPECT_EQ(d.cursor, 3);
  d.runParts(5.0f);  // the cursor never moves back
  EXPECT_TRUE(runs.empty());
}

TEST_F(DispatcherTest, PartsBeforeTheStartRunOnceAtTheirMidpoint) {
  d.startTime = 20.0f;
  addPart("before", 5.0f, 10.0f, 0, 1.0f, 3.0f);
  // Active from 15 to 25, across the start time, so it is left for the normal frames. The part of
  // length 0 below does not run at all.
  addPart("spanning", 15.0f, 10.0f);
  addPart("empty", 2.0f, 0.0f);
  d.runPartsBeforeStart();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].part, "before");
  EXPECT_FLOAT_EQ(runs[0].fraction, 0.5f);
  EXPECT_FLOAT_EQ(runs[0].localTime, 16.0f);  // 10 / 2 * 3 + 1
  runs.clear();
  d.runParts(20.0f);
  EXPECT_EQ(runNames(), (Names{"spanning"}));
}

// A seek: back to the first part, whatever the cursor passed; what has ended by then runs once.
TEST_F(DispatcherTest, CatchingUpStartsFromTheFirstPartAgain) {
  addPart("first", 0.0f, 4.0f);
  addPart("second", 4.0f, 4.0f);
  addPart("third", 8.0f, 4.0f);
  d.runParts(9.0f);
  EXPECT_EQ(d.cursor, 2);
  runs.clear();
  // "first" ends exactly at 4 and so counts as ended, while "second" begins at 4 and is left to
  // the next frame. Without the cursor going back to 0, that frame would start at "third" and miss
  // "second".
  d.catchUpTo(4.0f);
  EXPECT_EQ(d.cursor, 0);
  ASSERT_EQ(runNames(), (Names{"first"}));
  d.runParts(5.0f);
  EXPECT_EQ(runNames(), (Names{"second"}));
  d.catchUpTo(12.0f);  // on, past everything
  EXPECT_EQ(runNames(), (Names{"first", "second", "third"}));
}

TEST_F(DispatcherTest, StartingAtOrAfterTheEndIsFatal) {
  // A start equal to totalTime is refused just like a later one.
  d.startTime = 100.0f;
  EXPECT_EXIT(d.runPartsBeforeStart(), ::testing::ExitedWithCode(255), "Starting after end!");
  d.startTime = 150.0f;
  EXPECT_EXIT(d.runPartsBeforeStart(), ::testing::ExitedWithCode(255), "Starting after end!");
}

TEST_F(DispatcherTest, AtMostSixteenPartsRunInOneFrame) {
  // Later parts get lower tracks, so p16 and p17 would run first if the tracks were sorted before
  // the limit of sixteen was applied. They are missing from the result, so the limit comes first.
  for (int i = 0; i < 18; ++i) addPart(("p" + std::to_string(i)).c_str(), 0.0f, 10.0f, -i);
  d.runParts(1.0f);
  const Names names = runNames();
  ASSERT_EQ(names.size(), 16u);
  EXPECT_EQ(names.front(), "p15");  // the first sixteen in list order, by track
  EXPECT_EQ(names.back(), "p0");
}

TEST_F(DispatcherTest, OverloadedScheduleIsFoundAtTheFirstSeventeenthPart) {
  std::vector<PartSpan> spans;
  // Part i lasts from i to i + 20, so the sixteen overlap between 15 and 20, which is just
  // allowed.
  for (int i = 0; i < 16; ++i) spans.push_back({static_cast<float>(i), 20.0f});
  EXPECT_EQ(findOverloadedPart(spans.data(), spans.size(), 0.0f), -1);
  spans.push_back({16.0f, 5.0f});  // the first part has ended at 20, not at 16
  EXPECT_EQ(findOverloadedPart(spans.data(), spans.size(), 0.0f), 16);
  // Beginning at 20, the last part takes the place of the first, which ends at that moment.
  spans.back().pos = 20.0f;
  EXPECT_EQ(findOverloadedPart(spans.data(), spans.size(), 0.0f), -1);
  // Before the start time parts run one at a time.
  std::vector<PartSpan> early(20, PartSpan{0.0f, 5.0f});
  EXPECT_EQ(findOverloadedPart(early.data(), early.size(), 10.0f), -1);
  // From 1 on, the twenty parts are active together until 5, so index 16, the seventeenth, is the
  // first one too many.
  EXPECT_EQ(findOverloadedPart(early.data(), early.size(), 1.0f), 16);
}

TEST_F(DispatcherTest, DestructionLogsScenesThenPartsInOrder) {
  setShowStats(true);
  {
    PartDispatcher local;
    auto* s = new Scene;
    s->setName("SceneA");
    local.addScene(s);
    for (const char* name : {"first", "second"}) {
      local.parts.push_back(std::make_unique<Part>());
      std::strcpy(local.parts.back()->name, name);
      local.parts.back()->calls.push_back(std::make_unique<FunctionCall>());
      std::strcpy(local.parts.back()->calls.back()->name, "fade");
    }
  }
  // The scenes' own lines (their clean-up) come between the first line and the parts.
  const std::string log = readFile("Demo.log");
  // rfind with position 0 can match only at the start of the text, so this checks a prefix.
  EXPECT_EQ(log.rfind("destroying part dispatcher\n", 0), 0u) << log;
  const std::string parts =
            "  destroying part first\n"
            "    destroying function fade\n"
            "  destroying part second\n"
            "    destroying function fade\n";
  ASSERT_GE(log.size(), parts.size());
  EXPECT_EQ(log.substr(log.size() - parts.size()), parts);
  // The fixture's own dispatcher is destroyed after TearDown; with the statistics off it does not
  // log then.
  setShowStats(false);
}

namespace {

// A derived scene with a field that needs its destructor.
int destroyedDerived = 0;
struct SceneDerived : Scene {
  std::vector<int> samples = std::vector<int>(100);
  ~SceneDerived() { ++destroyedDerived; }
};

}  // namespace

TEST_F(DispatcherTest, ADerivedSceneIsDestroyedAsItself) {
  destroyedDerived = 0;
  {
    PartDispatcher local;
    auto* derived = new SceneDerived;
    derived->setName("SceneDerived");
    // The second argument tells the dispatcher how to destroy the scene as the type it was created
    // as, so that ~SceneDerived runs and the samples are freed.
    local.addScene(derived, destroySceneAs<SceneDerived>);
    EXPECT_EQ(local.getSceneByName("SceneDerived"), derived);
  }
  EXPECT_EQ(destroyedDerived, 1);
}
