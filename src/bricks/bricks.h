// The brick library: the list file "Bricks.lst" and the bitmaps it names, loaded into
// the brick table and the pixel store.
#pragma once

#include <cstdint>

// Per brick: offset of its pixels in PixelStore (a multiple of 512), bit 0 set when tall.
extern uint16_t BrickTable[256];
extern uint16_t BrickCount;
extern uint8_t* PixelStore;  // 65536 bytes, allocated by the program entry
extern uint16_t PixelFill;

// Editor start-up: one LoadBrickBitmap per name of the list, in file order.
void LoadBrickList(const char* name);
// LoadBrickList only: appends one 32 x 16 or 32 x 32 brick.
void LoadBrickBitmap(const char* name);
