// State shared by the parts of the virtual PC; never seen by the system or the hosts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/pc/machine.h"

namespace pc {

constexpr uint32_t kMemoryBytes = 1u << 20;
extern uint8_t Memory[kMemoryBytes];  // the first megabyte, as the CPU addresses it

// Every memory that the board and the card copy to and from (the first megabyte, video
// memory, expanded memory) starts on a 4 KiB boundary, so their copies run between
// addresses congruent modulo 4 KiB. The host's memcpy can be many times slower when its
// source and target lie a few bytes apart modulo 4 KiB (15x, measured with glibc 2.36's
// rep movsb on AMD Zen 3), and where the buffers would land otherwise is up to the linker.
constexpr size_t kHostPageBytes = 4096;
extern Counters Count;

// Copies and comparisons of the machine's own memories: count bytes, which
// never overlap. MergeChanges stores into to each byte where now differs from before,
// storing every byte (the unchanged ones with the value to holds) in a loop the compiler
// vectorises.
#if defined(BRICKYARD_PC_PLAIN_COPIES)
void CopyBytes(uint8_t* to, const uint8_t* from, size_t count);
bool SameBytes(const uint8_t* a, const uint8_t* b, size_t count);
#else
inline void CopyBytes(uint8_t* to, const uint8_t* from, size_t count) {
  std::memcpy(to, from, count);
}
inline bool SameBytes(const uint8_t* a, const uint8_t* b, size_t count) {
  return std::memcmp(a, b, count) == 0;
}
#endif
void MergeChanges(uint8_t* to, const uint8_t* now, const uint8_t* before, size_t count);

void CallHostHook(HostEvent event);
bool HasHostHook();

// Power-on of each part.
void ResetEmsBoard();
void ResetVideoCard();
void ResetKeyboard();
void ResetFiles();
void LoadRomFont();

// Each part's share of SaveMachine: a function that puts the part back as it is now.
std::function<void()> KeepEmsBoard();
std::function<void()> KeepVideoCard();
std::function<void()> KeepKeyboard();
std::function<void()> KeepFiles();

// The card writes the window back before anyone reads video memory.
void FlushVideoWindow();

}  // namespace pc
