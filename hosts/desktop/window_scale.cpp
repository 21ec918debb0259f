// The window's scale from the display's room.
#include "window_scale.h"

#include <algorithm>

#include "platform/pc/machine.h"

int WholeScaleWithin(int width, int height) {
  return std::max(0, std::min(width / pc::kScreenWidth, height / pc::kScreenHeight));
}

int WindowScale(const DisplayRoom& room) {
  // A DPI the display cannot have is one it did not tell: 100 %.
  const float dpi = room.dpi >= 48 && room.dpi <= 960 ? room.dpi : 96;
  const int wanted = std::max(1, static_cast<int>(2 * dpi / 96 + 0.001f));
  const int fits =
      WholeScaleWithin(room.usableWidth - room.frameWidth, room.usableHeight - room.frameHeight);
  return std::max(1, std::min(wanted, fits));
}
