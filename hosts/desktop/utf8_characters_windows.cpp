// The C library's characters as UTF-8 on Windows: the programs' manifest declares UTF-8 as
// their code page (windows/brickyard.manifest), and SDL gives the title to Windows as UTF-16.
#include "desktop.h"

void UseUtf8Characters() {}
