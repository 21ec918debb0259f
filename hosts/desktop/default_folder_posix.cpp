// No default level folder on Linux: the editor works where it was started.
#include "default_folder.h"

std::string DefaultLevelFolder() { return ""; }
