// The pseudo-random generator: the linear congruential recurrence of the C standard's
// example, our own so that every build on every platform draws the same numbers.
#include "intro/intro.h"

uint32_t RandomState = 1;

int16_t Random() {
  RandomState = RandomState * 1103515245u + 12345u;
  return static_cast<int16_t>((RandomState / 65536) % 32768);
}
