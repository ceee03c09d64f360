#pragma once
// What every fuzz target shares: the fatal exit as an exception, a scratch data root of its own,
// input written as a file there, and the stop for two paths that disagree.
//
// A target is one LLVMFuzzerTestOneInput. Built with clang and -fsanitize=fuzzer it is a libFuzzer
// program (make fuzz); built by the ordinary build it is a replayer that runs the inputs it is
// given (replay_main.cpp), which is how make test replays the kept crash inputs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Thrown by the fuzz build's demoError (fuzz_report.cpp): the player's answer to bad input,
// so a normal end of one input.
struct FatalError {
  std::string text;
};

// Makes a fresh folder under the system's temporary folder the working directory, which is the
// data root of the file layer. Once, from LLVMFuzzerInitialize.
void enterScratchFolder(const char* target);

// Writes the bytes to the path below the working directory (folders made as needed).
void writeBytes(const std::string& path, const std::uint8_t* data, std::size_t size);
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The file layer, zip stream, scene loader and texture manager back to their start-up state,
// with the file layer open on no archive; after an input ended by an exception too.
void resetEngine();

// Two paths the documentation says agree did not: print and abort, a finding for libFuzzer.
[[noreturn]] void disagree(const char* format, ...) __attribute__((format(printf, 1, 2)));
