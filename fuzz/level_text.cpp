// Fuzz target: the level text that `brickyard-level pack` reads, and the text `show`
// writes. The input is read as a level text: the parser must agree with a plain reading
// of the format, refuse with a place and one line, and give a level whose own text reads
// back to it. Its first 640 bytes (padded with zeros) are also a level: `show` of it,
// packed again, must give back the same bytes; a text `pack` refuses writes no file.
#include "level_text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "app/app.h"
#include "bmp_maker.h"
#include "bricks/bricks.h"
#include "editor_fixture.h"
#include "fuzz_support.h"
#include "level_tool.h"
#include "program_state.h"

namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The length of a row label at the start of line (blanks, "y" or "Y", blanks, one to three
// digits, blanks, "|"), 0 for none; *row its number.
size_t LabelLength(const std::string& line, int* row) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || (line[i] != 'y' && line[i] != 'Y')) return 0;
  i = line.find_first_not_of(" \t", i + 1);
  const size_t digits = i == std::string::npos ? 0 : line.find_first_not_of("0123456789", i);
  if (i == std::string::npos || digits == i || digits == std::string::npos || digits - i > 3)
    return 0;
  *row = std::stoi(line.substr(i, digits - i));
  const size_t bar = line.find_first_not_of(" \t", digits);
  return bar != std::string::npos && line[bar] == '|' ? bar + 1 : 0;
}

// The format read plainly: lines split at LF (one CR before it dropped), "#" to the end of
// the line dropped, blank lines skipped, then exactly 20 lines of exactly 32 cells, each
// line after its row's label or none.
bool ReferenceParse(const std::string& text, uint8_t cells[640]) {
  int rows = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = line.substr(0, line.find('#'));
    int label = -1;
    const size_t labelled = LabelLength(line, &label);
    if (labelled > 0 && label != rows) return false;
    line.erase(0, labelled);
    int cellsOnLine = 0;
    for (size_t i = 0; i < line.size();) {
      if (Blank(line[i])) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < line.size() && !Blank(line[j])) ++j;
      const std::string token = line.substr(i, j - i);
      i = j;
      int code = 0;
      if (token == "..") {
        code = 0;
      } else if (token.size() == 2 && Hex(token[0]) >= 0 && Hex(token[1]) >= 0) {
        code = Hex(token[0]) * 16 + Hex(token[1]);
      } else {
        return false;
      }
      if (rows >= 20 || cellsOnLine >= 32) return false;
      cells[rows * 32 + cellsOnLine++] = static_cast<uint8_t>(code);
    }
    if (cellsOnLine == 0 && labelled == 0) continue;
    if (cellsOnLine != 32) return false;
    ++rows;
  }
  return rows == 20;
}

std::string ReadFile(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const char* name) {
  struct stat info;
  return lstat(name, &info) == 0;
}

// The command's standard output goes to a file while it runs.
int RunShowInto(const ToolOptions& options, const char* path, std::string* error) {
  int status;
  {
    Redirected out(1, path);
    status = RunShow(options, error);
  }
  // The tool runs once a process: what its start-up allocated goes back here.
  if (PixelStore != nullptr) FreePixelStore();
  ResetProgramState();
  return status;
}

int Pack(const std::string& text, const char* out, std::string* error) {
  if (!WriteBytes("text", text)) Fail("cannot write text", "set-up");
  ToolOptions options;
  options.command = "pack";
  options.inputs = {"text"};
  options.output = out;
  return RunPack(options, error);
}

void CheckText(const std::string& text) {
  LevelBytes level;
  TextError where;
  uint8_t expected[640] = {};
  const bool parsed = ParseLevelText(text, &level, &where);
  if (parsed != ReferenceParse(text, expected))
    Fail(parsed ? "a text the format refuses was read"
                : "a well-formed text was refused: " + where.message,
         "level text");
  std::remove("packed");
  std::string error;
  const int status = Pack(text, "packed", &error);
  if (!parsed) {
    if (where.line < 1 || where.column < 1 || where.message.empty() ||
        where.message.find('\n') != std::string::npos)
      Fail("a refusal without its place or in more than one line", "level text");
    if (status != 2 || error.find('\n') != std::string::npos)
      Fail("pack of a refused text: status " + std::to_string(status), "pack");
    if (Exists("packed")) Fail("pack wrote a level for a refused text", "pack");
    return;
  }
  if (std::memcmp(level.cell, expected, 640) != 0) Fail("the cells read differ", "level text");
  LevelBytes again;
  if (!ParseLevelText(LevelGridText(level), &again, &where) ||
      std::memcmp(again.cell, level.cell, 640) != 0)
    Fail("the level's own text does not read back to it", "level text");
  if (status != 0 || ReadFile("packed") != std::string(reinterpret_cast<char*>(level.cell), 640))
    Fail("pack did not write the level read: " + error, "pack");
}

// `show` in the fixture's library folder, then `pack` of what it printed.
void CheckShowPack(const uint8_t* data, size_t size) {
  std::string level(640, '\0');
  std::memcpy(level.data(), data, size < 640 ? size : 640);
  if (!WriteBytes("level", level)) Fail("cannot write level", "set-up");
  ToolOptions show;
  show.command = "show";
  show.inputs = {"level"};
  std::string error;
  if (RunShowInto(show, "shown", &error) != 0) Fail("show failed: " + error, "show");
  std::remove("packed");
  if (Pack(ReadFile("shown"), "packed", &error) != 0)
    Fail("pack of show's text failed: " + error, "pack");
  if (ReadFile("packed") != level) Fail("pack of show's text gives other bytes", "pack");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeScratchFolder("level_text");
  InScratchFolder here;
  WriteEditorFixture();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InScratchFolder here;
  CheckText(std::string(reinterpret_cast<const char*>(data), size));
  CheckShowPack(data, size);
  return 0;
}
