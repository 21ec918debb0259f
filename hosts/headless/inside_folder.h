// Where a script's screenshot or the trace may be written: inside the folder its name is
// relative to, unless the command line allows any place.
#pragma once

#include <string>

// Whether path, relative to the absolute folder base or absolute itself, names a file of base
// or of a folder below it: the folder that would hold it, every link on the way and every ".."
// resolved, is base or lies under it, and its last part is a name (not "." or ".."). A link at
// the last part itself does not matter: writes replace it.
bool IsInsideFolder(const std::string& base, const std::string& path);
