// brickyard-check: the level tool's library check and its PNG converter, built for the page.
//   (no arguments)  the check, on the folder the page copied in: the report on standard
//                   output; the names that "Bricks.lst" holds, one a line, in /names, so the
//                   page knows the library's bricks by the list reader's own reading.
//   json            the same check, its report as brickyard-level check --json writes it.
//   brick           in.png made into the brick bitmap out.bmp by the code behind
//                   brickyard-level brick; refused, the tool's reason on standard output.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "brick_files.h"
#include "level_tool.h"
#include "png_brick.h"

namespace {

int Check(bool json) {
  ToolOptions options;
  options.command = "check";
  options.json = json;
  std::string error;
  std::string list;
  if (ReadWholeFile("Bricks.lst", &list, &error)) {
    std::string names;
    for (const ListName& listed : ScanBrickList(list).names) names += listed.name + "\n";
    WriteFileAtomically("/names", names, &error);
  }
  const int status = RunCheck(options, &error);
  if (status == 2 && !json) std::printf("brickyard-level: %s\n", error.c_str());
  return status;
}

int Brick() {
  std::string bytes;
  std::string error;
  if (!ReadWholeFile("in.png", &bytes, &error)) {
    std::printf("%s\n", error.c_str());
    return 2;
  }
  std::vector<uint8_t> bmp;
  if (!PngToBrickBitmap(std::vector<uint8_t>(bytes.begin(), bytes.end()), &bmp, &error)) {
    std::printf("%s\n", error.c_str());
    return 1;
  }
  if (!WriteFileAtomically("out.bmp", std::string(bmp.begin(), bmp.end()), &error)) {
    std::printf("%s\n", error.c_str());
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  umask(022);  // Emscripten starts a program with 0777, which would leave its files unreadable
  const char* command = argc > 1 ? argv[1] : "";
  const int status =
      std::strcmp(command, "brick") == 0 ? Brick() : Check(std::strcmp(command, "json") == 0);
  std::fflush(stdout);
  return status;
}
