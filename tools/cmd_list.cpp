// list: a brick list written from names, or names added to the end of one, so that the
// list reader finds exactly these names in this order.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "atomic_file.h"
#include "brick_files.h"
#include "file_names.h"
#include "level_tool.h"
#include "paths.h"

namespace {

// Why the list reader would not read name back as one name; empty when it would.
std::string NameFault(const std::string& name) {
  if (name.empty()) return "an empty name";
  for (char c : name) {
    if (static_cast<unsigned char>(c) <= 32) {
      return "a space or control byte (32 or less) ends a name in the list";
    }
  }
  if (name[0] == ';') return "a name that starts with \";\" reads as a comment";
  if (name.size() > kMaxNameBytes) {
    return std::to_string(name.size()) + " bytes; the list reader cuts a name after 32";
  }
  // Each file or folder name on the way is one that every system's disk holds.
  for (size_t start = 0; start <= name.size();) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    const FileNameRefusal refusal = CheckFileName(part);
    if (!part.empty() && part != "." && part != ".." && refusal.refused()) {
      return "not a name every system's disk holds: " + refusal.text;
    }
    start = end + 1;
  }
  return "";
}

}  // namespace

int RunList(const ToolOptions& options, std::string* error) {
  const std::string outPath = options.output.empty() ? "Bricks.lst" : options.output;
  bool refused = false;
  for (const std::string& name : options.inputs) {
    const std::string fault = NameFault(name);
    if (fault.empty()) continue;
    std::fprintf(stderr, "brickyard-level: cannot list \"%s\": %s\n", PrintableName(name).c_str(),
                 fault.c_str());
    refused = true;
  }
  if (refused) {
    error->clear();
    return 2;
  }

  std::string bytes;
  size_t codesBefore = 0;
  if (options.append) {
    std::string reason;
    if (!ReadWholeFile(outPath, &bytes, &reason)) {
      *error = "--append: " + reason;
      return 2;
    }
    const ListScan scan = ScanBrickList(bytes);
    if (!scan.notes.empty()) {
      // A comment ended by a bare line feed runs on to the next carriage return: names
      // added after it would be read as part of it.
      *error = outPath + ": " + scan.notes[0] +
               "; names added after it would not be read (rewrite the list with CR LF line "
               "ends)";
      return 2;
    }
    codesBefore = scan.names.size();
    // The first new name starts a line of its own. Ending the old bytes' last line with
    // CR LF also ends a name or a comment they stop in: no comment holds a line feed, so
    // one that runs to the end of the file ends there without a CR.
    if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') bytes += "\r\n";
  }
  for (const std::string& name : options.inputs) bytes += name + "\r\n";
  if (!WriteFileAtomically(outPath, bytes, error)) return 2;
  // The editor reads the names from its own folder, the list's; a name with no file there
  // will show as a blank brick. Said, not refused: the bitmap may come later.
  const std::string folder = FolderOfPath(outPath, kPathSystem);
  for (size_t i = 0; i < options.inputs.size(); ++i) {
    const std::string& name = options.inputs[i];
    std::printf("%zu %s\n", codesBefore + i + 1, PrintableName(name).c_str());
    for (size_t k = 0; k < i; ++k) {
      const std::string& earlier = options.inputs[k];
      if (earlier == name || !SameIgnoringCase(earlier, name)) continue;
      std::fprintf(stderr,
                   "brickyard-level: warning: %s and %s differ only in case: on a disk that "
                   "ignores case (Windows, macOS) they are one file\n",
                   PrintableName(earlier).c_str(), PrintableName(name).c_str());
      break;
    }
    struct stat info;
    const std::string path = PathFrom(folder, name, kPathSystem);
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      std::fprintf(stderr, "brickyard-level: note: no file %s beside %s yet\n",
                   PrintableName(name).c_str(), outPath.c_str());
    }
  }
  const size_t names = codesBefore + options.inputs.size();
  SayWritten(options, outPath, std::to_string(names) + (names == 1 ? " name" : " names"));
  return 0;
}
