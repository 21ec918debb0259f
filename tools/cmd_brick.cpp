// brick: PNG pictures made into the brick bitmaps the editor's loader reads.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "editor_library.h"
#include "file_names.h"
#include "level_tool.h"
#include "png_brick.h"

namespace {

std::string BaseName(const std::string& path) { return NameOfPath(path, kPathSystem); }

// Where the bitmap for png goes: -o, or -d DIR with the PNG's own name, or beside it.
std::string OutputFor(const ToolOptions& options, const std::string& png) {
  if (!options.output.empty()) return options.output;
  const std::string name =
      ReplaceExtension(options.directory.empty() ? png : BaseName(png), ".bmp");
  if (options.directory.empty()) return name;
  return PathInFolder(options.directory, name, kPathSystem);
}

// One PNG: false with what is wrong, and nothing written; *kind the brick's, as the
// loader will take it.
bool MakeBrick(const std::string& pngPath, const std::string& outPath, std::string* kind,
               std::string* error) {
  if (SamePlace(outPath, pngPath)) {
    *error = "the bitmap would replace the picture; give -o OUT.bmp or -d DIR";
    return false;
  }
  std::string bytes;
  if (!ReadWholeFile(pngPath, &bytes, error)) {
    // The line starts with the file's name already: "x.png: No such file or directory".
    for (const std::string& named : {"cannot open " + pngPath + ": ", pngPath + " is "}) {
      if (error->rfind(named, 0) == 0) error->erase(0, named.size());
    }
    return false;
  }
  const std::vector<uint8_t> png(bytes.begin(), bytes.end());
  std::vector<uint8_t> bmp;
  if (!PngToBrickBitmap(png, &bmp, error)) return false;
  *kind = bmp[kBmpHeightByte] == 16 ? "a normal brick, 32 x 16" : "a tall brick, 32 x 32";
  return WriteFileAtomically(outPath, std::string(bmp.begin(), bmp.end()), error);
}

}  // namespace

int RunBrick(const ToolOptions& options, std::string* error) {
  int status = 0;
  std::set<std::string> written;  // each output once: a later PNG must not replace it
  std::set<std::string> folded;   // nor one that differs from it only in case
  for (const std::string& png : options.inputs) {
    const std::string out = OutputFor(options, png);
    const FileNameRefusal refusal = CheckFileName(BaseName(out));
    std::string reason, kind;
    if (refusal.refused()) {
      reason = "cannot write " + out + ": not a name every system's disk holds: " + refusal.text;
    } else if (!written.insert(AbsolutePath(out)).second) {
      reason = out + " is the bitmap of an earlier PNG too";
    } else if (!folded.insert(CaseFolded(AbsolutePath(out))).second) {
      reason = out +
               " differs only in case from the bitmap of an earlier PNG: on a disk that "
               "ignores case (Windows, macOS) they would be one file";
    } else if (MakeBrick(png, out, &kind, &reason)) {
      SayWritten(options, out, kind);
      continue;
    }
    std::fprintf(stderr, "%s: %s\n", png.c_str(), reason.c_str());
    status = 2;
  }
  error->clear();
  return status;
}
