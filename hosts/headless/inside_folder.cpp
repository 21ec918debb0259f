// Paths checked against a folder, with std::filesystem on every system.
#include "inside_folder.h"

#include <filesystem>
#include <system_error>

#include "path_bytes.h"

namespace fs = std::filesystem;

// Resolves base and the folder that would hold path, then compares the two part by part; a failure
// to resolve either answers false.
bool IsInsideFolder(const std::string& base, const std::string& path) {
  const fs::path given = PathFromBytes(path);
  const fs::path last = given.filename();
  if (path.empty() || last.empty() || last == "." || last == "..") return false;
  std::error_code ec;
  const fs::path root = fs::canonical(PathFromBytes(base), ec);
  if (ec) return false;
  // An absolute given replaces base in this join.
  const fs::path holder = fs::weakly_canonical((PathFromBytes(base) / given).parent_path(), ec);
  if (ec) return false;
  const fs::path relative = holder.lexically_relative(root);
  if (relative.empty()) return false;
  const auto first = relative.begin();
  // Root /a/b and holder /a/c give ../c, refused; equal folders give ".", accepted.
  return first == relative.end() || *first != "..";
}
