// Browser keyboard events (KeyboardEvent.key and .code) turned into the shared HostKey.
#pragma once

#include "pc_keys.h"

// The key's name, its physical code and the modifiers of one keydown. False for a key
// that gives the PC nothing of its own (a lone modifier, a dead key, an IME step).
bool DomKeyToHostKey(const char* key, const char* code, bool shift, bool ctrl, bool alt,
                     HostKey* out);
