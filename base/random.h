#pragma once
// The program's one random generator. Everything random in the show draws from it, so a show
// played from the start is the same in every run and on every machine.

// Next value, 0 to 32767: state = state * 214013 + 2531011 (mod 2^32), bits 16 to 30.
int demoRand();

// Back to the start state 1; for tests.
void demoRandReset();
