// The brick library: the list file "Bricks.lst" and the bitmaps it names, loaded into
// the brick table and the pixel store.
#pragma once

#include <cstdint>

constexpr uint32_t kPixelStoreBytes = 65536;
constexpr uint16_t kListBufferBytes = 4096;

// A name of the list is at most this many bytes; a longer run is cut after them.
constexpr int kBrickNameBytes = 32;
// What the bitmap loader reads of a brick file: the low byte of the BMP height field (16
// makes a normal brick, any other value a tall one), and 3 bytes a pixel (blue, green, red)
// from the end of the 14-byte file header and the 40-byte information header.
constexpr int32_t kBmpHeightByte = 22;
constexpr int32_t kBmpPixelStart = 54;
constexpr uint16_t kNormalBrickPixels = 512;  // 32 x 16
constexpr uint16_t kTallBrickPixels = 1024;   // 32 x 32

// Per brick: offset of its pixels in PixelStore (a multiple of 512), bit 0 set when tall.
extern uint16_t BrickTable[256];
extern uint16_t BrickCount;
extern uint8_t* PixelStore;  // 65536 bytes, allocated by the program entry
extern uint16_t PixelFill;   // where the next brick's pixels go
// Set when a brick ends at the store's last byte (PixelFill cannot count to 65536, so
// this flag, not PixelFill, tells a full store from an empty one) or when a brick did
// not fit. No brick loads after that: a later one would take a refused brick's code.
extern uint8_t PixelStoreFull;
// The list file, read through this buffer 4096 bytes at a time.
extern uint8_t ListBuffer[kListBufferBytes];

// Editor start-up: one LoadBrickBitmap per name of the list, in file order.
void LoadBrickList(const char* name);
// LoadBrickList only: appends one 32 x 16 or 32 x 32 brick.
void LoadBrickBitmap(const char* name);
