// Every program-wide variable of the system, back to zero. A subsystem that adds a
// variable adds it here.
#include "program_state.h"

#include <cstring>

#include "app/app.h"
#include "bricks/bricks.h"
#include "display/display.h"
#include "draw/draw.h"
#include "editor/editor.h"
#include "intro/intro.h"
#include "palette/palette.h"

template <typename T>
static void Zero(T& value) {
  std::memset(static_cast<void*>(&value), 0, sizeof value);
}

void ResetProgramState() {
  // Program frame.
  Zero(RunState);
  Zero(PageFrameAddress);
  Zero(SavedTextMode);
  // Display memory.
  Zero(EmsState);
  Zero(FrameHandle);
  Zero(FrameWindow);
  Zero(PageDirty);
  Zero(DirtyTracking);
  // Drawing.
  Zero(DigitsDrawn);
  // Intro. The generator's load-time state is 1, not 0.
  RandomState = 1;
  // Palette.
  Zero(Palette);
  Zero(PaletteFill);
  // Brick library.
  Zero(BrickTable);
  Zero(BrickCount);
  PixelStore = nullptr;
  Zero(PixelFill);
  Zero(PixelStoreFull);
  Zero(ListBuffer);
  // Level editor.
  Zero(LevelGrid);
  Zero(EditorState);
  Zero(EditorClock);
  Zero(PromptText);
  Zero(PromptLength);
  Zero(PromptDirty);
}
