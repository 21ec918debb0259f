// brickyard-check: the level tool's library check, built for the page. The page runs it
// on a copy of the editor's folder whenever the folder changes and shows its report.
// It also writes the names that "Bricks.lst" holds, one a line, to /names, so the page
// knows which files are the library's bricks by the list reader's own reading.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "atomic_file.h"
#include "brick_files.h"
#include "level_tool.h"

int main() {
  umask(022);  // Emscripten starts a program with 0777, which would leave /names unreadable
  ToolOptions options;
  options.command = "check";
  std::string error;
  std::string list;
  if (ReadWholeFile("Bricks.lst", &list, &error)) {
    std::string names;
    for (const ListName& listed : ScanBrickList(list).names) names += listed.name + "\n";
    WriteFileAtomically("/names", names, &error);
  }
  const int status = RunCheck(options, &error);
  if (status == 2) std::printf("brickyard-level: %s\n", error.c_str());
  std::fflush(stdout);
  return status;
}
