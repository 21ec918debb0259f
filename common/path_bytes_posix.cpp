// POSIX paths are bytes.
#include "path_bytes.h"

std::filesystem::path PathFromBytes(const std::string& bytes) { return bytes; }

std::string BytesFromPath(const std::filesystem::path& path) { return path.native(); }
