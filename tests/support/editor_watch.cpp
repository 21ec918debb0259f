// The editor driven in this process, and the checks of its invariants at every key.
#include "editor_watch.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/app.h"
#include "bricks/bricks.h"
#include "display/display.h"
#include "editor/editor.h"
#include "host_system.h"
#include "palette/palette.h"
#include "platform/pc/machine.h"
#include "program_state.h"

namespace {

// Runs the editor inside this process and checks what each keystroke did to its grid, files and
// state. DriveEditor installs OnHostEvent, which calls the caller's step whenever a keyboard test
// finds no key waiting. A step calls EditorWatch::Check for the previous key, then Note and
// PushKey for the next one. Note records the grid and any file concerned, and Check compares them
// with the outcome before it looks at the general rules. The checks return an empty string on
// success, else a description of what broke.
const std::function<bool()>* Step = nullptr;
bool StepDone = false;

void OnHostEvent(pc::HostEvent event) {
  // While a key is still waiting the step is held back, so it sees the result of its last
  // keystroke before choosing another.
  if (event != pc::HostEvent::KeyTest || pc::KeystrokesWaiting() > 0) return;
  if (!StepDone && !(*Step)()) StepDone = true;
  if (StepDone) pc::PushKeystroke(27, 1);
}

void DropConsole(const char*, size_t) {}

// The arguments arrive as long, so each format must use %ld; text beyond 255 characters is cut
// off.
std::string Say(const char* format, long a = 0, long b = 0, long c = 0) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

bool Inside(int x, int y, int left, int top, int width, int height) {
  return x >= left && x < left + width && y >= top && y < top + height;
}

// The placement rules, written out once more from the table of cases.
void ReferencePlace(uint8_t grid[640], int x, int y, uint8_t brush) {
  auto cell = [&](int row) -> uint8_t& { return grid[row * 32 + x]; };
  // A code is the brick's index plus one, and 0 is an empty cell, which must not reach the table
  // lookup.
  auto tall = [](uint8_t code) { return code != 0 && (BrickTable[code - 1] & 1) != 0; };
  // Both old codes are read before the brush is written, because the rules depend on what stood
  // there.
  const uint8_t above = y > 0 ? cell(y - 1) : 0;
  const uint8_t here = cell(y);
  // Row 19 has no row beneath it for the lower half, so a tall brush leaves the grid as it was.
  if (tall(brush) && y == 19) return;
  cell(y) = brush;
  // A short brush over a tall brick also frees the cell that brick covered: replacing one on row 5
  // clears row 6.
  if (tall(here) && !tall(brush) && y <= 18) cell(y + 1) = 0;
  // Placing into the lower half of a tall brick removes that brick: a brush on row 6 clears a tall
  // code on row 5.
  if (y >= 1 && tall(above)) cell(y - 1) = 0;
  if (tall(brush)) cell(y + 1) = 0;
}

}  // namespace

void DriveEditor(const std::string& folder, bool intro, const std::function<bool()>& step) {
  std::error_code ec;
  const std::filesystem::path home = std::filesystem::current_path(ec);
  // The editor opens names relative to the working folder, so the process moves there and returns
  // to home at the end.
  if (!ec) std::filesystem::current_path(folder, ec);
  if (ec) {
    std::fprintf(stderr, "DriveEditor: cannot work in %s\n", folder.c_str());
    std::abort();
  }
  pc::PowerOn();
  ResetProgramState();
  pc::SetConsoleSink(DropConsole);
  // Step and StepDone must be set before the hook is installed, since OnHostEvent dereferences
  // Step.
  Step = &step;
  StepDone = false;
  pc::SetHostHook(OnHostEvent);
  if (intro) {
    ProgramEntry();
  } else {
    StartUp();
    RunState = 2;
    RunEditor();
    ShutDown();
  }
  pc::SetHostHook(nullptr);
  pc::SetConsoleSink(nullptr);
  Step = nullptr;
  std::filesystem::current_path(home, ec);
  if (ec) std::abort();
}

void PushKey(uint8_t character, uint8_t scanCode) { pc::PushKeystroke(character, scanCode); }

