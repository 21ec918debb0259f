// How large the window shows the PC's 640 x 480 picture, from the display's usable area in
// its own (physical) pixels and its DPI. Plain code, without SDL, so that the choice is
// tested on its own.
#pragma once

struct DisplayRoom {
  int usableWidth = 0, usableHeight = 0;  // the usable area (the taskbar's taken off)
  int frameWidth = 0, frameHeight = 0;    // the window's borders and title bar, both sides
  float dpi = 96;                         // the display's; 96 is 100 % scaling
};

// 2 at 96 DPI and proportionally more on a denser display (3 at 144, 4 at 192), lowered to
// the largest whole number whose window fits the usable area; at least 1.
int WindowScale(const DisplayRoom& room);

// The largest whole number at which the picture fits width x height; 0 when it does not fit
// even at 1.
int WholeScaleWithin(int width, int height);
