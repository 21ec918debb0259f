// A file's identity from its handle: the volume's serial number and the file index, the
// size, the last write and the last change (FILE_BASIC_INFO's ChangeTime, as POSIX's ctime).
#include <windows.h>

#include <string>

#include "file_identity.h"
#include "file_names.h"

FileIdentity IdentifyFile(const char* name) {
  FileIdentity identity;
  std::wstring wide;
  if (!WindowsNameFromBytes(name, &wide)) return identity;
  HANDLE file = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return identity;
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO basic;
  if (GetFileInformationByHandle(file, &info) != 0) {
    identity.exists = true;
    identity.device = info.dwVolumeSerialNumber;
    identity.inode = uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
    identity.size = uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
    const uint64_t written =
        uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32 | info.ftLastWriteTime.dwLowDateTime;
    identity.modified = static_cast<int64_t>(written) * 100;
    if (GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) != 0) {
      identity.changed = basic.ChangeTime.QuadPart * 100;
    }
  }
  CloseHandle(file);
  return identity;
}
