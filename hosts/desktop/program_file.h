// Where the running program's file is, for finding the sample library relative to it.
#pragma once

#include <filesystem>
#include <system_error>

// The program's own file; on failure an empty path and *ec set.
std::filesystem::path ProgramFile(std::error_code* ec);
