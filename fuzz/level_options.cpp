// Fuzz target: the command line of brickyard-level, as arguments separated by NUL bytes.
// A refusal is one line; an accepted command line means what it says: written out again
// from the options it gave, it parses to the same options.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "level_tool.h"

namespace {

std::vector<std::string> Arguments(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments;
  if (size == 0) return arguments;
  std::string argument;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.push_back(argument);
      argument.clear();
    } else {
      argument += static_cast<char>(data[i]);
    }
  }
  arguments.push_back(argument);
  return arguments;
}

// The options as a command line of their own: every option that differs from its default,
// then "--" and the inputs, which may look like options.
std::vector<std::string> Written(const ToolOptions& o) {
  std::vector<std::string> line = {o.command};
  if (!o.folder.empty()) line.insert(line.end(), {"-C", o.folder});
  if (!o.output.empty()) line.insert(line.end(), {"-o", o.output});
  if (!o.directory.empty()) line.insert(line.end(), {"-d", o.directory});
  if (o.scale != 1) line.insert(line.end(), {"--scale", std::to_string(o.scale)});
  if (o.grid) line.push_back("--grid");
  if (o.append) line.push_back("--append");
  if (o.quiet) line.push_back("--quiet");
  if (o.json) line.push_back("--json");
  if (o.names) line.push_back("--names");
  line.push_back("--");
  line.insert(line.end(), o.inputs.begin(), o.inputs.end());
  return line;
}

std::string Describe(const ToolOptions& o) {
  std::string text = o.command + " folder=" + o.folder + " output=" + o.output +
                     " directory=" + o.directory + " scale=" + std::to_string(o.scale) +
                     " grid=" + std::to_string(o.grid) + " append=" + std::to_string(o.append) +
                     " quiet=" + std::to_string(o.quiet) + " json=" + std::to_string(o.json) +
                     " names=" + std::to_string(o.names) + " inputs:";
  for (const std::string& input : o.inputs) text += " [" + input + "]";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> arguments = Arguments(data, size);
  ToolOptions options;
  std::string error;
  if (!ParseToolOptions(arguments, &options, &error)) {
    if (error.empty()) Fail("refused without a reason", "options");
    if (error.find('\n') != std::string::npos)
      Fail("a reason of more than one line: " + error, "options");
    return 0;
  }
  if (options.help || options.version) return 0;
  if (options.scale < 1 || options.scale > 8)
    Fail("scale " + std::to_string(options.scale), "options");
  for (const std::string& input : options.inputs) {
    bool given = false;
    for (const std::string& argument : arguments) given = given || argument == input;
    if (!given) Fail("an input no argument named: " + input, "options");
  }
  ToolOptions again;
  if (!ParseToolOptions(Written(options), &again, &error))
    Fail("its own command line refused (" + error + "): " + Describe(options), "options");
  if (Describe(again) != Describe(options) || again.help)
    Fail("read back as " + Describe(again) + ", not " + Describe(options), "options");
  return 0;
}
