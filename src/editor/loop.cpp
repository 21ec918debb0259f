// The editor loop.
#include "app/app.h"
#include "editor/editor.h"

void RunEditor() { RunState = 0; }
