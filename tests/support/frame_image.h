// Test support for drawing: the whole frame read at once, a patterned background that
// shows every stray write, and the memory that drawing must never touch.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The nineteen frame pages as the board holds them, 19 x 16384 bytes (pixel (x, y) at
// 640y + x; the last 4096 bytes belong to no pixel).
std::vector<uint8_t> FramePages();

// The background colour PaintBackground leaves at (x, y): never below 16.
uint8_t Background(int x, int y);
// Writes Background into every pixel and 0xEE into the unused end of page 18, through
// the system's own mapping, marking nothing; then sets every PageDirty counter to 0.
void PaintBackground();

// The first megabyte with the page frame's physical pages 0 and 1 (the drawing window)
// blanked out: what drawing must leave exactly as it was.
std::vector<uint8_t> MemoryBesideWindow();

// Compares the frame with the painted background changed by `expected`, which returns
// the colour a pixel should now hold, or -1 for "background". Empty when all match,
// else a description of the first mismatches.
std::string FrameDifferences(const std::function<int(int x, int y)>& expected);
