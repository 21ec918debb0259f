// Drawing state shared by the routines.
#include "draw/draw.h"

int16_t DigitsDrawn;
