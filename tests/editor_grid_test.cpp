// The level grid: the placement rules as one table of cases, the grid reset, the tall
// test and the reset of the editor state.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <type_traits>

#include "bricks/bricks.h"
#include "editor/editor.h"
#include "support/machine.h"

namespace {

// Codes 1 and 3 are normal bricks, 2 and 4 tall ones.
constexpr uint8_t N = 1, T = 2, N2 = 3, T2 = 4;
// Each table case plays out in this one inner column, so there are filled columns on both sides of
// it and a write one cell to the left or right shows up in the comparison.
constexpr int kColumn = 7;

// Bit 0 of an entry marks a tall brick and code n uses entry n - 1, so 512 | 1 in entry 1 makes
// code 2 tall. The offsets leave 512 for a normal brick and 1024 for a tall one: entry 2 starts at
// 512 + 1024 = 1536.
void SetUpBricks() {
  LoadProgram();
  BrickCount = 4;
  BrickTable[0] = 0;
  BrickTable[1] = 512 | 1;
  BrickTable[2] = 1536;
  BrickTable[3] = 2048 | 1;
}

// The default x equals the mark that the test puts into the redraw fields before the call, so an
// empty Cell compares equal to a field that was not written.
struct Cell {
  int16_t x = -1, y = 0;  // x -1: none recorded
};

// Both maps list only the cells that hold a code. A row missing from `after` is expected to be 0,
// so a code in `before` that is left out of `after` must have been emptied, like row 19 in "tall
// on row 18 empties row 19".
struct PlacementCase {
  std::string name;
  std::map<int, uint8_t> before;  // rows of the cursor's column; every other cell 0
  uint8_t brush;
  int16_t cursorY;
  std::map<int, uint8_t> after;
  // The first is the cursor's own cell. The second is a cell outside the new brick whose picture
  // changes too: a tall brick put on row 5 over one on row 6 exposes the old lower half on row 7.
  Cell redraw1, redraw2;
};

Cell At(int16_t y) { return Cell{kColumn, y}; }
const Cell None{};

// Each case: before (rows of the cursor's column), brush, cursor row, after, recorded cells.
const PlacementCase kCases[] = {
    {"tall on row 19: nothing", {{18, N}, {19, N2}}, T, 19, {{18, N}, {19, N2}}, None, None},
    {"tall on row 19 under a tall brick: nothing", {{18, T}}, T2, 19, {{18, T}}, None, None},
    {"normal on empty", {}, N, 5, {{5, N}}, At(5), None},
    {"normal on a normal brick", {{5, N2}}, N, 5, {{5, N}}, At(5), None},
    {"normal on row 0", {{1, N2}}, N, 0, {{0, N}, {1, N2}}, At(0), None},
    {"normal on row 19", {{18, N2}}, N, 19, {{18, N2}, {19, N}}, At(19), None},
    {"eraser on empty cell records it", {}, 0, 3, {}, At(3), None},
    {"eraser on a normal brick", {{3, N}}, 0, 3, {}, At(3), None},
    {"normal on a tall brick frees its lower half", {{5, T}}, N, 5, {{5, N}}, At(5), At(6)},
    {"eraser on a tall brick", {{5, T}}, 0, 5, {}, At(5), At(6)},
    {"eraser on a tall brick on row 0", {{0, T}}, 0, 0, {}, At(0), At(1)},
    {"normal on a lower half removes the brick", {{4, T}}, N, 5, {{5, N}}, At(5), At(4)},
    {"eraser on a lower half empties both cells", {{4, T}}, 0, 5, {}, At(5), At(4)},
    {"eraser on a lower half on row 19", {{18, T}}, 0, 19, {}, At(19), At(18)},
    {"tall on empty", {}, T, 5, {{5, T}}, At(5), None},
    {"tall on row 0", {}, T, 0, {{0, T}}, At(0), None},
    {"tall covers a normal brick below", {{6, N}}, T, 5, {{5, T}}, At(5), None},
    {"tall on a normal brick", {{5, N}, {7, N2}}, T, 5, {{5, T}, {7, N2}}, At(5), None},
    {"tall on the tall brick below: repaint its half", {{6, T2}}, T, 5, {{5, T}}, At(5), At(7)},
    {"tall on a tall brick", {{5, T2}}, T, 5, {{5, T}}, At(5), None},
    {"tall on itself records only its cell", {{5, T}}, T, 5, {{5, T}}, At(5), None},
    {"tall on row 18 empties row 19", {{19, N}}, T, 18, {{18, T}}, At(18), None},
    {"tall on 18 over a tall code on 19: no row 20", {{19, T2}}, T, 18, {{18, T}}, At(18), None},
    {"tall on 17 over a tall brick on 18", {{18, T2}}, T, 17, {{17, T}}, At(17), At(19)},
    {"tall on the lower half of the brick above", {{4, T2}}, T, 5, {{5, T}}, At(5), At(4)},
    {"tall between two tall: upper not recorded", {{4, T2}, {6, T2}}, T, 5, {{5, T}}, At(5), At(7)},
    {"tall on 18 under a tall brick on 17", {{17, T2}, {19, N}}, T, 18, {{18, T}}, At(18), At(17)},
    {"normal on the upper of stacked tall codes", {{5, T}, {6, T2}}, N, 5, {{5, N}}, At(5), At(6)},
    {"normal on a tall code a load put on 19", {{19, T}}, N, 19, {{19, N}}, At(19), None},
    {"eraser on a tall code under a tall code", {{4, T}, {5, T2}}, 0, 5, {}, At(5), At(4)},
    {"a code beyond the library is normal", {{5, 200}}, T, 5, {{5, T}}, At(5), None},
};

TEST(PlaceBrush, TableOfCases) {
  for (const PlacementCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh program for each case: only the listed cells are written below, so the rest of the
    // column has to be empty already.
    SetUpBricks();
    // Every other column holds a tall brick on each even row, to catch stray writes.
    uint8_t expected[kGridRows][kGridColumns] = {};
    for (int y = 0; y < kGridRows; ++y) {
      for (int x = 0; x < kGridColumns; ++x) {
        if (x == kColumn) continue;
        LevelGrid[y][x] = expected[y][x] = (y % 2 == 0) ? T2 : 0;
      }
    }
    // The codes go straight into the grid, not through PlaceBrush, because some cases start from
    // states that placement refuses to make, such as a tall code on row 19.
    for (const auto& [row, code] : c.before) LevelGrid[row][kColumn] = code;
    for (const auto& [row, code] : c.after) expected[row][kColumn] = code;
    EditorState.cursorX = kColumn;
    EditorState.cursorY = c.cursorY;
    EditorState.brush = c.brush;
    // A refused placement writes none of these fields, so the marks have to be set here or the
    // ones from the case before would be read.
    EditorState.redraw1X = EditorState.redraw2X = -1;
    // Row 99 lies outside the grid, so a row that PlaceBrush records can't be mistaken for it.
    EditorState.redraw1Y = EditorState.redraw2Y = 99;

    PlaceBrush();

    for (int y = 0; y < kGridRows; ++y) {
      for (int x = 0; x < kGridColumns; ++x) {
        EXPECT_EQ(LevelGrid[y][x], expected[y][x]) << "cell (" << x << ", " << y << ")";
      }
    }
    EXPECT_EQ(EditorState.redraw1X, c.redraw1.x);
    if (c.redraw1.x != -1) {
      EXPECT_EQ(EditorState.redraw1Y, c.redraw1.y);
    } else {
      EXPECT_EQ(EditorState.redraw1Y, 99) << "a refusal writes no field";
    }
    EXPECT_EQ(EditorState.redraw2X, c.redraw2.x);
    // The row counts only together with a recorded x; for the second cell nothing is asserted
    // about it otherwise.
    if (c.redraw2.x != -1) {
      EXPECT_EQ(EditorState.redraw2Y, c.redraw2.y);
    }
  }
}

TEST(PlaceBrush, EraserAndEmptyAreNormalWhateverTheTable) {
  LoadProgram();
  // An odd value in every entry makes each code from 1 up tall. Code 0 has no entry before it, so
  // it must be answered without a look at the table.
  for (uint16_t& entry : BrickTable) entry = 1;
  // Code 255 still tests as tall with a count of one: the count does not limit the lookup.
  BrickCount = 1;
  EXPECT_FALSE(IsTallCode(0));
  EXPECT_TRUE(IsTallCode(1));
  EXPECT_TRUE(IsTallCode(255));
  // The eraser on row 19 is not refused, and an empty cell under the cursor frees nothing.
  LevelGrid[18][3] = 0;
  EditorState.cursorX = 3;
  EditorState.cursorY = 19;
  EditorState.brush = 0;
  EditorState.redraw1X = EditorState.redraw2X = -1;
  PlaceBrush();
  EXPECT_EQ(EditorState.redraw1X, 3);
  EXPECT_EQ(EditorState.redraw1Y, 19);
  // If code 0 counted as tall, the empty cell on row 18 would look like a brick reaching down to
  // row 19 and would be recorded here.
  EXPECT_EQ(EditorState.redraw2X, -1);
}

// Code 255 is the highest a one-byte cell can hold and it reads entry 254, so the table needs no
// entry for code 0.
TEST(IsTallCode, ReadsBitZeroOfTheEntryBeforeTheCode) {
  LoadProgram();
  BrickTable[0] = 512;
  BrickTable[1] = 1024 | 1;
  // The value 3 has bit 1 set as well, yet the answer is still a plain true.
  BrickTable[254] = 3;
  EXPECT_FALSE(IsTallCode(1));
  EXPECT_TRUE(IsTallCode(2));
  // Code 3 reads entry 2, which this test leaves as LoadProgram set it.
  EXPECT_FALSE(IsTallCode(3));
  EXPECT_TRUE(IsTallCode(255));
}

TEST(ClearLevelGrid, EmptiesEveryCellAndTheBrickCount) {
  LoadProgram();
  // A nonzero fill, so a cell that the clear passes over can't look empty.
  for (auto& row : LevelGrid) {
    for (uint8_t& cell : row) cell = 0xA5;
  }
  // The clear also drops the brick count, so bricks that are to be counted have to be loaded after
  // it.
  BrickCount = 17;
  ClearLevelGrid();
  for (const auto& row : LevelGrid) {
    for (uint8_t cell : row) ASSERT_EQ(cell, 0);
  }
  EXPECT_EQ(BrickCount, 0);
}

TEST(ResetEditorState, HomesCursorBrushAndViewAndLeavesTheRedrawFields) {
  LoadProgram();
  // The values go in by declaration order: 7, 6, 11 and 12 land in the redraw fields, which the
  // last four checks expect back unchanged. All other values are nonzero, so each reset to 0 is
  // visible.
  EditorState = {9, 8, 3, 5, 4, 7, 6, 11, 12, 9, 12, 3};
  ResetEditorState();
  EXPECT_EQ(EditorState.cursorX, 0);
  EXPECT_EQ(EditorState.cursorY, 0);
  EXPECT_EQ(EditorState.brush, 0);
  EXPECT_EQ(EditorState.oldCursorX, 0);
  EXPECT_EQ(EditorState.oldCursorY, 0);
  EXPECT_EQ(EditorState.gridColour, 0);
  EXPECT_EQ(EditorState.scrollX, 0);
  EXPECT_EQ(EditorState.scrollY, 0);
  EXPECT_EQ(EditorState.redraw1X, 7);
  EXPECT_EQ(EditorState.redraw1Y, 6);
  EXPECT_EQ(EditorState.redraw2X, 11);
  EXPECT_EQ(EditorState.redraw2Y, 12);
}

// These checks run at compile time, so a field that is moved or retyped against them stops the
// build before a test runs.
TEST(EditorRecords, FieldsInOrderWithTheirTypes) {
  static_assert(std::is_same_v<decltype(EditorStateRecord::cursorX), int16_t>);
  static_assert(std::is_same_v<decltype(EditorStateRecord::gridColour), uint8_t>);
  static_assert(std::is_same_v<decltype(EditorStateRecord::scrollY), int16_t>);
  static_assert(std::is_same_v<decltype(EditorClockRecord::time), float>);
  static_assert(std::is_same_v<decltype(EditorClockRecord::messageTimer), int16_t>);
  static_assert(offsetof(EditorStateRecord, redraw2Y) == 16);
  // Nine two-byte fields fill bytes 0 to 17. The one-byte colour sits at 18 and byte 19 is
  // padding, since the int16_t after it needs an even offset.
  static_assert(offsetof(EditorStateRecord, gridColour) == 18);
  static_assert(offsetof(EditorStateRecord, scrollX) == 20);
  static_assert(offsetof(EditorClockRecord, redrawMode) == 4);
  static_assert(offsetof(EditorClockRecord, messageCode) == 6);
  static_assert(offsetof(EditorClockRecord, messageTimer) == 8);
  // One byte per cell. The level file is this array as it lies in memory, so another size would
  // also change the only length that loads.
  static_assert(sizeof(LevelGrid) == 640);
  SUCCEED();
}

}  // namespace
