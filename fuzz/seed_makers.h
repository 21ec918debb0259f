// Seed corpora of the editor fuzz targets (levels and keystroke streams).
#pragma once

#include <string>

using SeedWriter = void (*)(const std::string& target, const std::string& name,
                            const std::string& bytes);
void EditorSeeds(SeedWriter seed);
void InputSeeds(SeedWriter seed);
