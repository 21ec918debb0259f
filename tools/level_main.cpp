// brickyard-level: the command line, its one-line errors and its exit statuses.
#include <cstdio>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "brickyard_version.h"
#include "level_tool.h"
#include "one_line.h"
#include "standard_streams.h"

// Runs one command: the arguments become a ToolOptions, help and version are answered here, and
// anything else goes to the matching Run function, whose status becomes the exit status. Errors
// come back as a string and are printed here as one line on standard error.
int main(int argc, char** argv) {
  UseBinaryStandardStreams();
  SetWriteNoticeSink([](const std::string& text) {
    std::fprintf(stderr, "brickyard-level: warning: %s\n", OneLine(text).c_str());
  });
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  ToolOptions options;
  std::string error;
  if (!ParseToolOptions(arguments, &options, &error)) {
    // check --json promises one object on standard output, a usage error's included.
    bool json = false;
    // Searches the raw arguments, because the failed parse may have stopped before it reached
    // --json.
    for (const std::string& argument : arguments) json = json || argument == "--json";
    if (json && !arguments.empty() && arguments[0] == "check") PrintCheckError(error);
    std::fprintf(stderr, "brickyard-level: %s (brickyard-level --help shows the usage)\n",
                 OneLine(error).c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(kToolUsage, stdout);
    return 0;
  }
  if (options.version) {
    std::puts("brickyard-level " BRICKYARD_VERSION_TEXT);
    return 0;
  }
  // Remains 2 for a command that has a row in kCommands but no line below, so a new command needs
  // both.
  int status = 2;
  if (options.command == "render") status = RunRender(options, &error);
  if (options.command == "show") status = RunShow(options, &error);
  if (options.command == "pack") status = RunPack(options, &error);
  if (options.command == "check") status = RunCheck(options, &error);
  if (options.command == "brick") status = RunBrick(options, &error);
  if (options.command == "list") status = RunList(options, &error);
  if (options.command == "sheet") status = RunSheet(options, &error);
  if (options.command == "diff") status = RunDiff(options, &error);
  // Buffered output may fail only when flushed, so this can still turn a finished run into an
  // error; a status already 2 keeps its own message.
  if (std::fflush(stdout) != 0 && status != 2) {
    error = "cannot write standard output";
    status = 2;
  }
  if (status == 2 && !error.empty())
    std::fprintf(stderr, "brickyard-level: %s\n", OneLine(error).c_str());
  return status;
}
