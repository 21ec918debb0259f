// brickyard-check: the level tool's library check and its PNG converter, built for the page.
//   (no arguments)  the check, on the folder the page copied in: the report on standard
//                   output; the names that "Bricks.lst" holds, one a line, in /names, so the
//                   page knows the library's bricks by the list reader's own reading.
//   json            the same check, its report as brickyard-level check --json writes it.
//   brick           in.png made into the brick bitmap out.bmp by the code behind
//                   brickyard-level brick; refused, the tool's reason on standard output.
//   pictures FILE...
//                   what each FILE of the folder is to the editor, the library as the
//                   editor loads and colour-matches it, and every level as brickyard-level
//                   render draws it, in one run: /pictures/files.txt has a line for the Nth
//                   FILE, its kind (list, level, brick, tall or other) and what is wrong
//                   with a brick (- for nothing, short where its pixels stop before the
//                   loader's last, unreadable where its header describes another picture);
//                   /pictures/file-N.rgb the pixels of a brick's own file (32 pixels wide,
//                   its rows in the file's order, RGB); /pictures/N.png the picture of a
//                   level (1024 x 320), none for one that cannot be drawn, with the tool's
//                   reason on standard output; /pictures/bricks.rgb each loaded brick in
//                   code order (32 pixels wide, 16 or 32 rows, RGB) as the screen shows it,
//                   /pictures/bricks.txt its rows, one line a code. The page shows these
//                   and reads no file's format itself.
//   names           the file-name rule of common/file_names.h on the names in /names.in,
//                   separated by NUL bytes: one line a name on standard output, in their
//                   order, "KEYWORD<tab>EARLIER<tab>TEXT": KEYWORD "taken" or why the name is
//                   refused, EARLIER the index (from 0) of an earlier name that differs from
//                   it only in case (one file on a disk that ignores case) or -1, TEXT the
//                   refusal's words.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "brick_files.h"
#include "bricks/bricks.h"
#include "display/display.h"
#include "draw/draw.h"
#include "editor_library.h"
#include "file_names.h"
#include "level_file.h"
#include "level_picture.h"
#include "library_check.h"
#include "library_report.h"
#include "platform/pc/machine.h"
#include "png_brick.h"

