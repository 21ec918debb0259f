// The program's own file on Linux: the kernel's link to it.
#include "program_file.h"

std::filesystem::path ProgramFile(std::error_code* ec) {
  return std::filesystem::read_symlink("/proc/self/exe", *ec);
}
