// The 256-entry palette on the DAC's 6-bit scale, its default colours, its upload to
// the DAC, and colour matching that claims new entries for new colours.
#pragma once

#include <cstdint>

// A colour as the brick loader hands it over: red in bits 15..11, green in 10..6,
// blue in 5..1, five bits each; bit 0 is always 1.
using ColourKey = uint16_t;

extern uint8_t Palette[256][3];  // red, green, blue, 0..63 each
extern uint8_t PaletteFill;      // next entry colour matching may claim; never past 255
extern const uint8_t DefaultColours[8][3];

// Entries 0..15 and PaletteFill := 16; the DAC is not touched.
void InitDefaultPalette();
// All 256 entries to the DAC: mask, index 0, then 768 data bytes.
void UploadPalette();
// A colour whose nearest entry lies farther than this (the squared distance on the 6-bit
// scale) claims an entry of its own while one is left.
constexpr int32_t kClaimDistance = 4;
// The brick loader, once a pixel: the nearest entry, or a newly claimed one.
uint8_t MatchColour(ColourKey key);
