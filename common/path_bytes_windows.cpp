// Windows paths are UTF-16.
#include "file_names.h"
#include "path_bytes.h"

std::filesystem::path PathFromBytes(const std::string& bytes) { return WideFromBytes(bytes); }

// native() is already UTF-16 here, so the C library's narrow conversion never comes in.
std::string BytesFromPath(const std::filesystem::path& path) {
  return BytesFromWindowsName(path.native());
}
