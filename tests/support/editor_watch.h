// The editor driven in this process, and a watch over it that checks, at every keyboard
// test, what no keystroke may break. Free of GoogleTest: the fuzz targets use it too.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "invariants.h"

// Runs the editor on a freshly loaded program in `folder` (the process works there for
// the run): start-up, RunState 2 and RunEditor (or the whole entry with the intro when
// `intro` is set), shut-down. At every keyboard test that finds no key waiting, `step`
// runs; it may push one keystroke. Once it returns false every test is answered with Esc.
void DriveEditor(const std::string& folder, bool intro, const std::function<bool()>& step);

// Pushes one keystroke into the keyboard buffer.
void PushKey(uint8_t character, uint8_t scanCode = 0);

// The grid follows the tall-brick model: a tall code stands on rows 0..18 with 0 in the
// cell below it, and no code names a brick beyond BrickCount. "" when it does.
std::string CheckTallModel();

// The cursor, view, brush, prompt, message line and modes within their ranges.
std::string CheckEditorState();

// Every byte of the frame outside what the editor draws (the grid window with the lower
// half of a tall brick on row 19, the brush selector, the prompt line) is still 0.
std::string CheckFrameLayout();

// What one keystroke did, checked against what it must do. Give every keystroke to Note
// just before it is pushed, and call Check at every keyboard test.
class EditorWatch {
 public:
  void Note(uint8_t character, uint8_t scanCode);
  // `thorough` adds the checks that cost a pass over memory or the frame.
  std::string Check(bool thorough);

  uint64_t saves = 0, failedSaves = 0, loads = 0, failedLoads = 0, placements = 0;

 private:
  enum class Pending { None, Save, Load, Place };
  struct FileState {
    bool exists = false, regular = false;
    std::string bytes;
  };
  static FileState Look(const std::string& name);
  static std::set<std::string> Listing();
  std::string CheckPending();

  bool started_ = false;
  bool modelHolds_ = true;
  MemoryGuard memory_;
  std::vector<uint8_t> library_;  // BrickTable and the pixel store after start-up
  Pending pending_ = Pending::None;
  std::string name_;
  FileState before_;
  std::set<std::string> listing_;
  uint8_t grid_[640] = {};
  int16_t x_ = 0, y_ = 0, brush_ = 0;
};
