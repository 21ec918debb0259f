// Returns every program-wide variable of the system to the zero it holds when the
// program is loaded, so that one process can run the program more than once.
#pragma once

void ResetProgramState();
