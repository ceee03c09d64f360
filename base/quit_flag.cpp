/*
 * Holds one static flag that keeps its value until rewritten.
 */
#include "base/quit_flag.h"

namespace {
signed char quit = 0;
}

void setQuitFlag(signed char value) { quit = value; }
signed char quitFlag() { return quit; }
void quitFlagReset() { quit = 0; }
