// The BIOS keyboard buffer and the C library's kbhit and getch over it.
//
// The BIOS keeps keystrokes as (character, scan code) pairs in a 16-word ring that
// holds 15 of them. getch returns the character; for an extended key, whose
// character is 0, the next getch returns the scan code.
#include <algorithm>
#include <array>

#include "platform/pc/internal.h"
#include "platform/pc_services.h"

namespace pc {
namespace {

constexpr int kRingWords = 16;
uint16_t Ring[kRingWords];
int Head = 0;
int Tail = 0;
int PendingScan = -1;  // getch's saved scan code after a 0

}  // namespace

void ResetKeyboard() {
  Head = Tail = 0;
  PendingScan = -1;
}

std::function<void()> KeepKeyboard() {
  std::array<uint16_t, kRingWords> ring;
  std::copy(Ring, Ring + kRingWords, ring.begin());
  return [ring, head = Head, tail = Tail, pendingScan = PendingScan] {
    std::copy(ring.begin(), ring.end(), Ring);
    Head = head;
    Tail = tail;
    PendingScan = pendingScan;
  };
}

bool PushKeystroke(uint8_t character, uint8_t scanCode) {
  const int next = (Tail + 1) % kRingWords;
  if (next == Head) return false;  // full: the BIOS beeps and drops the key
  Ring[Tail] = static_cast<uint16_t>((scanCode << 8) | character);
  Tail = next;
  return true;
}

size_t KeystrokesWaiting() { return static_cast<size_t>((Tail - Head + kRingWords) % kRingWords); }

}  // namespace pc

int KeyboardTest() {
  ++pc::Count.keyTests;
  pc::CallHostHook(pc::HostEvent::KeyTest);
  return (pc::PendingScan >= 0 || pc::Head != pc::Tail) ? 1 : 0;
}

uint8_t KeyboardRead() {
  ++pc::Count.keyReads;
  if (pc::PendingScan >= 0) {
    const auto scan = static_cast<uint8_t>(pc::PendingScan);
    pc::PendingScan = -1;
    return scan;
  }
  // getch waits for a key; the host supplies one at its hook. With no host attached
  // nothing ever will, so the machine answers Esc rather than hang.
  while (pc::Head == pc::Tail) {
    if (!pc::HasHostHook()) return 27;
    pc::CallHostHook(pc::HostEvent::KeyTest);
  }
  const uint16_t word = pc::Ring[pc::Head];
  pc::Head = (pc::Head + 1) % pc::kRingWords;
  const auto character = static_cast<uint8_t>(word & 0xFF);
  if (character == 0) pc::PendingScan = word >> 8;
  return character;
}
