// The brick table and the pixel store.
#include "bricks/bricks.h"

uint16_t BrickTable[256];
uint16_t BrickCount;
uint8_t* PixelStore;
uint16_t PixelFill;
