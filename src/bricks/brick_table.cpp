// The brick table, the pixel store and the list buffer.
#include "bricks/bricks.h"

uint16_t BrickTable[256];
uint16_t BrickCount;
uint8_t* PixelStore;
uint16_t PixelFill;
uint8_t PixelStoreFull;
uint8_t ListBuffer[kListBufferBytes];
