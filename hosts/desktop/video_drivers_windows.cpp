// SDL's video drivers on Windows: its one, as SDL picks it.
#include "desktop.h"

void ChooseVideoDrivers() {}
