// pack: a level written as text, packed into the 640-byte level file.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "atomic_file.h"
#include "editor_library.h"
#include "level_tool.h"

// Turns the text form of one level into its binary file. The text comes from the file named or,
// for "-", from standard input, and is parsed whole before the output is written, so a text that
// fails to parse leaves an existing level as it was. Each failure returns 2 with its reason in
// *error.
int RunPack(const ToolOptions& options, std::string* error) {
  const std::string& textPath = options.inputs[0];
  const bool fromInput = textPath == "-";
  if (fromInput && options.output.empty()) {
    *error = "pack from standard input needs -o LEVEL";
    return 2;
  }
  const std::string outPath =
      options.output.empty() ? ReplaceExtension(textPath, ".lvl") : options.output;
  // The default name can be the input itself: a text called demo.lvl would give demo.lvl again.
  if (!fromInput && SamePlace(outPath, textPath)) {
    *error = "the level would replace its text " + textPath + "; give -o LEVEL";
    return 2;
  }

  std::string text;
  if (fromInput) {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (std::cin.bad()) {
      *error = "cannot read standard input";
      return 2;
    }
  } else if (!ReadWholeFile(textPath, &text, error)) {
    return 2;
  }

  LevelBytes level;
  TextError where;
  if (!ParseLevelText(text, &level, &where)) {
    *error = (fromInput ? std::string("<stdin>") : textPath) + ":" + std::to_string(where.line) +
             ":" + std::to_string(where.column) + ": " + where.message;
    return 2;
  }
  const std::string bytes(reinterpret_cast<const char*>(level.cell), kLevelSize);
  if (!WriteFileAtomically(outPath, bytes, error)) return 2;
  SayWritten(options, outPath, "");
  return 0;
}
