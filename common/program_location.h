// The running program's own file, to find what was installed beside it:
// program_location_linux.cpp (/proc/self/exe), program_location_windows.cpp
// (GetModuleFileNameW).
#pragma once

#include <filesystem>
#include <string>

// False with a one-line reason.
bool FindProgramFile(std::filesystem::path* program, std::string* error);
