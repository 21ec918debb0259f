// brickyard-level: pictures of levels, levels as text, and checks of the brick library,
// all through the editor's own loaders and drawing on the virtual PC.
#pragma once

#include <string>
#include <vector>

#include "editor_library.h"
#include "level_file.h"
#include "level_text.h"

struct ToolOptions {
  std::string command;              // render, show, pack, check, brick, list, sheet or diff
  std::vector<std::string> inputs;  // LEVEL, TEXT, PNG or NAME arguments
  std::string folder;               // -C: where Bricks.lst and its bitmaps are; empty: not given
  std::string output;               // -o; empty: the command's default
  std::string directory;            // -d (brick): the folder the bitmaps go to
  int scale = 1;                    // --scale, 1..8
  bool grid = false;                // --grid
  bool append = false;              // --append (list)
  bool quiet = false;               // --quiet: no line on the files written; check: problems only
  bool json = false;                // --json (check): the report as one JSON object
  bool names = false;               // --names (diff): brick names beside the codes
  bool help = false;
  bool version = false;  // --version
};

extern const char kToolUsage[];

// False with a one-line message in *error for an unknown command or option, a missing
// or surplus argument, or an option the command does not take.
bool ParseToolOptions(const std::vector<std::string>& arguments, ToolOptions* options,
                      std::string* error);

// Where render and pack write by default: the input with its extension replaced.
std::string ReplaceExtension(const std::string& path, const std::string& extension);

// Where a command that needs the brick library finds it: -C DIR when given, else as
// LibraryFolder (editor_library.h) looks.
inline std::string LibraryFolder(const ToolOptions& options, const std::vector<std::string>& levels,
                                 std::string* looked) {
  return LibraryFolder(options.folder, levels, looked);
}
// The one line a command prints on a file it wrote ("wrote demo.png (1024 x 320)"), on
// standard output or, where that carries the command's answer, standard error; none with
// --quiet.
void SayWritten(const ToolOptions& options, const std::string& path, const std::string& what,
                bool toErrors = false);

// The commands. Each returns the exit status: 0 done, 1 (check) a name of the list that does
// not load as its file pictures it or (diff) levels that differ, 2 an error, with its one
// line in *error (left empty where the command has already written its own lines).
int RunRender(const ToolOptions& options, std::string* error);
int RunShow(const ToolOptions& options, std::string* error);
int RunPack(const ToolOptions& options, std::string* error);
int RunCheck(const ToolOptions& options, std::string* error);
// check --json's object for a run that checked nothing (status 2), on standard output.
void PrintCheckError(const std::string& message);
int RunBrick(const ToolOptions& options, std::string* error);
int RunList(const ToolOptions& options, std::string* error);
int RunSheet(const ToolOptions& options, std::string* error);
int RunDiff(const ToolOptions& options, std::string* error);
