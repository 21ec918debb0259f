// The scratch folder of the editor fuzz targets, and a run of the editor on a keystroke
// stream with the watch checking every key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Bricks "a", "b" (short), "t", "u" (tall) and a list naming them in that order (codes 1
// to 4); levels "l" (follows the tall-brick model), "x" (breaks it: tall bricks on row
// 19, codes under tall bricks, codes beyond the library) and "w" (100 bytes); a folder
// "d". Written into the current folder.
void WriteEditorFixture();
// Back to just the fixture: everything else removed, every fixture file rewritten.
void RestoreEditorFixture();

// A good level and a broken one, as the fixture holds them.
std::string FixtureLevel();
std::string BrokenLevel();

// Runs the editor in the current folder on the keystroke stream (see key_stream.h) and
// fails at the first broken invariant. The editor starts once, with the first stream, in
// the fixture (power-on, start-up, library load, up to its first keyboard test); every
// stream starts from there. True when the stream asked for a save, which may have changed
// the folder: restore the fixture before the next stream.
bool RunKeyStream(const uint8_t* data, size_t size);
