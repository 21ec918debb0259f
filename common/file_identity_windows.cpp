// File identities on Windows: the volume and file index of GetFileInformationByHandle, the
// size, the last write and the change time (FileBasicInfo), which a rename onto the name
// changes too. Names go through WindowsNameFromBytes; one Windows cannot hold names no file.
#include <windows.h>

#include "file_identity.h"
#include "file_names.h"

namespace {

int64_t Time(LARGE_INTEGER time) { return time.QuadPart; }

int64_t Time(FILETIME time) {
  return static_cast<int64_t>((uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
}

}  // namespace

FileIdentity IdentifyFile(const std::string& name) {
  FileIdentity identity;
  std::wstring wide;
  if (!WindowsNameFromBytes(name, &wide)) return identity;
  // Backup semantics open a folder too, as stat sees one.
  HANDLE file = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return identity;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(file, &info) != 0) {
    identity.exists = true;
    identity.device = info.dwVolumeSerialNumber;
    identity.inode = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    identity.size = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    identity.modified = Time(info.ftLastWriteTime);
    FILE_BASIC_INFO basic;
    if (GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) != 0) {
      identity.changed = Time(basic.ChangeTime);
    }
  }
  CloseHandle(file);
  return identity;
}
