// The level tool's command line.
#include <cstdio>
#include <cstdlib>

#include "level_tool.h"
#include "one_line.h"
#include "paths.h"

// Turns the argument list into a ToolOptions or a one-line error. Two tables drive the parse:
// kCommands holds the inputs and options each command takes, and kSwitches ties each option
// without a value to its permission there and to the flag it sets. The command's row is found
// first, because the later arguments are judged by it; counts and combinations are checked once
// all are read. The usage text is not built from the tables, so a new option has to be added to
// both.
const char kToolUsage[] =
    "usage: brickyard-level render LEVEL [-C DIR] [-o OUT.png] [--scale N] [--grid] [--quiet]\n"
    "       brickyard-level show LEVEL [-C DIR]\n"
    "       brickyard-level pack TEXT [-o LEVEL] [--quiet]\n"
    "       brickyard-level check [-C DIR] [--quiet | --json]\n"
    "       brickyard-level brick PNG... [-o OUT.bmp | -d DIR] [--quiet]\n"
    "       brickyard-level list NAME... [-o FILE] [--append] [--quiet]\n"
    "       brickyard-level sheet [-C DIR] [-o OUT.png] [--scale N] [--quiet]\n"
    "       brickyard-level diff A.lvl B.lvl [-C DIR] [-o OUT.png] [--names] [--quiet]\n"
    "       brickyard-level --help | --version\n"
    "\n"
    "  render  the whole level as a picture, as the editor draws it\n"
    "  show    the level as text, row by row, with what in it names no brick\n"
    "  pack    a level written as text into a 640-byte level file\n"
    "  check   the brick library as the editor loads it, against its files;\n"
    "          status 0 only when every name loads as its file pictures it\n"
    "  brick   PNG pictures (32 x 16 for a normal brick, 32 x 32 for a tall one) into\n"
    "          brick bitmaps\n"
    "  list    a Bricks.lst naming the bricks in the order given, or names added to one\n"
    "  sheet   a picture of the whole library as the editor shows it, codes and names marked\n"
    "  diff    the cells in which two levels differ; status 0 equal, 1 different\n"
    "\n"
    "  -C DIR   the library's folder; without it, the level's own folder when it holds a\n"
    "           Bricks.lst, else the current folder\n"
    "  --quiet  no line on each file written; check: only the problems, one a line\n"
    "  --json   check: the report as one JSON object\n"
    "  --names  diff: each brick's name beside its code\n";

namespace {

struct CommandShape {
  const char* name;
  int inputs;             // how many arguments it takes, or at least how many
  bool more;              // whether it takes any number from there on
  const char* inputName;  // what the usage calls them
  bool folder, output, scale, grid, directory, append, quiet, json, names;
};

// The flags are positional, in the order folder, output, scale, grid, directory, append, quiet,
// json, names. In the check row, for example, they allow -C, --quiet and --json. A field added in
// the middle of CommandShape shifts the meaning of every row.
const CommandShape kCommands[] = {
    {"render", 1, false, "a LEVEL file", true, true, true, true, false, false, true, false, false},
    {"show", 1, false, "a LEVEL file", true, false, false, false, false, false, false, false,
     false},
    {"pack", 1, false, "a TEXT file", false, true, false, false, false, false, true, false, false},
    {"check", 0, false, "", true, false, false, false, false, false, true, true, false},
    {"brick", 1, true, "a PNG file", false, true, false, false, true, false, true, false, false},
    {"list", 1, true, "a brick NAME", false, true, false, false, false, true, true, false, false},
    {"sheet", 0, false, "", true, true, true, false, false, false, true, false, false},
    {"diff", 2, false, "two LEVEL files", true, true, false, false, false, false, true, false,
     true},
};

// The options that take no value, each with its flag.
struct Switch {
  const char* name;
  // Pointers to members, so one table entry serves both the lookup in a command's row and the
  // store into the caller's options.
  bool CommandShape::*allowed;
  bool ToolOptions::*set;
};

const Switch kSwitches[] = {
    {"--grid", &CommandShape::grid, &ToolOptions::grid},
    {"--append", &CommandShape::append, &ToolOptions::append},
    {"--quiet", &CommandShape::quiet, &ToolOptions::quiet},
    {"--json", &CommandShape::json, &ToolOptions::json},
    {"--names", &CommandShape::names, &ToolOptions::names},
};

const Switch* SwitchNamed(const std::string& arg) {
  for (const Switch& s : kSwitches) {
    if (arg == s.name) return &s;
  }
  return nullptr;
}

// Returns false so that a caller can set the message and leave in one statement; OneLine is
// applied because messages quote arguments as typed.
bool Refuse(std::string* error, const std::string& message) {
  *error = OneLine(message);
  return false;
}

// False both for an option that does not exist and for one this command does not take;
// ParseToolOptions tells the two apart for its message.
bool Allowed(const CommandShape& shape, const std::string& arg) {
  const Switch* flag = SwitchNamed(arg);
  if (flag != nullptr) return shape.*(flag->allowed);
  return (arg == "-C" && shape.folder) || (arg == "-o" && shape.output) ||
         (arg == "--scale" && shape.scale) || (arg == "-d" && shape.directory);
}

}  // namespace

