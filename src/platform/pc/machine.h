// The virtual PC as hosts and tests see it: power-on, the host hook, the keyboard
// buffer, the visible image and the counters of every service call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pc {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr uint16_t kPageFrameSegment = 0xE000;
constexpr uint32_t kEmsPageBytes = 16384;
constexpr uint32_t kVideoMemoryBytes = 512 * 1024;
constexpr uint32_t kBankBytes = 65536;  // window A granularity and size

// Calls that reached each service since power-on.
struct Counters {
  uint64_t ems41 = 0, ems43 = 0, ems44 = 0, ems45 = 0;
  uint64_t emsRefused = 0;     // requests the driver answered with an error status
  uint64_t emsPageCopies = 0;  // 16 KiB copies the board made to map pages
  uint64_t vesa4F02 = 0, vesa4F05 = 0;
  uint64_t bankCopies = 0;  // 64 KiB copies the card made to move window A
  uint64_t bios00 = 0;
  uint64_t port3C6 = 0, port3C8 = 0, port3C9 = 0, portOther = 0;
  uint64_t keyTests = 0, keyReads = 0;
  uint64_t farAllocs = 0, farFrees = 0;
  uint64_t emsPagesAllocated = 0;  // pages granted by 43h, summed
  uint64_t fileRenames = 0;        // renames that replaced their target
  uint64_t folderFlushes = 0;      // of those, the ones whose folder then reached the disk
};
const Counters& GetCounters();
std::string CountersJson();

// What reaches the host: every keyboard test, and the start of every picture the
// card scans out (window A set to bank 0), and every video mode change.
enum class HostEvent { KeyTest, PictureStart, ModeChange };
using HostHook = void (*)(HostEvent event);
void SetHostHook(HostHook hook);

// Power-on: memory, expanded-memory board, card, DAC, keyboard and counters as new.
void PowerOn();

// The whole machine at one moment: memory, the expanded-memory board, the card and its
// DAC, the keyboard buffer, the counters and a pending file fault. The host hook and the
// console sink belong to the host and are not part of it. A test can run a program up to
// some point once and come back to that point for each of its cases.
struct MachineState {
  std::vector<std::function<void()>> restore;  // one for each part, in power-on order
};
std::shared_ptr<const MachineState> SaveMachine();
void RestoreMachine(const MachineState& state);

// Console output of the program goes here (stdout when no sink is set).
using ConsoleSink = void (*)(const char* text, size_t length);
void SetConsoleSink(ConsoleSink sink);

// Keyboard buffer: 15 keystrokes, as the BIOS keeps them. False when full.
bool PushKeystroke(uint8_t character, uint8_t scanCode);
size_t KeystrokesWaiting();

// Video state.
uint8_t VideoMode();  // 3 text, 0x101 graphics (low byte 0x01 never confused: 0x101 kept whole)
uint16_t VesaMode();  // 0 in a BIOS mode, else the VESA mode number
uint8_t CurrentBank();
uint8_t VideoByte(uint32_t linear);  // video memory as the card holds it
void ReadVideoMemory(uint32_t linear, uint8_t* out, size_t count);  // VideoByte of each
uint8_t DacMask();
void DacEntry(int index, uint8_t* red, uint8_t* green, uint8_t* blue);  // 6-bit

// The DAC's 6-bit component widened to 8 bits, the way the screen shows it.
inline uint8_t Widen6To8(uint8_t c) { return static_cast<uint8_t>((c << 2) | (c >> 4)); }

// The visible image: each pixel's value AND the mask, through the DAC.
// RGB: 3 bytes a pixel; ARGB: one 0xFFRRGGBB word a pixel. Black in a text mode.
void VisibleImageRgb(uint8_t* rgb);
void VisibleImageArgb(uint32_t* argb);
// One 64 KiB bank of video memory as the card holds it now (window A for the selected
// bank): pixel values before the mask, for hosts that compare the picture with the one
// they last showed. Valid until window A moves or the mode changes.
const uint8_t* VideoBank(uint8_t bank);

// Expanded memory as the board holds it: the logical page of a handle, brought up to
// date with what was written through the page frame. Null for a page the handle lacks.
const uint8_t* EmsLogicalPage(uint16_t handle, uint16_t page);
size_t EmsOpenHandles();

// File faults for tests: the next file operations of a kind fail. OpenRead fails the next
// stream opened for reading (not a read-only handle); Read makes the next stream read
// deliver no item, as when the file shrank after its length was taken.
// FolderFlush fails the flush of the folder after the next rename, which is done.
enum class FileFault { None, OpenWrite, Write, Flush, Close, Rename, OpenRead, Read, FolderFlush };
void InjectFileFault(FileFault fault);

// What the file services tell the user beside the program's own messages: a file renamed into
// place whose folder could not be flushed to the disk (saved, but not yet safe from a power
// cut), one line without a newline. Standard error when no sink is set.
using FileNoticeSink = void (*)(const char* text);
void SetFileNoticeSink(FileNoticeSink sink);

}  // namespace pc
