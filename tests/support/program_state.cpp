// Every program-wide variable of the system, in one list. A subsystem that adds a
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

namespace {

struct Variable {
  void* address;
  size_t size;
};

template <typename T>
Variable Of(T& value) {
  return {static_cast<void*>(&value), sizeof value};
}

const Variable kVariables[] = {
    // Program frame.
    Of(RunState), Of(PageFrameAddress), Of(SavedTextMode),
    // Display memory.
    Of(EmsState), Of(FrameHandle), Of(FrameWindow), Of(PageDirty), Of(DirtyTracking),
    // Drawing.
    Of(DigitsDrawn),
    // Intro.
    Of(RandomState),
    // Palette.
    Of(Palette), Of(PaletteFill),
    // Brick library.
    Of(BrickTable), Of(BrickCount), Of(PixelStore), Of(PixelFill), Of(PixelStoreFull),
    Of(ListBuffer),
    // Level editor.
    Of(LevelGrid), Of(EditorState), Of(EditorClock), Of(PromptText), Of(PromptLength),
    Of(PromptDirty)};

}  // namespace

void ResetProgramState() {
  for (const Variable& v : kVariables) std::memset(v.address, 0, v.size);
  // The generator's load-time state is 1, not 0.
  RandomState = 1;
}

ProgramState SaveProgramState() {
  ProgramState state;
  for (const Variable& v : kVariables) {
    const auto* bytes = static_cast<const uint8_t*>(v.address);
    state.variables.insert(state.variables.end(), bytes, bytes + v.size);
  }
  if (PixelStore != nullptr) state.pixelStore.assign(PixelStore, PixelStore + kPixelStoreBytes);
  return state;
}

void RestoreProgramState(const ProgramState& state) {
  const uint8_t* bytes = state.variables.data();
  for (const Variable& v : kVariables) {
    std::memcpy(v.address, bytes, v.size);
    bytes += v.size;
  }
  if (PixelStore != nullptr && !state.pixelStore.empty())
    std::memcpy(PixelStore, state.pixelStore.data(), kPixelStoreBytes);
}
