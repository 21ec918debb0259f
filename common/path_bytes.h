// Paths from the programs' byte names and back, the same on every system: the bytes
// themselves on POSIX; on Windows UTF-16 by the rule of file_names.h (UTF-8, else code page
// 437) and UTF-8 back. std::filesystem's own conversion of a narrow string on Windows takes
// the C library's code page instead. path_bytes_posix.cpp and path_bytes_windows.cpp.
#pragma once

#include <filesystem>
#include <string>

std::filesystem::path PathFromBytes(const std::string& bytes);
std::string BytesFromPath(const std::filesystem::path& path);
