// The current folder on POSIX: getcwd and chdir, whatever the folder's length.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "paths.h"

const PathSystem kPathSystem = PathSystem::Posix;

std::string CurrentFolder() {
  std::vector<char> here(4096);
  while (getcwd(here.data(), here.size()) == nullptr) {
    if (errno != ERANGE) return "";
    here.resize(here.size() * 2);
  }
  return here.data();
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ChangeFolder(const std::string& folder) { return chdir(folder.c_str()) == 0; }
