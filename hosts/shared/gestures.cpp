// Pointer gestures as the typist's wishes.
#include "gestures.h"

#include <cstdlib>

namespace {

constexpr int kCellWidth = 32, kCellHeight = 16, kVisibleColumns = 20, kRows = 20;
// The brush selector: three slots, 32 pixels apart, for brush - 1, brush and brush + 1.
constexpr int kSelectorRight = 58, kSelectorTop = 368, kSlotPitch = 32, kSlots = 3;

}  // namespace

PointedAt WhatIsAt(const EditorView& view, int px, int py) {
  PointedAt at;
  if (px < 0 || py < 0) return at;
  if (px < kVisibleColumns * kCellWidth && py < kRows * kCellHeight) {
    at.kind = PointedAt::Kind::Cell;
    at.x = view.scrollX + px / kCellWidth;
    at.y = py / kCellHeight;
    return at;
  }
  if (px < kSelectorRight && py >= kSelectorTop && py < kSelectorTop + kSlots * kSlotPitch) {
    const int brush = view.brush + (py - kSelectorTop) / kSlotPitch - 1;
    if (brush < 0 || brush > view.brickCount) return at;  // a blank slot
    at.kind = PointedAt::Kind::Brush;
    at.brush = brush;
  }
  return at;
}

std::string Gestures::Down(const EditorView& view, int px, int py, Button button) {
  pressed_ = false;
  const PointedAt at = WhatIsAt(view, px, py);
  if (at.kind == PointedAt::Kind::Brush) return typist_->Brush(at.brush);
  if (at.kind != PointedAt::Kind::Cell) return "";
  pressed_ = true;
  button_ = button;
  lastX_ = at.x, lastY_ = at.y;
  const TypedState& planned = typist_->Planned();
  if (button == Button::Secondary) {
    painting_ = true;
    return typist_->EraseAt(at.x, at.y);
  }
  painting_ = at.x == planned.cursorX && at.y == planned.cursorY;
  return painting_ ? typist_->PlaceAt(at.x, at.y) : typist_->GoTo(at.x, at.y);
}

std::string Gestures::Move(const EditorView& view, int px, int py) {
  if (!pressed_) return "";
  const PointedAt at = WhatIsAt(view, px, py);
  if (at.kind != PointedAt::Kind::Cell || (at.x == lastX_ && at.y == lastY_)) return "";
  if (!painting_) {  // a press that went to a cell becomes a drag: that cell first
    painting_ = true;
    const std::string why = typist_->PlaceAt(lastX_, lastY_);
    if (!why.empty()) return why;
  }
  return Along(at.x, at.y);
}

// The cells between, each sharing a side with the one before, nearest the straight line:
// the cursor passes them anyway, one arrow at a time.
std::string Gestures::Along(int x, int y) {
  const int nx = std::abs(x - lastX_), ny = std::abs(y - lastY_);
  const int sx = x > lastX_ ? 1 : -1, sy = y > lastY_ ? 1 : -1;
  int ix = 0, iy = 0;
  while (ix < nx || iy < ny) {
    if (iy == ny || (ix < nx && (1 + 2 * ix) * ny < (1 + 2 * iy) * nx)) {
      lastX_ += sx, ++ix;
    } else {
      lastY_ += sy, ++iy;
    }
    const std::string why = button_ == Button::Secondary ? typist_->EraseAt(lastX_, lastY_)
                                                         : typist_->PlaceAt(lastX_, lastY_);
    if (!why.empty()) {
      pressed_ = false;
      return why;
    }
  }
  return "";
}

void Gestures::Up() { pressed_ = false; }

std::string Gestures::Wheel(int notches) {
  const TypedState& planned = typist_->Planned();
  int brush = planned.brush + notches;
  if (brush < 0) brush = 0;
  if (brush > planned.brickCount) brush = planned.brickCount;
  if (brush == planned.brush) return "";
  return typist_->Brush(brush);
}
