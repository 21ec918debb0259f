// The default level folder on Windows: Brickyard in the user's Documents, as the shell names it
// (it may be moved, or redirected to a server).
#include <windows.h>
// After windows.h, which they rely on.
#include <shlobj.h>

#include "default_folder.h"

std::string DefaultLevelFolder() {
  PWSTR documents = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &documents) == S_OK) {
    // The program's code page is UTF-8 (its manifest), so its byte names are UTF-8 too.
    const int size = WideCharToMultiByte(CP_UTF8, 0, documents, -1, nullptr, 0, nullptr, nullptr);
    if (size > 1) {
      folder.resize(static_cast<size_t>(size) - 1);
      WideCharToMultiByte(CP_UTF8, 0, documents, -1, folder.data(), size, nullptr, nullptr);
      folder += "\\Brickyard";
    }
  }
  CoTaskMemFree(documents);
  return folder;
}
