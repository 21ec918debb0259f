// Level files: exactly 640 raw bytes, the grid row by row, with no header.
#include <cstdint>
#include <cstring>

#include "editor/editor.h"
#include "platform/pc_services.h"

namespace {

// The prompt drops spaces, so no name typed there can be a temporary file of a save.
constexpr const char* kTemporarySuffix = " ~save";

// A name beside the target that names no existing file: "<name> ~save", "<name> ~save1", ...,
// with as many digits as the buffer holds, so that no number of files left over by other
// programs can use up the names.
bool PickTemporaryName(const char* name, char* temporary, size_t size) {
  const size_t length = std::strlen(name);
  const size_t suffixLength = std::strlen(kTemporarySuffix);
  if (length + suffixLength + 2 > size) return false;
  std::memcpy(temporary, name, length);
  std::memcpy(temporary + length, kTemporarySuffix, suffixLength);
  const size_t start = length + suffixLength;
  for (uint64_t attempt = 0;; ++attempt) {
    char digits[24];
    size_t count = 0;
    for (uint64_t rest = attempt; rest != 0; rest /= 10) {
      digits[count++] = static_cast<char>('0' + rest % 10);
    }
    if (start + count + 1 > size) return false;
    for (size_t i = 0; i < count; ++i) temporary[start + i] = digits[count - 1 - i];
    temporary[start + count] = 0;
    const int handle = HandleOpenReadOnly(temporary);
    if (handle < 0) return true;
    HandleClose(handle);
  }
}

// Writes the grid to a fresh file and makes it complete on the disk; false on any fault.
bool WriteTemporary(const char* temporary) {
  FileStream* stream = StreamOpen(temporary, "wb");
  if (stream == nullptr) return false;
  const bool written = StreamWrite(LevelGrid, kLevelBytes, 1, stream) == 1;
  const bool flushed = written && StreamFlush(stream) == 0;
  const bool closed = StreamClose(stream) == 0;
  if (!(written && flushed && closed)) {
    FileRemove(temporary);
    return false;
  }
  return true;
}

}  // namespace

// The target is replaced only by a rename of a complete file: whatever fails, the
// level that was there stays untouched and the message line says "Save Failed".
void SaveLevel(const char* name) {
  char temporary[64];
  if (!PickTemporaryName(name, temporary, sizeof temporary) || !WriteTemporary(temporary)) {
    ShowMessage(kMessageSaveFailed);
    return;
  }
  if (FileRename(temporary, name) != 0) {
    FileRemove(temporary);
    ShowMessage(kMessageSaveFailed);
  }
}

// The file is read into a buffer first, so a grid is replaced whole or not at all.
void LoadLevel(const char* name) {
  const int handle = HandleOpenReadOnly(name);
  const int32_t length = HandleFileLength(handle);
  if (handle >= 0) HandleClose(handle);
  if (length < 0) {
    ShowMessage(kMessageFileMissing);
    return;
  }
  if (length != kLevelBytes) {
    ShowMessage(kMessageWrongFormat);
    return;
  }
  FileStream* stream = StreamOpen(name, "rb");
  if (stream == nullptr) {  // gone since the length was taken
    ShowMessage(kMessageFileMissing);
    return;
  }
  uint8_t level[kLevelBytes];
  const bool complete = StreamRead(level, kLevelBytes, 1, stream) == 1;
  if (complete) {
    std::memcpy(LevelGrid, level, kLevelBytes);
    EditorClock.redrawMode = 1;
  }
  StreamClose(stream);
  if (!complete) ShowMessage(kMessageWrongFormat);  // shorter than its length said
}