std::string CheckTallModel() {
  for (int y = 0; y < kGridRows; ++y) {
    for (int x = 0; x < kGridColumns; ++x) {
      const uint8_t code = LevelGrid[y][x];
      if (code > BrickCount)
        return Say("cell (%ld, %ld) holds code %ld beyond the library", x, y, code);
      if (!IsTallCode(code)) continue;
      // Tested before the cell below is read, so y + 1 stays within the grid.
      if (y == 19) return Say("tall code %ld on row 19, column %ld", code, x);
      if (LevelGrid[y + 1][x] != 0)
        return Say("cell (%ld, %ld) under a tall brick holds %ld", x, y + 1, LevelGrid[y + 1][x]);
    }
  }
  return "";
}

std::string CheckEditorState() {
  const EditorStateRecord& s = EditorState;
  const EditorClockRecord& c = EditorClock;
  if (s.cursorX < 0 || s.cursorX > 31 || s.cursorY < 0 || s.cursorY > 19) {
    return Say("cursor at (%ld, %ld)", s.cursorX, s.cursorY);
  }
  if (s.scrollX < 0 || s.scrollX > 12 || s.scrollY != 0)
    return Say("view at (%ld, %ld)", s.scrollX, s.scrollY);
  // The window shows 20 columns, so at the largest scrollX, 12, it ends at column 31.
  if (s.cursorX < s.scrollX || s.cursorX > s.scrollX + 19) {
    return Say("cursor column %ld outside the window from %ld", s.cursorX, s.scrollX);
  }
  if (s.brush < 0 || s.brush > BrickCount)
    return Say("brush %ld with %ld bricks", s.brush, BrickCount);
  if (s.gridColour != 0) return Say("gridColour %ld", s.gridColour);
  if (c.promptMode > 2) return Say("promptMode %ld", c.promptMode);
  if (c.redrawMode > 2) return Say("redrawMode %ld", c.redrawMode);
  if (PromptLength < -1 || PromptLength > kPromptCharacters)
    return Say("PromptLength %ld", PromptLength);
  // strnlen stops at the end of the buffer, so unterminated text is reported instead of being read
  // past.
  const size_t typed = strnlen(PromptText, sizeof PromptText);
  if (typed == sizeof PromptText) return "PromptText is not terminated";
  // A PromptLength of -1 means no prompt and must go with empty text, just as 0 does.
  if (typed != static_cast<size_t>(PromptLength < 0 ? 0 : PromptLength)) {
    return Say("PromptText holds %ld characters, PromptLength says %ld", static_cast<long>(typed),
               PromptLength);
  }
  for (size_t i = 0; i < typed; ++i) {
    if (static_cast<uint8_t>(PromptText[i]) <= 32)
      return Say("PromptText[%ld] is %ld", static_cast<long>(i),
                 static_cast<uint8_t>(PromptText[i]));
  }
  if (c.promptMode == 0 && PromptLength != -1)
    return Say("no prompt open, but PromptLength %ld", PromptLength);
  if (c.messageTimer < 0 || c.messageTimer > kMessageFrames)
    return Say("messageTimer %ld", c.messageTimer);
  // The code matters only while the timer runs; an old code left behind at timer 0 is accepted.
  if (c.messageTimer != 0 && (c.messageCode < 1 || c.messageCode > 3))
    return Say("messageCode %ld", c.messageCode);
  return "";
}

// The frame is gathered into one picture, whose rows below the grid window are looked at
// a word at a time; only a row with a pixel set is looked at pixel by pixel.
std::string CheckFrameLayout() {
  // Static, as the whole frame takes about 300 KB, a lot for the stack.
  static uint8_t frame[kFramePages * kPageBytes];
  for (uint16_t page = 0; page < kFramePages; ++page) {
    const uint8_t* bytes = pc::EmsLogicalPage(FrameHandle, page);
    if (bytes == nullptr) return Say("frame page %ld is missing", page);
    std::memcpy(frame + page * kPageBytes, bytes,
                page == kFramePages - 1 ? kLastPageBytes : kPageBytes);
  }
  // Rows 0 to 335 are left out: the grid window and the lower half of a tall brick on row 19 may
  // fill them.
  for (int y = 336; y < 480; ++y) {
    const uint8_t* row = frame + y * 640;
    uint64_t any = 0;
    for (int x = 0; x < 640; x += 8) {
      uint64_t word;
      std::memcpy(&word, row + x, sizeof word);
      any |= word;
    }
    if (any == 0) continue;
    for (int x = 0; x < 640; ++x) {
      // Nonzero pixels are allowed in two rectangles: columns 0 to 57 of rows 368 to 463, and
      // columns 64 to 367 of rows 440 to 447.
      if (row[x] == 0 || Inside(x, y, 0, 368, 58, 96) || Inside(x, y, 64, 440, 304, 8)) continue;
      return Say("frame pixel (%ld, %ld) = %ld lies outside what the editor draws", x, y, row[x]);
    }
  }
  return "";
}

