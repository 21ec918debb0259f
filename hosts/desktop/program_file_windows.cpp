// The program's own file on Windows: the module's name, in a buffer grown until the name fits
// (GetModuleFileNameW cuts a longer name short and says so only by filling the buffer).
#include <windows.h>

#include <string>

#include "program_file.h"

std::filesystem::path ProgramFile(std::error_code* ec) {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) {
      *ec = std::error_code(static_cast<int>(GetLastError()), std::system_category());
      return {};
    }
    if (length < name.size()) {
      name.resize(length);
      ec->clear();
      return std::filesystem::path(name);
    }
    if (name.size() >= 32768) {  // the longest name Windows has
      *ec = std::make_error_code(std::errc::filename_too_long);
      return {};
    }
    name.resize(name.size() * 2);
  }
}
