/*
 * Binds a recording function to a FunctionCall in place of a scene function, runs the call and
 * checks what arrived. The recorder appends to a file-wide list that the fixture clears before
 * each test. The recorded values are pointers into the call's own parameters, so they are read
 * while the call is alive. The last test covers an unbound call and the log written on
 * destruction.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/report.h"
#include "tests/support/test_support.h"
#include "timeline/function_call.h"

namespace {

// What the recording scene function saw, one entry per call.
struct Seen {
  Scene* scene;
  float localTime;
  std::vector<void*> values;
  std::vector<float> floats;
};
std::vector<Seen> seen;

void record(Scene* scene, float localTime, void** values) {
  Seen s{scene, localTime, {}, {}};
  // Reads kMaxCallValues entries whatever the parameter count, so the caller must pass a full
  // array with null in the unused places.
  for (int i = 0; i < kMaxCallValues; ++i) s.values.push_back(values[i]);
  seen.push_back(s);
}

std::unique_ptr<Parameter> constant(float value) {
  auto p = std::make_unique<Parameter>();
  p->type = kParameterConstant;
  p->constValue = value;
  // The range is wide enough that clamping leaves the tests' constants, 0 to 12, unchanged.
  p->min = -100.0f;
  p->max = 100.0f;
  return p;
}

}  // namespace

class FunctionCallTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    seen.clear();
    call.function = record;
    call.scene = &scene;
    std::strcpy(call.name, "animate");
  }
  // Declared before the call, so it is destroyed after the call that points to it.
  Scene scene;
  FunctionCall call;
};

TEST_F(FunctionCallTest, NoParametersPassesAllNullValues) {
  call.call(3.5f, 0.25f);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].scene, &scene);
  EXPECT_EQ(seen[0].localTime, 3.5f);
  for (void* v : seen[0].values) EXPECT_EQ(v, nullptr);
}

TEST_F(FunctionCallTest, NineParametersFillTheArrayInOrder) {
  for (int i = 0; i < kMaxCallValues; ++i) call.parameters.push_back(constant(i * 1.5f));
  call.call(0.0f, 0.0f);
  ASSERT_EQ(seen.size(), 1u);
  for (int i = 0; i < kMaxCallValues; ++i) {
    ASSERT_NE(seen[0].values[i], nullptr) << i;
    // The array holds the address of the parameter's own value, not of a copy.
    EXPECT_EQ(seen[0].values[i], &call.parameters[i]->value) << i;
    EXPECT_EQ(*static_cast<float*>(seen[0].values[i]), i * 1.5f) << i;
  }
}

TEST_F(FunctionCallTest, ParametersAreEvaluatedAtTheFractionAndClamped) {
  auto curve = std::make_unique<Parameter>();
  curve->type = kParameterLinear;
  curve->dotsX = {0.0f, 1.0f};
  // The line runs from 0 to 10, so fraction 0.3 gives 3 and 0.9 gives 9, which max cuts to 4; the
  // local time of 100 plays no part.
  curve->dotsY = {0.0f, 10.0f};
  curve->dotCount = 2;
  curve->min = 0.0f;
  curve->max = 4.0f;
  call.parameters.push_back(std::move(curve));
  auto text = std::make_unique<Parameter>();
  text->type = kParameterString;
  std::strcpy(text->string, "hello");
  call.parameters.push_back(std::move(text));
  call.call(100.0f, 0.3f);
  EXPECT_FLOAT_EQ(*static_cast<float*>(seen[0].values[0]), 3.0f);
  call.call(100.0f, 0.9f);
  // A parameter clamped from above hands over the address of its max, not of its value.
  EXPECT_EQ(seen[1].values[0], &call.parameters[0]->max);
  EXPECT_STREQ(static_cast<char*>(seen[1].values[1]), "hello");
  EXPECT_EQ(seen[1].values[2], nullptr);
}

TEST_F(FunctionCallTest, ExtraParametersBeyondNineAreNeverPassed) {
  for (int i = 0; i < 12; ++i) call.parameters.push_back(constant(static_cast<float>(i)));
  call.parameters[10]->type = 99;  // evaluating it would be fatal
  call.call(0.0f, 0.0f);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(*static_cast<float*>(seen[0].values[8]), 8.0f);
}

TEST_F(FunctionCallTest, UnboundCallIsFatalAndDestructionLogsInOrder) {
  call.function = nullptr;
  EXPECT_EXIT(call.call(0.0f, 0.0f), ::testing::ExitedWithCode(255),
              "No function call defined for animate!");
  // Must be on before the block below closes, as the destructors do the logging.
  setShowStats(true);
  {
    FunctionCall c;
    std::strcpy(c.name, "fade");
    for (const char* name : {"a", "b"}) {
      c.parameters.push_back(constant(0.0f));
      std::strcpy(c.parameters.back()->name, name);
    }
  }
  EXPECT_EQ(readFile("Demo.log"),
            "    destroying function fade\n"
            "      destroying parameter a\n"
            "      destroying parameter b\n");
  setShowStats(false);  // the fixture's own call is destroyed after the scratch folder
}