EditorWatch::FileState EditorWatch::Look(const std::string& name) {
  FileState state;
  std::error_code ec;
  const std::filesystem::path path = PathFromBytes(name);
  // Links are not followed, so a symbolic link exists but is not regular, and its bytes stay empty
  // like a folder's.
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
  if (ec || !std::filesystem::exists(status)) return state;
  state.exists = true;
  state.regular = std::filesystem::is_regular_file(status);
  if (state.regular) {
    std::ifstream in(path, std::ios::binary);
    state.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return state;
}

// A name as Listing shows the file it names: its bytes on POSIX; on Windows, UTF-8 of the
// UTF-16 name they open.
static std::string Listed(const std::string& name) {
  const std::u8string listed = PathFromBytes(name).u8string();
  return std::string(listed.begin(), listed.end());
}

std::set<std::string> EditorWatch::Listing() {
  std::set<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator entry(".", ec), end; !ec && entry != end;
       entry.increment(ec)) {
    const std::u8string name = entry->path().filename().u8string();
    names.insert(std::string(name.begin(), name.end()));
  }
  return names;
}

void EditorWatch::Note(uint8_t character, uint8_t scanCode) {
  (void)scanCode;
  pending_ = Pending::None;
  if (EditorClock.promptMode != 0) {
    // In a prompt only Enter on a nonempty name is followed up; a space typed there is no
    // placement.
    if (character != 13 || PromptLength <= 0) return;
    pending_ = EditorClock.promptMode == 1 ? Pending::Save : Pending::Load;
    // Name and file are recorded now because the editor will have acted on both by the time Check
    // runs.
    name_ = PromptText;
    before_ = Look(name_);
    if (pending_ == Pending::Save) listing_ = Listing();
  } else if (character == ' ') {
    pending_ = Pending::Place;
    x_ = EditorState.cursorX;
    y_ = EditorState.cursorY;
    brush_ = EditorState.brush;
  } else {
    return;
  }
  // Reached only when something is pending, so grid_ is stale after other keys.
  std::memcpy(grid_, LevelGrid, sizeof grid_);
}