namespace {

int Check(bool json) {
  std::string error;
  std::string list;
  if (ReadWholeFile("Bricks.lst", &list, &error)) {
    std::string names;
    for (const ListName& listed : ScanBrickList(list).names) names += listed.name + "\n";
    WriteFileAtomically("/names", names, &error);
  }
  std::string looked;
  const LibraryReport report = CheckLibrary(LibraryFolder("", {}, &looked), looked);
  const int status =
      PrintLibraryReport(report, json ? ReportForm::kJson : ReportForm::kText, &error);
  if (status == static_cast<int>(CheckStatus::kNotChecked) && !json)
    std::printf("brickyard-level: %s\n", error.c_str());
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

// Every loaded brick on one screen, drawn by the editor's brick blit and read back through
// the DAC: 20 slots of 32 x 32 a row, so the table's 256 codes take 416 of the 480 lines.
bool WriteBricks(std::string* error) {
  constexpr int kSlotsAcross = pc::kScreenWidth / 32;
  ClearFrame();
  for (uint16_t i = 0; i < BrickCount; ++i)
    DrawBrick(i, (i % kSlotsAcross) * 32, (i / kSlotsAcross) * 32);
  MarkAllDirty();
  PresentFrame();
  std::vector<uint8_t> screen(pc::kScreenWidth * pc::kScreenHeight * 3);
  pc::VisibleImageRgb(screen.data());
  std::string pixels, rows;
  for (uint16_t i = 0; i < BrickCount; ++i) {
    const int height = (BrickTable[i] & 1) != 0 ? 32 : 16;
    const int left = (i % kSlotsAcross) * 32, top = (i / kSlotsAcross) * 32;
    for (int y = top; y < top + height; ++y) {
      const auto* row = &screen[(static_cast<size_t>(y) * pc::kScreenWidth + left) * 3];
      pixels.append(reinterpret_cast<const char*>(row), 32 * 3);
    }
    rows += std::to_string(height) + "\n";
  }
  return WriteFileAtomically("/pictures/bricks.rgb", pixels, error) &&
         WriteFileAtomically("/pictures/bricks.txt", rows, error);
}

bool EndsWithBmp(const std::string& name) {
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".bmp";
}

// A brick file's own pixels, its rows in the file's order, where its header describes a
// picture of 32 x 16 or 32 x 32 that the file holds whole.
bool WriteFilePixels(const std::string& bytes, const BrickFileFacts& facts, const std::string& path,
                     std::string* error) {
  const size_t rows = facts.tall ? 32 : 16;
  if (!facts.pictureKnown || bytes.size() < facts.pixelOffset + 32 * 3 * rows) return true;
  std::string rgb(32 * 3 * rows, '\0');
  for (size_t i = 0; i < 32 * rows; ++i) {
    for (size_t c = 0; c < 3; ++c) rgb[3 * i + c] = bytes[facts.pixelOffset + 3 * i + 2 - c];
  }
  return WriteFileAtomically(path, rgb, error);
}

// What each file is, and the pictures of the bricks' own files and of the levels.
int DescribeFiles(int count, char** files, const std::vector<std::string>& listed) {
  std::string lines, error;
  int status = 0;
  for (int k = 0; k < count; ++k) {
    const std::string name = files[k];
    std::string bytes;
    if (!ReadWholeFile(name, &bytes, &error)) {
      std::printf("%s\n", error.c_str());
      lines += "other -\n";
      status = 1;
      continue;
    }
    const std::string at = "/pictures/" + std::to_string(k);
    if (name == "Bricks.lst") {
      lines += "list -\n";
    } else if (bytes.size() == sizeof(LevelBytes::cell)) {
      lines += "level -\n";
      LevelBytes level;
      if (!ReadLevelFile(name, &level, &error) ||
          !WritePicture(at + ".png", LevelPicture(level, false, nullptr), &error)) {
        std::printf("%s\n", error.c_str());
        status = 1;
      }
    } else if (EndsWithBmp(name) || std::find(listed.begin(), listed.end(), name) != listed.end()) {
      const BrickFileFacts facts = InspectBrickFile(bytes);
      lines += std::string(facts.tall ? "tall " : "brick ") +
               (!facts.pictureKnown           ? "unreadable"
                : bytes.size() < facts.needed ? "short"
                                              : "-") +
               "\n";
      if (!WriteFilePixels(bytes, facts, "/pictures/file-" + std::to_string(k) + ".rgb", &error)) {
        std::printf("%s\n", error.c_str());
        status = 1;
      }
    } else {
      lines += "other -\n";
    }
  }
  if (!WriteFileAtomically("/pictures/files.txt", lines, &error)) {
    std::printf("%s\n", error.c_str());
    return 2;
  }
  return status;
}

// The editor's start on the folder as it is (with no Bricks.lst it starts with no bricks,
// as the page's editor does), then the bricks, then what each file is.
int Pictures(int count, char** files) {
  std::string error;
  mkdir("/pictures", 0755);
  std::vector<std::string> listed;
  std::string list;
  if (ReadWholeFile("Bricks.lst", &list, &error)) {
    for (const ListName& name : ScanBrickList(list).names) listed.push_back(name.name);
  }
  StartEditorLibrary();
  if (!WriteBricks(&error)) {
    std::printf("%s\n", error.c_str());
    return 2;
  }
  return DescribeFiles(count, files, listed);
}

int Names() {
  std::string bytes, error;
  if (!ReadWholeFile("/names.in", &bytes, &error)) {
    std::printf("%s\n", error.c_str());
    return 2;
  }
  std::vector<std::string> names, folded;
  for (size_t start = 0; start <= bytes.size();) {
    size_t end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    names.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  if (!bytes.empty() && bytes.back() == '\0') names.pop_back();
  for (const std::string& name : names) {
    const FileNameRefusal refusal = CheckFileName(name);
    const std::string fold = CaseFolded(name);
    int earlier = -1;
    for (size_t k = 0; k < folded.size() && earlier < 0; ++k) {
      if (folded[k] == fold) earlier = static_cast<int>(k);
    }
    folded.push_back(fold);
    std::printf("%s\t%d\t%s\n", refusal.refused() ? refusal.keyword.c_str() : "taken", earlier,
                refusal.text.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  umask(022);  // Emscripten starts a program with 0777, which would leave its files unreadable
  const char* command = argc > 1 ? argv[1] : "";
  const int status = std::strcmp(command, "brick") == 0   ? Brick()
                     : std::strcmp(command, "names") == 0 ? Names()
                     : std::strcmp(command, "pictures") == 0
                         ? Pictures(argc - 2, argv + 2)
                         : Check(std::strcmp(command, "json") == 0);
  std::fflush(stdout);
  return status;
}
