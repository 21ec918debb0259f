// State shared by the parts of the virtual PC; never seen by the system or the hosts.
#pragma once

#include <cstdint>

#include "platform/pc/machine.h"

namespace pc {

constexpr uint32_t kMemoryBytes = 1u << 20;
extern uint8_t Memory[kMemoryBytes];  // the first megabyte, as the CPU addresses it
extern Counters Count;

void CallHostHook(HostEvent event);
bool HasHostHook();

// Power-on of each part.
void ResetEmsBoard();
void ResetVideoCard();
void ResetKeyboard();
void ResetFiles();
void LoadRomFont();

// The card writes the window back before anyone reads video memory.
void FlushVideoWindow();

}  // namespace pc
