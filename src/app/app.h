// Program frame: start-up, the run-state loop over the phases, shut-down.
#pragma once

#include <cstdint>

extern uint16_t RunState;  // 1 intro, 2 editor, 0 quit
extern uint32_t PageFrameAddress;
extern uint8_t SavedTextMode;

// The program's entry. A host calls it once on a powered-on virtual PC.
void ProgramEntry();
// Its three stages, in this order.
void StartUp();
void RunPhases();
void ShutDown();

void SetGraphicsMode(uint16_t mode);
void RestoreTextMode();
void AllocatePixelStore();
void FreePixelStore();