std::string EditorWatch::CheckPending() {
  const Pending pending = pending_;
  // Cleared first, so a keystroke is judged only once.
  pending_ = Pending::None;
  // By the next keyboard test a message set by this keystroke has counted down one frame, hence
  // the minus one.
  const bool freshMessage = EditorClock.messageTimer == kMessageFrames - 1;
  const bool gridKept = std::memcmp(grid_, LevelGrid, sizeof grid_) == 0;
  switch (pending) {
    case Pending::None:
      return "";
    case Pending::Place: {
      ++placements;
      uint8_t expected[640];
      std::memcpy(expected, grid_, sizeof expected);
      ReferencePlace(expected, x_, y_, static_cast<uint8_t>(brush_));
      for (int i = 0; i < 640; ++i) {
        const uint8_t now = reinterpret_cast<const uint8_t*>(LevelGrid)[i];
        const int x = i % 32, y = i / 32;
        // Holds for every grid: a brush at (4, 7) may change only cells 196, 228 and 260, the same
        // column on rows 6 to 8.
        if (now != grid_[i] && (x != x_ || y < y_ - 1 || y > y_ + 1)) {
          return Say("placing at (%ld, %ld) changed cell %ld outside the column", x_, y_, i);
        }
        // The exact rules are compared only while the grid follows the tall-brick model, which a
        // loaded file may break.
        if (modelHolds_ && now != expected[i]) {
          return Say("placing brush %ld at (%ld, %ld) broke the placement rules", brush_, x_, y_);
        }
      }
      return "";
    }
    case Pending::Save: {
      ++saves;
      if (!gridKept) return "saving changed the grid";
      const FileState after = Look(name_);
      std::set<std::string> listing = Listing();
      // Success is judged by the file itself, not by the message: 640 bytes equal to the grid
      // before the key.
      const bool saved = after.regular && after.bytes.size() == 640 &&
                         std::memcmp(after.bytes.data(), grid_, 640) == 0;
      if (saved) {
        if (freshMessage && EditorClock.messageCode == kMessageSaveFailed)
          return "a save that worked says it failed: " + name_;
        // A new file in this folder belongs in the expected listing; an overwritten one is there
        // already and the set does not change.
        if (name_.find('/') == std::string::npos) listing_.insert(Listed(name_));
        if (listing != listing_) return "a save left files behind: " + name_;
        return "";
      }
      ++failedSaves;
      if (!(freshMessage && EditorClock.messageCode == kMessageSaveFailed))
        return "a save failed without \"Save Failed\": " + name_;
      if (after.exists != before_.exists || after.regular != before_.regular ||
          after.bytes != before_.bytes) {
        return "a failed save changed the file: " + name_;
      }
      if (listing != listing_) return "a failed save left files behind: " + name_;
      return "";
    }
    case Pending::Load: {
      ++loads;
      // 0 means the load must succeed. A missing file or a folder expects kMessageFileMissing, a
      // 639-byte file kMessageWrongFormat.
      uint8_t expect = 0;
      if (!before_.regular)
        expect = kMessageFileMissing;
      else if (before_.bytes.size() != 640)
        expect = kMessageWrongFormat;
      if (expect != 0) {
        ++failedLoads;
        if (!gridKept) return "a failed load changed the grid: " + name_;
        if (!freshMessage || EditorClock.messageCode != expect) {
          return Say("a failed load shows message %ld (timer %ld), not %ld",
                     EditorClock.messageCode, EditorClock.messageTimer, expect) +
                 ": " + name_;
        }
        return "";
      }
      if (std::memcmp(before_.bytes.data(), LevelGrid, 640) != 0)
        return "a load did not give the file's grid: " + name_;
      if (freshMessage) return "a load that worked shows a message: " + name_;
      // Any 640 bytes load, even a grid that breaks the model, so each successful load decides
      // afresh whether the model is enforced.
      modelHolds_ = CheckTallModel().empty();
      return "";
    }
  }
  return "";
}

std::string EditorWatch::Check(bool thorough) {
  if (!started_) {
    started_ = true;
    // The first call takes the baselines for memory and library, so it must come after start-up
    // and before any key.
    memory_.Arm();
    library_.assign(reinterpret_cast<const uint8_t*>(BrickTable),
                    reinterpret_cast<const uint8_t*>(BrickTable) + sizeof BrickTable);
    library_.insert(library_.end(), PixelStore, PixelStore + 65536);
    const std::string start = Join({CheckBrickLibrary(true), CheckPalette(true)});
    if (!start.empty()) return start;
    modelHolds_ = CheckTallModel().empty();
  }
  // Runs before the model check below because a load may change modelHolds_.
  std::string result = CheckPending();
  if (result.empty()) result = CheckEditorState();
  if (!result.empty()) return result;
  if (modelHolds_) {
    const std::string model = CheckTallModel();
    if (!model.empty()) return "a grid that followed the tall-brick model no longer does: " + model;
  }
  // library_ holds the bytes of BrickTable first, then the 65536 bytes of PixelStore.
  if (std::memcmp(library_.data(), BrickTable, sizeof BrickTable) != 0 ||
      std::memcmp(library_.data() + sizeof BrickTable, PixelStore, 65536) != 0) {
    return "the brick library changed while editing";
  }
  if (!thorough) return "";
  return Join({memory_.Check(), CheckFrameLayout(), CheckBeyondFrame(), CheckPalette(false)});
}
