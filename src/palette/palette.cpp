// The palette table, its default part, and its upload through the DAC's ports.
#include "palette/palette.h"

#include "platform/pc_services.h"

uint8_t Palette[256][3];
uint8_t PaletteFill;

const uint8_t DefaultColours[8][3] = {
    {0, 0, 0},  {0, 0, 31},  {0, 31, 0},  {0, 31, 31},
    {31, 0, 0}, {31, 0, 31}, {31, 31, 0}, {31, 31, 31},
};

void InitDefaultPalette() {
  for (int i = 0; i < 8; ++i) {
    for (int c = 0; c < 3; ++c) {
      Palette[i][c] = DefaultColours[i][c];
      // The brighter half: 0 becomes 32 and 31 becomes 63, the top of the 6-bit scale.
      Palette[8 + i][c] = static_cast<uint8_t>(DefaultColours[i][c] + 32);
    }
  }
  // Entries 16..255 keep their old bytes, which MatchColour still searches.
  PaletteFill = 16;
}

void UploadPalette() {
  OutPortByte(0x3C6, 0xFF);
  // Set once: the DAC moves to the next entry after every third data byte.
  OutPortByte(0x3C8, 0);
  for (const auto& entry : Palette) {
    for (uint8_t component : entry) OutPortByte(0x3C9, component);
  }
}
