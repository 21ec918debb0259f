// The pointer (a mouse, a pen, a finger) over the editor's picture, turned into the
// typist's wishes: a press on a cell goes there, a press on the cell the cursor is at (or
// is going to) places, a drag paints every cell it passes, the second button erases, the
// wheel steps the brush, a press on a brick of the brush selector picks it. Positions are
// the PC screen's pixels (640 × 480); each host turns its own into them.
#pragma once

#include <string>

#include "editor_view.h"
#include "typist.h"

// What lies under a pixel of the PC screen, with the editor as shown.
struct PointedAt {
  enum class Kind { Nothing, Cell, Brush } kind = Kind::Nothing;
  int x = 0, y = 0;  // Cell: the grid cell
  int brush = 0;     // Brush: the selector's slot, 0 the eraser
};
PointedAt WhatIsAt(const EditorView& view, int px, int py);

class Gestures {
 public:
  enum class Button { Primary, Secondary };
  explicit Gestures(Typist* typist) : typist_(typist) {}

  // With the editor as last shown. Each returns "" or why nothing was planned (the host
  // says it), as the typist's wishes do.
  std::string Down(const EditorView& view, int px, int py, Button button);
  std::string Move(const EditorView& view, int px, int py);
  void Up();
  // Wheel notches: +1 the next brick, -1 the one before; stops at the library's ends.
  std::string Wheel(int notches);
  bool Pressed() const { return pressed_; }

 private:
  std::string Along(int x, int y);  // every cell from the last one to (x, y)

  Typist* typist_;
  bool pressed_ = false;
  bool painting_ = false;  // the cells passed are placed (or erased)
  Button button_ = Button::Primary;
  int lastX_ = 0, lastY_ = 0;
};
