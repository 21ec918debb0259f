// The window title is UTF-8 text, and the X11 driver passes it to the window manager only
// when the C library's character type can convert it: the user's own when that is UTF-8,
// else C.UTF-8. Only character conversion changes; the program handles bytes alone.
#include <langinfo.h>

#include <clocale>
#include <cstring>

#include "desktop.h"

void UseUtf8Characters() {
  const char* set = std::setlocale(LC_CTYPE, "");
  if (set == nullptr || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}
