// The program's file from the kernel's link to it.
#include <system_error>

#include "program_location.h"

bool FindProgramFile(std::filesystem::path* program, std::string* error) {
  std::error_code ec;
  *program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) *error = "cannot tell where this program is: " + ec.message();
  return !ec;
}
