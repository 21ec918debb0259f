// The level tool's command line.
#include <cstdlib>

#include "atomic_file.h"
#include "level_tool.h"

const char kToolUsage[] =
    "usage: brickyard-level render LEVEL [-C DIR] [-o OUT.png] [--scale N] [--grid]\n"
    "       brickyard-level show LEVEL [-C DIR]\n"
    "       brickyard-level pack TEXT [-o LEVEL]\n"
    "       brickyard-level check [-C DIR]\n"
    "       brickyard-level --help | --version\n"
    "  render       draw LEVEL as the editor does, all 32 columns, into a PNG picture\n"
    "  show         print LEVEL as text: its grid, with notes on codes the library lacks\n"
    "  pack         write the 640-byte level of a TEXT that show printed or a designer wrote\n"
    "  check        list the brick library as the editor loads it, with its defects\n"
    "  -C DIR       the brick library's folder, its Bricks.lst and bitmaps (default .)\n"
    "  -o OUT       where to write (default: the input with .png or .lvl)\n"
    "  --scale N    draw each pixel as an N x N block, N from 1 to 8\n"
    "  --grid       outline each empty cell\n"
    "  --version    the program's name and version\n"
    "  --help       this text\n";

namespace {

struct CommandShape {
  const char* name;
  int inputs;  // how many LEVEL or TEXT arguments it takes
  bool folder, output, scale, grid;
};

const CommandShape kCommands[] = {
    {"render", 1, true, true, true, true},
    {"show", 1, true, false, false, false},
    {"pack", 1, false, true, false, false},
    {"check", 0, true, false, false, false},
};

bool Refuse(std::string* error, const std::string& message) {
  *error = message;
  return false;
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
  options->command = shape->name;

  bool haveFolder = false, haveOutput = false, haveScale = false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (arg == "--help" || arg == "-h") {
      options->help = true;
      return true;
    }
    const bool takesValue = arg == "-C" || arg == "-o" || arg == "--scale";
    const bool allowed = (arg == "-C" && shape->folder) || (arg == "-o" && shape->output) ||
                         (arg == "--scale" && shape->scale) || (arg == "--grid" && shape->grid);
    if (arg.size() > 1 && arg[0] == '-' && !allowed) {
      const bool known = takesValue || arg == "--grid";
      return Refuse(error, known ? options->command + " takes no option " + arg
                                 : "unknown option '" + arg + "'");
    }
    if (arg == "--grid") {
      options->grid = true;
      continue;
    }
    if (!takesValue) {
      options->inputs.push_back(arg);
      continue;
    }
    if (i + 1 >= arguments.size()) return Refuse(error, "option " + arg + " needs an argument");
    const std::string& value = arguments[++i];
    if (value.empty()) return Refuse(error, "option " + arg + " needs a non-empty argument");
    bool& seen = arg == "-C" ? haveFolder : arg == "-o" ? haveOutput : haveScale;
    if (seen) return Refuse(error, "option " + arg + " given twice");
    seen = true;
    if (arg == "-C") options->folder = value;
    if (arg == "-o") options->output = value;
    if (arg == "--scale") {
      char* end = nullptr;
      const long scale = std::strtol(value.c_str(), &end, 10);
      if (*end != '\0' || scale < 1 || scale > 8) {
        return Refuse(error, "--scale takes a whole number from 1 to 8, not '" + value + "'");
      }
      options->scale = static_cast<int>(scale);
    }
  }
  const auto count = static_cast<int>(options->inputs.size());
  if (count < shape->inputs) {
    return Refuse(error, options->command + " needs " +
                             (options->command == "pack" ? "a TEXT file" : "a LEVEL file"));
  }
  if (count > shape->inputs) {
    return Refuse(error, "unexpected argument '" + options->inputs[shape->inputs] + "'");
  }
  return true;
}

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  if (dot != std::string::npos && dot > nameStart) return path.substr(0, dot) + extension;
  return path + extension;
}

bool ReadLevelFile(const std::string& path, LevelBytes* level, std::string* error) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes, error)) return false;
  if (bytes.size() != kLevelSize) {
    *error =
        path + " is " + std::to_string(bytes.size()) + " bytes long; a level file is exactly 640";
    return false;
  }
  for (int i = 0; i < kLevelSize; ++i) level->cell[i] = static_cast<uint8_t>(bytes[i]);
  return true;
}
