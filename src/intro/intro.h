// The curve intro, and the program's pseudo-random generator that steers it.
#pragma once

#include <cstdint>

// The run-state loop, when RunState is 1. Sets RunState to 2 at its end.
void RunIntro();

// The generator's state: 1 when the program is loaded, and never seeded.
extern uint32_t RandomState;
// The intro, twice per curve: the next integer 0..32767.
int16_t Random();
