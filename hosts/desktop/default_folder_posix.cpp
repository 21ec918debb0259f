// The default level folder on Linux: Brickyard in the user's documents folder, as the desktop's
// user-dirs.dirs names it (translated, moved), else ~/Documents.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "default_folder.h"

namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  const passwd* entry = getpwuid(getuid());
  if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') return entry->pw_dir;
  return "";
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs: a quoted path, absolute or starting with
// $HOME/, with \ escaping the next character. Empty when the file or the line is missing or
// malformed.
std::string DocumentsFromUserDirs(const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string dirs =
      (config != nullptr && config[0] == '/' ? std::string(config) : home + "/.config") +
      "/user-dirs.dirs";
  std::ifstream in(dirs, std::ios::binary);
  const std::string key = "XDG_DOCUMENTS_DIR=\"";
  std::string line, found;
  while (std::getline(in, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value;
    bool closed = false;
    for (size_t i = start + key.size(); i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        value += line[++i];
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        value += line[i];
      }
    }
    if (!closed) continue;
    if (value.compare(0, 6, "$HOME/") == 0 || value == "$HOME") {
      value = home + value.substr(5);
    } else if (value.empty() || value[0] != '/') {
      continue;
    }
    found = value;  // the last line wins, as when the file is sourced by a shell
  }
  while (found.size() > 1 && found.back() == '/') found.pop_back();
  return found;
}

}  // namespace

std::string DefaultLevelFolder() {
  const std::string home = HomeFolder();
  if (home.empty()) return "";
  std::string documents = DocumentsFromUserDirs(home);
  if (documents.empty()) documents = home + "/Documents";
  return documents + "/Brickyard";
}
