#pragma once
// A counting allocator for the steady-frame tests: this test program replaces malloc and its
// relatives (operator new goes through them), forwarding to the C library's allocator, and
// while counting is on it counts the allocations our code asks for.
//
// "Ours" is decided from the call stack: the allocation's nearest caller outside the C and C++
// runtime libraries is this program (the engine is linked into it). So std::string, the file
// system library or fopen called from our code count, while what the JPEG decoder, the OpenGL
// driver or X allocate on their own behalf does not.

#include <string>

// Starts counting from zero (the first call also sets up the stack walker).
void startCountingAllocations();
// Stops counting; the number of our allocations since the start.
long stopCountingAllocations();
// The call stacks of the first few of them, one symbolised frame a line.
std::string countedAllocationStacks();
