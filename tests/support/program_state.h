// Every program-wide variable of the system: back to the zero it holds when the program
// is loaded, so that one process can run the program more than once, or kept as it is now
// and put back later, so that a run can return to a point it has passed.
#pragma once

#include <cstdint>
#include <vector>

void ResetProgramState();

// The variables' bytes, and the pixel store's 65536 bytes where it is allocated.
struct ProgramState {
  std::vector<uint8_t> variables;
  std::vector<uint8_t> pixelStore;
};
ProgramState SaveProgramState();
// Puts every variable back. The pixel store must be the block it was when saved (or
// none), since the program holds its address.
void RestoreProgramState(const ProgramState& state);