bool ParseToolOptions(const std::vector<std::string>& arguments, ToolOptions* options,
                      std::string* error) {
  if (arguments.empty()) return Refuse(error, "no command given");
  if (arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help") {
    options->help = true;
    return true;
  }
  if (arguments[0] == "--version") {
    options->version = true;
    return true;
  }
  const CommandShape* shape = nullptr;
  for (const CommandShape& c : kCommands) {
    if (arguments[0] == c.name) shape = &c;
  }
  if (shape == nullptr) return Refuse(error, "unknown command '" + arguments[0] + "'");
  // Set before the options are read, since the messages below name the command.
  options->command = shape->name;

  // Kept apart from the values because a default can equal a given value: after "--scale 1" the
  // scale is still 1, yet a second --scale must be refused.
  bool haveFolder = false, haveOutput = false, haveScale = false, haveDirectory = false;
  bool onlyInputs = false;  // after "--", every argument is an input
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    // A lone "-" counts as an input, which pack reads as standard input, and so does an empty
    // argument.
    if (onlyInputs || arg == "-" || arg.size() < 2 || arg[0] != '-') {
      options->inputs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyInputs = true;
      continue;
    }
    // Returns before the input counts are checked, so "render --help" works without a level. An
    // error in an earlier argument still comes first.
    if (arg == "--help" || arg == "-h") {
      options->help = true;
      return true;
    }
    const bool takesValue = arg == "-C" || arg == "-o" || arg == "--scale" || arg == "-d";
    const Switch* flag = SwitchNamed(arg);
    if (!Allowed(*shape, arg)) {
      const bool known = takesValue || flag != nullptr;
      return Refuse(error, known ? options->command + " takes no option " + arg
                                 : "unknown option '" + arg + "'");
    }
    if (flag != nullptr) {
      options->*(flag->set) = true;
      continue;
    }
    if (i + 1 >= arguments.size()) return Refuse(error, "option " + arg + " needs an argument");
    // The next argument is taken whatever it looks like: "-o --quiet" names a file "--quiet" and
    // does not set the switch.
    const std::string& value = arguments[++i];
    if (value.empty()) return Refuse(error, "option " + arg + " needs a non-empty argument");
    bool& seen = arg == "-C"   ? haveFolder
                 : arg == "-o" ? haveOutput
                 : arg == "-d" ? haveDirectory
                               : haveScale;
    // Only options with a value are refused when repeated; a repeated switch merely sets its flag
    // again.
    if (seen) return Refuse(error, "option " + arg + " given twice");
    seen = true;
    if (arg == "-C") options->folder = value;
    if (arg == "-o") options->output = value;
    if (arg == "-d") options->directory = value;
    if (arg == "--scale") {
      char* end = nullptr;
      const long scale = std::strtol(value.c_str(), &end, 10);
      // "4x" stops at the x and "abc" at its first letter, so both are refused; a number too large
      // for long comes back as the limit of long and fails the range test.
      if (*end != '\0' || scale < 1 || scale > 8) {
        return Refuse(error, "--scale takes a whole number from 1 to 8, not '" + value + "'");
      }
      options->scale = static_cast<int>(scale);
    }
  }
  const auto count = static_cast<int>(options->inputs.size());
  if (count < shape->inputs) return Refuse(error, options->command + " needs " + shape->inputName);
  if (count > shape->inputs && !shape->more) {
    // The count exceeds shape->inputs here, so that index is the first surplus argument: for "diff
    // a b c" it is 2, which is c.
    return Refuse(error, "unexpected argument '" + options->inputs[shape->inputs] + "'");
  }
  // The message can name brick outright because its row alone allows -d; likewise only check
  // allows --json.
  if (haveOutput && haveDirectory) return Refuse(error, "brick takes -o or -d, not both");
  if (options->quiet && options->json)
    return Refuse(error, "check takes --quiet or --json, not both");
  // One output name cannot serve several pictures.
  if (options->command == "brick" && haveOutput && count > 1) {
    return Refuse(error, "brick -o OUT.bmp takes one PNG; give -d DIR for several");
  }
  return true;
}

// Replaces only the last extension of the file's name: demo.v2.lvl becomes demo.v2.png. With
// ".png", a dot in a folder does not count, so levels.d/demo becomes levels.d/demo.png, and a name
// that starts with its only dot, such as .lvl, gains the extension and becomes .lvl.png.
std::string ReplaceExtension(const std::string& path, const std::string& extension) {
  const size_t dot = path.rfind('.');
  const size_t nameStart = path.size() - NameOfPath(path, kPathSystem).size();
  if (dot != std::string::npos && dot > nameStart) return path.substr(0, dot) + extension;
  return path + extension;
}

// An empty what leaves out the parentheses. Callers set toErrors when standard output must carry
// only their answer.
void SayWritten(const ToolOptions& options, const std::string& path, const std::string& what,
                bool toErrors) {
  if (options.quiet) return;
  const std::string line =
      "wrote " + OneLine(path) + (what.empty() ? "" : " (" + what + ")") + "\n";
  std::fputs(line.c_str(), toErrors ? stderr : stdout);
}
