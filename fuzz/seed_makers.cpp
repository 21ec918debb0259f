// Seeds of the level and keystroke fuzz targets; filled in with those targets.
#include "seed_makers.h"

void EditorSeeds(SeedWriter) {}
