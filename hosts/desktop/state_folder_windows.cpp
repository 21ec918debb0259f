// The state folder on Windows: Brickyard in the user's local application data, which stays
// on this computer (a roaming profile does not carry it to another).
#include <windows.h>
// After windows.h, which they rely on.
#include <shlobj.h>

#include "file_names.h"
#include "state_folder.h"

std::string UserStateFolder() {
  PWSTR local = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &local) == S_OK) {
    folder = BytesFromWindowsName(local);
    if (!folder.empty()) folder += "\\Brickyard";
  }
  CoTaskMemFree(local);
  return folder;
}
