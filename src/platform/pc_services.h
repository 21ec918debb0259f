// The PC services the system calls, named after the BIOS, driver and C-library
// functions they stand for. This is the only header of the platform the system includes.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Expanded-memory driver, INT 67h. Each returns the driver's status byte (AH). ----
constexpr uint8_t kEmsOk = 0x00;
constexpr uint8_t kEmsInvalidHandle = 0x83;
constexpr uint8_t kEmsNotEnoughPages = 0x87;
constexpr uint8_t kEmsZeroPagesRequested = 0x89;
constexpr uint8_t kEmsLogicalPageOutOfRange = 0x8A;
constexpr uint8_t kEmsPhysicalPageOutOfRange = 0x8B;

uint8_t Int67_41_GetPageFrame(uint16_t* segment);
uint8_t Int67_43_AllocatePages(uint16_t pageCount, uint16_t* handle);
uint8_t Int67_44_MapHandlePage(uint8_t physicalPage, uint16_t logicalPage, uint16_t handle);
uint8_t Int67_45_DeallocatePages(uint16_t handle);

// ---- Video BIOS, INT 10h. The VESA functions return AX (004Fh: supported and done). ----
constexpr uint16_t kVesaOk = 0x004F;

uint16_t Int10_4F02_SetVesaMode(uint16_t mode);
uint16_t Int10_4F05_SetWindowPosition(uint8_t window, uint16_t position);
void Int10_00_SetVideoMode(uint8_t mode);

// ---- I/O ports (the VGA DAC: 3C6h mask, 3C8h write index, 3C9h data). ----
void OutPortByte(uint16_t port, uint8_t value);

// ---- Real-mode memory. A far address holds the segment in its high 16 bits. ----
constexpr uint32_t kRomFont8x8 = 0xF000FA6Eu;  // BIOS 8 x 8 font, characters 0..127
// Interrupt vector 1Fh: the far address of the 8 x 8 font's characters 128..255 in the same
// form (0000:0000 while none is loaded).
constexpr uint32_t kInt1FVector = 0x0000007Cu;
constexpr uint32_t kVideoWindowA = 0xA0000000u;

// The first megabyte is addressed as an 8086 does: (segment << 4) + offset, wrapping at 1 MiB.
uint8_t* FarPointer(uint32_t farAddress);

// ---- Far heap (farmalloc / farfree). ----
void* FarMalloc(uint32_t size);
void FarFree(void* block);

// ---- Keyboard (kbhit / getch): extended keys read as 0, then the scan code. ----
int KeyboardTest();
uint8_t KeyboardRead();

// ---- Console (printf). ----
int ConsolePrintf(const char* format, ...);

// ---- C-library files, by role: streams (fopen family) and read-only handles (open family).
// As on DOS, only regular files open: a folder or a device name fails like a missing file. ----
struct FileStream;
FileStream* StreamOpen(const char* name, const char* mode);  // "rb" or "wb"
size_t StreamRead(void* buffer, size_t size, size_t count, FileStream* stream);
size_t StreamWrite(const void* buffer, size_t size, size_t count, FileStream* stream);
int StreamSeek(FileStream* stream, int32_t offset);  // from the start; 0 on success
int StreamFlush(FileStream* stream);                 // 0 on success, data on the disk
int StreamClose(FileStream* stream);                 // 0 on success
int HandleOpenReadOnly(const char* name);            // -1 on failure
int32_t HandleFileLength(int handle);                // -1 when the handle is not valid
int HandleClose(int handle);
int FileRename(const char* from, const char* to);  // replaces an existing target; 0 on success
int FileRemove(const char* name);                  // 0 on success
