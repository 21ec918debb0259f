// The virtual PC's power-on, host hook, memory map and far heap.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/pc/internal.h"
#include "platform/pc_services.h"

namespace pc {

alignas(kHostPageBytes) uint8_t Memory[kMemoryBytes];
Counters Count;
static HostHook Hook = nullptr;

void CallHostHook(HostEvent event) {
  if (Hook != nullptr) Hook(event);
}

void SetHostHook(HostHook hook) { Hook = hook; }

bool HasHostHook() { return Hook != nullptr; }

const Counters& GetCounters() { return Count; }

void PowerOn() {
  // Memory is cleared before LoadRomFont runs, because the font tables and the 1Fh vector are
  // written into this same array. The host hook is left alone, so it stays attached across a
  // power-on.
  std::memset(Memory, 0, sizeof Memory);
  Count = Counters{};
  ResetEmsBoard();
  ResetVideoCard();
  ResetKeyboard();
  ResetFiles();
  LoadRomFont();
}

std::shared_ptr<const MachineState> SaveMachine() {
  auto state = std::make_shared<MachineState>();
  // Held through a shared pointer, so copying the restore function does not copy the megabyte.
  std::shared_ptr<const std::vector<uint8_t>> memory =
      std::make_shared<std::vector<uint8_t>>(Memory, Memory + kMemoryBytes);
  const Counters counters = Count;
  state->restore.push_back([memory, counters] {
    CopyBytes(Memory, memory->data(), kMemoryBytes);
    Count = counters;
  });
  state->restore.push_back(KeepEmsBoard());
  // KeepVideoCard copies video memory without flushing window A. In graphics mode the selected
  // bank's newest bytes are therefore in the Memory copy above, and a restore needs both.
  state->restore.push_back(KeepVideoCard());
  state->restore.push_back(KeepKeyboard());
  state->restore.push_back(KeepFiles());
  return state;
}

void RestoreMachine(const MachineState& state) {
  for (const std::function<void()>& restore : state.restore) restore();
}

std::string CountersJson() {
  const Counters& c = Count;
  // Room for all 19 counters at their longest, 20 digits each, plus the labels.
  char text[1024];
  std::snprintf(
      text, sizeof text,
      "{\"ems\":{\"41h\":%" PRIu64 ",\"43h\":%" PRIu64 ",\"44h\":%" PRIu64 ",\"45h\":%" PRIu64
      ",\"refused\":%" PRIu64 ",\"page_copies\":%" PRIu64 ",\"pages_allocated\":%" PRIu64
      "},"
      "\"vesa\":{\"4F02h\":%" PRIu64 ",\"4F05h\":%" PRIu64 ",\"bank_copies\":%" PRIu64
      "},\"bios_video_00h\":%" PRIu64
      ","
      "\"ports\":{\"3C6h\":%" PRIu64 ",\"3C8h\":%" PRIu64 ",\"3C9h\":%" PRIu64 ",\"other\":%" PRIu64
      "},"
      "\"key_tests\":%" PRIu64 ",\"key_reads\":%" PRIu64
      ","
      "\"far_heap\":{\"allocations\":%" PRIu64 ",\"releases\":%" PRIu64 "}}",
      c.ems41, c.ems43, c.ems44, c.ems45, c.emsRefused, c.emsPageCopies, c.emsPagesAllocated,
      c.vesa4F02, c.vesa4F05, c.bankCopies, c.bios00, c.port3C6, c.port3C8, c.port3C9, c.portOther,
      c.keyTests, c.keyReads, c.farAllocs, c.farFrees);
  return text;
}

}  // namespace pc

uint8_t* FarPointer(uint32_t farAddress) {
  const uint32_t segment = farAddress >> 16;
  const uint32_t offset = farAddress & 0xFFFF;
  // The mask wraps at 1 MiB because kMemoryBytes is a power of two: F000:FA6E gives 0xFFA6E, and
  // FFFF:0010 gives 0x100000, which becomes 0. Only the starting address wraps; stepping the
  // returned pointer does not.
  return &pc::Memory[((segment << 4) + offset) & (pc::kMemoryBytes - 1)];
}

// The far heap lies outside the emulated first megabyte, so the host's allocator
// (and AddressSanitizer) guards each block.
void* FarMalloc(uint32_t size) {
  ++pc::Count.farAllocs;
  // The block is zeroed, and a failed allocation returns null but has already been counted.
  return new (std::nothrow) uint8_t[size]();
}

void FarFree(void* block) {
  ++pc::Count.farFrees;
  // A null block frees nothing, yet still counts as a release.
  delete[] static_cast<uint8_t*>(block);
}
