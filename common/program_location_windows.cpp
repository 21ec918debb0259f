// The program's file from its module's name, however long the path.
#include <windows.h>

#include <vector>

#include "program_location.h"

bool FindProgramFile(std::filesystem::path* program, std::string* error) {
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    // When the name does not fit, the call cuts it and returns the buffer's full size.
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) {
      *error = "cannot tell where this program is: Windows error " + std::to_string(GetLastError());
      return false;
    }
    // Only a length below the buffer's size proves the name is whole; otherwise the buffer
    // doubles, 260 to 520 to 1040, and the call is repeated.
    if (length < name.size()) {
      *program = std::wstring(name.data(), length);
      return true;
    }
    name.resize(name.size() * 2);
  }
}
