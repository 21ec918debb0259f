// The level editor: the level grid and its placement rules, the editor's two state
// records, the editor loop and its keys, level files with the file prompt and the
// message line, and the composition of the editor screen.
#pragma once

#include <cstdint>

// ---- Level grid ----

constexpr int kGridColumns = 32;
constexpr int kGridRows = 20;
constexpr int kLevelBytes = kGridColumns * kGridRows;  // a level file is exactly this long

// ---- Screen layout ----

constexpr int16_t kCellWidth = 32;  // a grid cell on screen, in pixels
constexpr int16_t kCellHeight = 16;
constexpr int16_t kVisibleColumns = 20;  // the grid window, in cells
constexpr int16_t kVisibleRows = 20;
constexpr int16_t kLineX = 64;  // the prompt and message line
constexpr int16_t kLineY = 440;
constexpr int16_t kLineWidth = 304;
constexpr int16_t kLineHeight = 8;

// Cell (x, y) is LevelGrid[y][x], byte 32y + x: 0 empty, n the n-th brick of the list.
// A tall brick's code stands in its upper cell; the cell under it holds 0.
extern uint8_t LevelGrid[kGridRows][kGridColumns];

// False for 0 (empty, eraser); for n >= 1 the tall flag of BrickTable[n - 1].
bool IsTallCode(uint8_t code);
// Editor start-up, before the brick list is read: every cell 0, then BrickCount 0.
void ClearLevelGrid();
// The space bar: the brush at the cursor, keeping tall bricks whole; records in the
// redraw fields of EditorState the (at most two) cells that now look different.
void PlaceBrush();

// ---- Editor state records ----

struct EditorStateRecord {
  int16_t cursorX;     // grid column, 0..31
  int16_t cursorY;     // grid row, 0..19
  int16_t brush;       // 0 eraser, n brick code n; 0..BrickCount
  int16_t oldCursorX;  // screen cell where the cursor outline was last drawn
  int16_t oldCursorY;
  int16_t redraw1X;  // first cell to redraw in this frame; -1 none
  int16_t redraw1Y;
  int16_t redraw2X;  // second cell to redraw in this frame; -1 none
  int16_t redraw2Y;
  uint8_t gridColour;  // outline of empty cells and paint over the old cursor; 0 none
  int16_t scrollX;     // first visible grid column, 0..12
  int16_t scrollY;     // first visible grid row, always 0
};

struct EditorClockRecord {
  float time;            // frames since editor start
  uint8_t redrawMode;    // full redraw this frame: 0 none, 1 keep empty cells, 2 clear them
  uint8_t promptMode;    // 0 none, 1 save prompt, 2 load prompt
  uint8_t messageCode;   // entry of MessageTable the message line shows
  int16_t messageTimer;  // frames left for the message line
};

static_assert(sizeof(float) == 4, "the frame clock is a 32-bit float");

extern EditorStateRecord EditorState;
extern EditorClockRecord EditorClock;

// Editor start-up: cursor, brush, grid colour and view to 0; the redraw fields are left.
void ResetEditorState();

// ---- Editor loop ----

// The run-state loop, when RunState is 2. Sets RunState to 0 first; returns on Esc.
void RunEditor();
// The pieces' start-up steps: grid, brick list, editor state, prompt.
void InitEditor();
// The pieces' per-frame update steps: the message timer.
void UpdateEditor();
// The pieces' per-frame drawing steps: grid and selector, cursor, prompt, message.
void DrawEditor();

// ---- File prompt and level files ----

constexpr int kPromptCharacters = 30;

extern char PromptText[32];   // the typed name, zero-terminated
extern int16_t PromptLength;  // characters typed, 0..30; -1 while no input is in progress
extern uint8_t PromptDirty;   // the prompt line is blanked before it is drawn next

// Editor start-up: empty text, no input in progress, nothing to blank.
void ResetPrompt();
// The editor loop, instead of its own keys, while promptMode is not 0: at most one key.
void PollPrompt();
// Drawing step: blanks the prompt line when asked to, then the label and the text.
void DrawPrompt();

// Enter on the save prompt. Writes a temporary file beside the target and renames it
// over the target, so a failed save leaves the old level as it was ("Save Failed").
void SaveLevel(const char* name);
// Enter on the load prompt. A file of exactly 640 bytes replaces LevelGrid whole and
// asks for a redraw that keeps empty cells; anything else only sets a message.
void LoadLevel(const char* name);

// ---- Message line ----

constexpr uint8_t kMessageFileMissing = 1;
constexpr uint8_t kMessageWrongFormat = 2;
constexpr uint8_t kMessageSaveFailed = 3;
constexpr int16_t kMessageFrames = 30;  // the timer a message starts with

// The message texts by messageCode; entry 0 is empty.
extern const char* const MessageTable[4];

// Shows a message from the next drawing on: MessageTable[code], restarted at 30 frames.
void ShowMessage(uint8_t code);
// Update step: counts messageTimer down to 0.
void TickMessage();
// Drawing step: the message while the timer is above 1, the line blanked at 1.
void DrawMessage();

// ---- Screen composition ----

// First drawing step: recorded cells, the full redraw if requested, brush selector, counters.
void ComposeEditorScreen();
// Second drawing step: paints over the old cursor outline and draws the new one.
void DrawCursor();
