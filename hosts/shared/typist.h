// The typist: what a host does for the designer (go to a cell, place, erase, pick a brush,
// load or save a level) typed as the keys they could have typed themselves, one key a frame
// as the editor takes them. Each wish is planned as the shortest keys from the editor as it
// will stand when the wishes before it are typed. A key of the designer's own cancels the
// rest. Standard library only: the desktop and browser hosts share it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "editor_view.h"
#include "pc_keys.h"

// The editor's keys as the BIOS gives them.
namespace editor_keys {
constexpr PcKeystroke kUp{0, 72}, kDown{0, 80}, kLeft{0, 75}, kRight{0, 77};
constexpr PcKeystroke kSpace{32, 57}, kPlus{43, 13}, kMinus{45, 12}, kEnter{13, 28};
constexpr PcKeystroke kShiftF1{0, 84}, kShiftF2{0, 85};
}  // namespace editor_keys

inline bool operator==(const PcKeystroke& a, const PcKeystroke& b) {
  return a.character == b.character && a.scanCode == b.scanCode;
}

// What the plans need of the editor: where the cursor and the view are, the brush, the
// library's size and whether a prompt is open.
struct TypedState {
  int cursorX = 0, cursorY = 0, scrollX = 0, brush = 0, brickCount = 0, promptMode = 0;
};
TypedState TypedStateOf(const EditorView& view);

// The shortest keys from *state to the cell (x, y) and to brush n, appended to *keys; *state
// becomes what the editor shows after them (the view scrolls as the editor scrolls it).
// The cursor takes one arrow a cell; + and - stop at the library's ends, so a brush is
// |n - brush| presses one way.
void PlanMoves(TypedState* state, int x, int y, std::vector<PcKeystroke>* keys);
void PlanBrush(TypedState* state, int n, std::vector<PcKeystroke>* keys);
// One key as the editor applies it (outside a prompt): the cursor, the view, the brush.
void ApplyKey(TypedState* state, const PcKeystroke& key);

// Why the editor's prompt cannot take this name ("" when it can): it takes 1 to 30
// characters, each a byte from 33 to 255, so no spaces or control characters.
std::string WhyPromptCannotTake(const std::string& name);

class Typist {
 public:
  // Wishes, each after those already planned. "" when planned; otherwise the reason, and
  // nothing is planned (the host says it). Cells are numbered from (0, 0) at the top left.
  std::string GoTo(int x, int y);
  std::string PlaceAt(int x, int y);  // the brush, there
  // The eraser there, then back to the brush the designer had. Erasures in a row go back
  // once, after the last.
  std::string EraseAt(int x, int y);
  std::string Brush(int n);
  std::string Load(const std::string& name);
  std::string Save(const std::string& name);
  // Keys planned elsewhere (an undo), from the editor as it stands when they are typed.
  std::string Type(const std::vector<PcKeystroke>& keys, const std::string& progress);

  // A key of the designer's own, or anything else that ends the plans: the rest is dropped.
  void Cancel();

  // The editor as it stands at a keyboard test, for the wishes that come before the next one.
  void See(const EditorView& view);
  // At every keyboard test of the editor, with the editor as it stands then. True, with the
  // key to put in the keyboard buffer, when a key is due; one only when the buffer is empty,
  // so the editor takes it in this frame and the buffer never fills.
  bool AtKeyTest(const EditorView& view, size_t keysWaiting, PcKeystroke* key);

  bool Busy() const { return !keys_.empty() || !wishes_.empty(); }
  // Keys still to type for everything planned (0 when idle).
  int KeysLeft() const;
  // What is being typed ("going to (24,3)…"), "" when idle.
  const std::string& Progress() const { return progress_; }
  // Why the typist stopped on its own (a prompt opened under it), until the next wish.
  const std::string& Notice() const { return notice_; }
  // The editor as it will stand when everything planned is typed (as it stands, when idle).
  const TypedState& Planned() const { return planned_; }
  // Keys typed since the host last asked; the tests replay them.
  std::vector<PcKeystroke> TakeTyped();

 private:
  struct Wish {
    enum class Kind { GoTo, Place, Erase, Brush, Load, Save, Keys };
    Kind kind = Kind::GoTo;
    int x = 0, y = 0, n = 0;
    std::string name;               // Load, Save: the level; Keys: the progress line
    std::vector<PcKeystroke> keys;  // Keys
    bool restores = false;          // Brush: the way back after erasures
    TypedState before;              // the plan's end before this wish
    int keyCount = 0;               // its keys, as planned from there
  };
  std::string Add(Wish wish);
  // The keys of a wish from the state given, and its progress line; *state moves on.
  static void Expand(const Wish& wish, TypedState* state, std::vector<PcKeystroke>* keys,
                     std::string* progress);

  std::deque<Wish> wishes_;       // planned, not yet begun
  std::deque<PcKeystroke> keys_;  // of the wish being typed
  int queuedKeys_ = 0;            // of the wishes not yet begun
  std::string progress_;
  std::string notice_;
  TypedState seen_;     // at the last keyboard test
  TypedState planned_;  // after everything planned
  std::vector<PcKeystroke> typed_;
};
