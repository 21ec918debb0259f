// The VESA card: mode 0x101 and text mode 3, window A at A000h, and the VGA DAC.
//
// Window A is 64 KiB at A000:0000 with 64 KiB granularity. Moving it copies: the
// window's bytes go back to the bank it showed, then the new bank is copied in, so a
// store reaches video memory only in the bank that was selected when it was made.
//
// DAC ports: 3C6h pixel mask (ANDed with every pixel value before lookup), 3C8h write
// index, 3C9h data: red, green, blue in turn, the index advancing after every third
// byte. The DAC keeps six bits a component; higher bits of a data byte are dropped.
#include <algorithm>
#include <cstring>

#include "platform/pc/internal.h"
#include "platform/pc_services.h"

namespace pc {
namespace {

constexpr uint16_t kModeText = 3;
constexpr uint16_t kModeVesa640x480x256 = 0x101;

alignas(kHostPageBytes) uint8_t VideoMemory[kVideoMemoryBytes];
uint16_t Mode = kModeText;  // a BIOS mode number, or a VESA mode number
uint8_t Bank = 0;
uint8_t Dac[256][3];
uint8_t Mask = 0xFF;
uint8_t WriteIndex = 0;
uint8_t WriteComponent = 0;

uint8_t* Window() { return &Memory[0xA0000]; }

bool Graphics() { return Mode == kModeVesa640x480x256; }

void LoadBank(uint8_t bank) {
  CopyBytes(Window(), &VideoMemory[size_t{bank} * kBankBytes], kBankBytes);
  ++Count.bankCopies;
}

}  // namespace

void ResetVideoCard() {
  std::memset(VideoMemory, 0, sizeof VideoMemory);
  Mode = kModeText;
  Bank = 0;
  std::memset(Dac, 0, sizeof Dac);
  Mask = 0xFF;
  WriteIndex = 0;
  WriteComponent = 0;
}

std::function<void()> KeepVideoCard() {
  struct Card {
    uint8_t memory[kVideoMemoryBytes];
    uint16_t mode;
    uint8_t bank;
    uint8_t dac[256][3];
    uint8_t mask, writeIndex, writeComponent;
  };
  auto card = std::make_shared<Card>();
  std::memcpy(card->memory, VideoMemory, sizeof VideoMemory);
  std::memcpy(card->dac, Dac, sizeof Dac);
  card->mode = Mode;
  card->bank = Bank;
  card->mask = Mask;
  card->writeIndex = WriteIndex;
  card->writeComponent = WriteComponent;
  return [card] {
    CopyBytes(VideoMemory, card->memory, sizeof VideoMemory);
    std::memcpy(Dac, card->dac, sizeof Dac);
    Mode = card->mode;
    Bank = card->bank;
    Mask = card->mask;
    WriteIndex = card->writeIndex;
    WriteComponent = card->writeComponent;
  };
}

void FlushVideoWindow() {
  if (!Graphics()) return;
  CopyBytes(&VideoMemory[size_t{Bank} * kBankBytes], Window(), kBankBytes);
  ++Count.bankCopies;
}

uint8_t VideoMode() { return Graphics() ? 0x01 : static_cast<uint8_t>(Mode); }
uint16_t VesaMode() { return Graphics() ? Mode : 0; }
uint8_t CurrentBank() { return Bank; }

uint8_t VideoByte(uint32_t linear) {
  if (Graphics() && linear / kBankBytes == Bank) return Window()[linear % kBankBytes];
  return VideoMemory[linear % kVideoMemoryBytes];
}

void ReadVideoMemory(uint32_t linear, uint8_t* out, size_t count) {
  while (count > 0) {
    linear %= kVideoMemoryBytes;
    const auto bank = static_cast<uint8_t>(linear / kBankBytes);
    const size_t inBank = std::min<size_t>(count, kBankBytes - linear % kBankBytes);
    std::memcpy(out, VideoBank(bank) + linear % kBankBytes, inBank);
    out += inBank;
    linear += static_cast<uint32_t>(inBank);
    count -= inBank;
  }
}

const uint8_t* VideoBank(uint8_t bank) {
  const uint32_t banks = kVideoMemoryBytes / kBankBytes;
  if (Graphics() && bank == Bank) return Window();
  return &VideoMemory[size_t{bank % banks} * kBankBytes];
}

uint8_t DacMask() { return Mask; }

void DacEntry(int index, uint8_t* red, uint8_t* green, uint8_t* blue) {
  *red = Dac[index & 0xFF][0];
  *green = Dac[index & 0xFF][1];
  *blue = Dac[index & 0xFF][2];
}

template <typename Put>
static void ForEachVisiblePixel(Put put) {
  uint32_t colour[256];
  for (int i = 0; i < 256; ++i) {
    colour[i] = (uint32_t{Widen6To8(Dac[i][0])} << 16) | (uint32_t{Widen6To8(Dac[i][1])} << 8) |
                Widen6To8(Dac[i][2]);
  }
  const uint32_t pixels = kScreenWidth * kScreenHeight;
  if (!Graphics()) {
    for (uint32_t i = 0; i < pixels; ++i) put(i, 0u);
    return;
  }
  for (uint32_t start = 0; start < pixels; start += kBankBytes) {
    const uint32_t bank = start / kBankBytes;
    const uint8_t* source = bank == Bank ? Window() : &VideoMemory[start];
    const uint32_t end = std::min(pixels, start + kBankBytes);
    for (uint32_t i = start; i < end; ++i) put(i, colour[source[i - start] & Mask]);
  }
}

void VisibleImageRgb(uint8_t* rgb) {
  ForEachVisiblePixel([rgb](uint32_t i, uint32_t c) {
    rgb[3 * i] = static_cast<uint8_t>(c >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(c >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(c);
  });
}

void VisibleImageArgb(uint32_t* argb) {
  ForEachVisiblePixel([argb](uint32_t i, uint32_t c) { argb[i] = 0xFF000000u | c; });
}

}  // namespace pc

using pc::Count;

uint16_t Int10_4F02_SetVesaMode(uint16_t mode) {
  ++Count.vesa4F02;
  if ((mode & 0x1FF) != pc::kModeVesa640x480x256) return 0x014F;
  const bool keepMemory = (mode & 0x8000) != 0;
  pc::Mode = pc::kModeVesa640x480x256;
  if (!keepMemory) {
    std::memset(pc::VideoMemory, 0, sizeof pc::VideoMemory);
  }
  pc::Bank = 0;
  pc::LoadBank(0);
  pc::CallHostHook(pc::HostEvent::ModeChange);
  return kVesaOk;
}

uint16_t Int10_4F05_SetWindowPosition(uint8_t window, uint16_t position) {
  ++Count.vesa4F05;
  const uint32_t banks = pc::kVideoMemoryBytes / pc::kBankBytes;
  if (!pc::Graphics() || window != 0 || position >= banks) return 0x014F;  // window A only
  if (position == 0) pc::CallHostHook(pc::HostEvent::PictureStart);
  if (position != pc::Bank) {
    pc::FlushVideoWindow();
    pc::Bank = static_cast<uint8_t>(position);
    pc::LoadBank(pc::Bank);
  }
  return kVesaOk;
}

void Int10_00_SetVideoMode(uint8_t mode) {
  ++Count.bios00;
  pc::FlushVideoWindow();
  pc::Mode = mode & 0x7F;
  pc::CallHostHook(pc::HostEvent::ModeChange);
}

void OutPortByte(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3C6:
      ++Count.port3C6;
      pc::Mask = value;
      break;
    case 0x3C8:
      ++Count.port3C8;
      pc::WriteIndex = value;
      pc::WriteComponent = 0;
      break;
    case 0x3C9:
      ++Count.port3C9;
      pc::Dac[pc::WriteIndex][pc::WriteComponent] = value & 0x3F;
      if (++pc::WriteComponent == 3) {
        pc::WriteComponent = 0;
        ++pc::WriteIndex;  // wraps from 255 to 0, as the DAC's index register does
      }
      break;
    default:
      ++Count.portOther;
      break;
  }
}
