// SDL gives Windows the window title as UTF-16 from its UTF-8 itself: nothing to set.
#include "desktop.h"

void UseUtf8Characters() {}
